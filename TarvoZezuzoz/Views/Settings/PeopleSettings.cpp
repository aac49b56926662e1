#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/Views/Settings/PeopleSettings.h>

#include <TarvoZezuzoz/Components/Avatar/AgentAvatar.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Live/LiveAdapter.h>
#include <TarvoZezuzoz/Models/ListText.h>
#include <TarvoZezuzoz/Models/Settings/SettingsRules.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsKit.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsPane.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsRow.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsSection.h>
#include <TarvoZezuzoz/Views/Settings/ZezuzozAdminsCard.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace peoplesettingsparts {

std::optional<std::string> meLoginOf(const ZezuzozRecords& factory)
{
    if (!factory.signedInMember())
        return std::nullopt;
    return factory.signedInMember()->login;
}

} // namespace peoplesettingsparts

using namespace peoplesettingsparts;

PeopleSettings::PeopleSettings(AppState& state, QWidget* parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("PeopleSettings"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* pane = new SettingsPane(QStringLiteral("People"), QStringLiteral("Who runs the factory, and who shows in your sidebar."), this);
    layout->addWidget(pane);
    m_admins = new ZezuzozAdminsCard(m_state, pane);
    pane->add(m_admins);
    m_section = new SettingsSection(QStringLiteral("People in your sidebar"), std::nullopt, pane);
    m_backToTeams = new QPushButton(QStringLiteral("Go back to my teams"), m_section);
    m_backToTeams->setObjectName(QStringLiteral("people.backToTeams"));
    connect(m_backToTeams, &QPushButton::clicked, this, [this] {
        m_state.factory().setSidebarPicks(std::nullopt);
    });
    m_section->setAccessory(m_backToTeams);
    m_alone = new SettingsRow(QStringLiteral("Just you so far"), QStringLiteral("Members of the org show up here once they sign in."), m_section);
    m_alone->setObjectName(QStringLiteral("people.alone"));
    m_section->addRow(m_alone);
    m_rows = std::make_unique<KeyedWidgets>(m_section->rows(), 1);
    pane->add(m_section);
    for (const auto signal : {&ZezuzozRecords::membersChanged, &ZezuzozRecords::meChanged, &ZezuzozRecords::sidebarPicksChanged, &ZezuzozRecords::factoryChanged})
        connect(&m_state.factory(), signal, this, [this] { m_refreshCall.schedule(); });
    refresh();
}

PeopleSettings::~PeopleSettings() = default;

void PeopleSettings::refresh()
{
    const ZezuzozRecords& factory = m_state.factory();
    const bool signedIn = factory.isSignedIn();
    m_admins->setVisible(signedIn);
    const bool picked = factory.sidebarPicks().has_value();
    m_section->setCaption(QString::fromStdString(SettingsRules::peopleCaption(picked)));
    m_backToTeams->setVisible(picked);
    const auto me = meLoginOf(factory);
    const std::vector<Wire::Member> others = SettingsRules::others(factory.feed().members(), me);
    m_alone->setVisible(others.empty());
    const std::vector<Wire::Member> sidebar = factory.sidebarMembers();
    std::vector<std::string> keys;
    for (const Wire::Member& member : others)
        keys.push_back(m_rows->versioned(member.login, member.login + "|" + member.name.value_or("") + "|" + commaJoined(member.teams)));
    m_rows->show(keys, [this](const std::string& key) { return makeRow(key.substr(0, key.rfind('#'))); });
    for (const Wire::Member& member : others)
        if (QWidget* row = m_rows->part(m_rows->versioned(member.login, member.login + "|" + member.name.value_or("") + "|" + commaJoined(member.teams)))) {
            auto* toggle = row->findChild<QCheckBox*>(QStringLiteral("people.shown"));
            const QSignalBlocker quiet(toggle);
            toggle->setChecked(SettingsRules::shownInSidebar(sidebar, member.login));
        }
}

QWidget* PeopleSettings::makeRow(const std::string& login)
{
    const ZezuzozRecords& factory = m_state.factory();
    const Wire::Member* found = nullptr;
    for (const Wire::Member& member : factory.feed().members())
        if (member.login == login)
            found = &member;
    if (!found)
        return nullptr;
    auto* row = new QWidget(m_section);
    row->setObjectName(QStringLiteral("people.row.") + QString::fromStdString(login));
    auto* line = new QHBoxLayout(row);
    settingsRowPadding(*row, *line);
    line->setSpacing(8);
    line->addWidget(new AgentAvatar(LiveAdapter::person(login, factory.feed().members()), 22, false, false, row));
    const QString name = QString::fromStdString(found->name.value_or(login));
    line->addWidget(ThemedLabel::line(name, Theme::text, Theme::font(13), row));
    line->addWidget(ThemedLabel::line(QString::fromStdString("@" + login), Theme::textMuted, Theme::font(13), row));
    if (!found->teams.empty())
        line->addWidget(ThemedLabel::line(QString::fromStdString(commaJoined(found->teams)), Theme::textFaint, Theme::font(11), row));
    line->addStretch(1);
    auto* toggle = new QCheckBox(row);
    toggle->setObjectName(QStringLiteral("people.shown"));
    toggle->setAccessibleName(QStringLiteral("Show ") + name);
    connect(toggle, &QCheckBox::toggled, this, [this, login](bool on) { setShown(login, on); });
    line->addWidget(toggle);
    return row;
}

void PeopleSettings::setShown(const std::string& login, bool on)
{
    ZezuzozRecords& factory = m_state.factory();
    factory.setSidebarPicks(SettingsRules::picksAfter(factory.sidebarMembers(), meLoginOf(factory), login, on));
}
