#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/Views/Settings/OrgSettingsView.h>

#include <TarvoZezuzoz/Components/Avatar/AgentAvatar.h>
#include <TarvoZezuzoz/Components/BottomAnchor.h>
#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Live/LiveAdapter.h>
#include <TarvoZezuzoz/Live/ZezuzozMachines.h>
#include <TarvoZezuzoz/Models/Settings/SettingsRules.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/Views/Connectors/ConnectorSettings.h>
#include <TarvoZezuzoz/Views/Connectors/IntegrationSettings.h>
#include <TarvoZezuzoz/Views/Settings/AccountSettings.h>
#include <TarvoZezuzoz/Views/Settings/AppearanceSettings.h>
#include <TarvoZezuzoz/Views/Settings/GeneralSettings.h>
#include <TarvoZezuzoz/Views/Settings/MergingSettings.h>
#include <TarvoZezuzoz/Views/Settings/NotificationSettings.h>
#include <TarvoZezuzoz/Views/Settings/PeopleSettings.h>
#include <TarvoZezuzoz/Views/Settings/PromptSettings.h>
#include <TarvoZezuzoz/Views/Settings/RepositoriesSettings.h>
#include <TarvoZezuzoz/Views/Settings/RunnerSettings.h>
#include <TarvoZezuzoz/Views/Settings/ScoutSettings.h>
#include <TarvoZezuzoz/Views/Settings/SecretsSettings.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsKit.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsPane.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsTile.h>
#include <TarvoZezuzoz/Views/Settings/SettingsSidebarEntry.h>
#include <TarvoZezuzoz/Views/Settings/UpdateSettings.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace SymbolLiterals;
using SettingsPanes::Pane;

namespace orgsettingsviewparts {

ThemeColor tileColor(const ColorPair& pair)
{
    return ThemeColor::of(pair);
}

Symbol paneSymbol(Pane pane)
{
    return Icons::find(SettingsPanes::info(pane).icon).value_or("gearshape"_symbol);
}

// A plain area painted in one of the kit's backgrounds.
class Backdrop final : public QWidget {
public:
    Backdrop(ThemeColor color, QWidget* parent) : QWidget(parent), m_color(color) {}

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), m_color.in(*this)); }

private:
    ThemeColor m_color;
};

// The account header: the member's avatar (or a grey tile), their name and the factory's.
struct AccountHeaderParts {
    SettingsSidebarEntry* entry = nullptr;
    QHBoxLayout* avatarSlot = nullptr;
    ThemedLabel* title = nullptr;
    ThemedLabel* factory = nullptr;
    std::optional<std::string> avatarLogin;
    bool avatarShown = false;
};

QWidget* paneFor(Pane pane, AppState& state, const SettingsServices& services)
{
    switch (pane) {
    case Pane::general:
        return new GeneralSettings(state, services);
    case Pane::account:
        return new AccountSettings(state);
    case Pane::appearance:
        return new AppearanceSettings(state);
    case Pane::repos:
        return new RepositoriesSettings(state);
    case Pane::secrets:
        return new SecretsSettings(state);
    case Pane::people:
        return new PeopleSettings(state);
    case Pane::prompts:
        return new PromptSettings(state);
    case Pane::connectors:
        return new ConnectorSettings(state);
    case Pane::integrations:
        return new IntegrationSettings(state);
    case Pane::merging:
        return new MergingSettings(state);
    case Pane::scout:
        return new ScoutSettings(state);
    case Pane::runner:
        return new RunnerSettings(state);
    case Pane::notifications:
        return new NotificationSettings(state, services);
    case Pane::updates:
        return new UpdateSettings(state);
    }
    return new GeneralSettings(state, services);
}

} // namespace orgsettingsviewparts

using namespace orgsettingsviewparts;

struct OrgSettingsView::Header {
    AccountHeaderParts parts;
    QWidget* runnerDot = nullptr;
};

OrgSettingsView::OrgSettingsView(AppState& state, SettingsServices services, QWidget* parent)
    : QDialog(parent), m_state(state), m_services(std::move(services)), m_header(std::make_unique<Header>())
{
    setObjectName(QStringLiteral("OrgSettingsView"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(width, SettingsRules::snapshotWindowHeight(m_services.headless, m_state.appDefaults().string("height")));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(makeSidebar());
    row->addWidget(new Hairline(true, this));
    auto* content = new Backdrop(SettingsKit::paneBG, this);
    content->setObjectName(QStringLiteral("settings.content"));
    m_content = new QVBoxLayout(content);
    m_content->setContentsMargins(0, 0, 0, 0);
    row->addWidget(content, 1);
    for (const auto signal : {&ZezuzozRecords::meChanged, &ZezuzozRecords::membersChanged, &ZezuzozRecords::factoryChanged, &ZezuzozRecords::machinesChanged})
        connect(&m_state.factory(), signal, this, [this] { m_sidebarCall.schedule(); });
    connect(&m_state.script(), &ScriptPlayer::posted, this, [this](const QString& name, const QVariant& object, const QVariantMap&) {
        if (name != QStringLiteral("OrgSettingsView.demoPick") || object.typeId() != QMetaType::QString)
            return;
        if (const auto pane = SettingsPanes::fromRaw(object.toString().toStdString()))
            select(*pane);
    });
    refreshSidebar();
    showStoredPane();
}

OrgSettingsView::~OrgSettingsView() = default;

QWidget* OrgSettingsView::makeSidebar()
{
    auto* sidebar = new Backdrop(SettingsKit::sidebarBG, this);
    sidebar->setObjectName(QStringLiteral("settings.sidebar"));
    sidebar->setFixedWidth(sidebarWidth);
    auto* column = new QVBoxLayout(sidebar);
    column->setContentsMargins(0, 12, 0, 0);
    column->setSpacing(0);

    auto& header = m_header->parts;
    header.entry = new SettingsSidebarEntry(9, sidebar);
    header.entry->setObjectName(QStringLiteral("settings.account"));
    auto* line = new QHBoxLayout(header.entry);
    line->setContentsMargins(8, 8, 8, 8);
    line->setSpacing(10);
    header.avatarSlot = new QHBoxLayout;
    line->addLayout(header.avatarSlot);
    auto* words = new QVBoxLayout;
    words->setSpacing(1);
    header.title = ThemedLabel::line(QString(), Theme::text, Theme::font(13, QFont::DemiBold), header.entry, QStringLiteral("settings.account.title"));
    header.factory = ThemedLabel::line(QString(), Theme::textMuted, Theme::font(11.5), header.entry, QStringLiteral("settings.account.factory"));
    words->addWidget(header.title);
    words->addWidget(header.factory);
    line->addLayout(words, 1);
    connect(header.entry, &QAbstractButton::clicked, this, [this] { select(Pane::account); });
    m_entries[Pane::account] = header.entry;
    auto* headerRow = new QHBoxLayout;
    headerRow->setContentsMargins(12, 0, 12, 0);
    headerRow->addWidget(header.entry);
    column->addLayout(headerRow);

    auto* scroll = new QScrollArea(sidebar);
    scroll->setObjectName(QStringLiteral("settings.sidebar.scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* list = new QWidget;
    auto* entries = new QVBoxLayout(list);
    entries->setContentsMargins(12, 14, 12, 14);
    entries->setSpacing(2);
    for (const SettingsPanes::SidebarGroup& group : SettingsPanes::sidebarGroups()) {
        if (group.title) {
            auto* title = ThemedLabel::line(QString::fromUtf8(group.title->data(), qsizetype(group.title->size())), Theme::textFaint,
                                          Theme::font(11, QFont::DemiBold), list);
            title->setContentsMargins(8, 16, 0, 4);
            entries->addWidget(title);
        }
        for (const Pane pane : group.panes)
            entries->addWidget(makeEntry(pane, list));
    }
    entries->addStretch(1);
    scroll->setWidget(list);
    // The sidebar's own colour shows through the scroll.
    scroll->viewport()->setAutoFillBackground(false);
    list->setAutoFillBackground(false);
    column->addWidget(scroll, 1);
    auto* rule = new QHBoxLayout;
    rule->setContentsMargins(20, 0, 20, 0);
    rule->addWidget(new Hairline(false, sidebar));
    column->addLayout(rule);
    auto* foot = new QHBoxLayout;
    foot->setContentsMargins(12, 12, 12, 12);
    foot->addWidget(makeEntry(Pane::updates, sidebar));
    column->addLayout(foot);

    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    for (const auto& [pane, entry] : m_entries)
        group->addButton(entry);
    return sidebar;
}

QWidget* OrgSettingsView::makeEntry(Pane pane, QWidget* parent)
{
    const SettingsPanes::PaneInfo& info = SettingsPanes::info(pane);
    auto* entry = new SettingsSidebarEntry(8, parent);
    entry->setObjectName(QStringLiteral("settings.entry.") + QString::fromUtf8(info.raw.data(), qsizetype(info.raw.size())));
    auto* line = new QHBoxLayout(entry);
    line->setContentsMargins(8, 5, 8, 5);
    line->setSpacing(9);
    line->addWidget(new SettingsTile(paneSymbol(pane), tileColor(info.color), 26, entry));
    line->addWidget(ThemedLabel::line(QString::fromUtf8(info.title.data(), qsizetype(info.title.size())), Theme::text, Theme::font(13), entry));
    line->addStretch(1);
    if (pane == Pane::runner) {
        auto* dot = new QWidget(entry);
        dot->setObjectName(QStringLiteral("settings.runnerDot"));
        dot->setFixedSize(6, 6);
        dot->hide();
        line->addWidget(dot);
        m_header->runnerDot = dot;
    }
    connect(entry, &QAbstractButton::clicked, this, [this, pane] { select(pane); });
    m_entries[pane] = entry;
    return entry;
}

void OrgSettingsView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return event->accept();
    QDialog::keyPressEvent(event);
}

SettingsSidebarEntry* OrgSettingsView::entry(Pane pane) const
{
    const auto found = m_entries.find(pane);
    return found == m_entries.end() ? nullptr : found->second;
}

void OrgSettingsView::refreshSidebar()
{
    auto& window = *m_header;
    auto& header = window.parts;
    const ZezuzozRecords& client = m_state.factory();
    const bool signedIn = client.isSignedIn();
    const std::optional<Wire::Member> me = client.signedInMember();
    const std::string factory = SettingsPanes::factoryName(signedIn, client.displayName(),
                                                           client.orgName());
    const SettingsPanes::AccountHeader texts = SettingsPanes::accountHeader(me, factory);
    header.title->setText(QString::fromStdString(texts.title));
    header.factory->setText(QString::fromStdString(texts.factory));
    header.entry->setToolTip(QString::fromStdString(texts.help));
    const std::optional<std::string> login = me ? std::optional(me->login) : std::nullopt;
    if (!header.avatarShown || header.avatarLogin != login) {
        while (QLayoutItem* item = header.avatarSlot->takeAt(0)) {
            KeyedWidgets::letGo(item->widget());
            delete item;
        }
        if (me)
            header.avatarSlot->addWidget(new AgentAvatar(LiveAdapter::person(me->login, client.feed().members()), 34, false, false, header.entry));
        else
            header.avatarSlot->addWidget(new SettingsTile("person.fill"_symbol, ThemeColor::hex(0x8E8E93, 0x8E8E93), 34, header.entry));
        header.avatarLogin = login;
        header.avatarShown = true;
    }
    const std::optional<Wire::Machine> thisMachine = signedIn ? client.machines().thisMac() : std::nullopt;
    window.runnerDot->setVisible(thisMachine.has_value());
    if (thisMachine) {
        const bool online = thisMachine->online;
        window.runnerDot->setToolTip(online ? QStringLiteral("Online") : QStringLiteral("Offline"));
        const ThemeColor color = online ? Theme::State::merged : Theme::textFaint;
        Theme::setStyleSheet(*window.runnerDot, [color](Scheme scheme) {
            return QStringLiteral("background: %1; border-radius: 3px;").arg(color.in(scheme).name());
        });
    }
}

void OrgSettingsView::select(Pane pane)
{
    m_state.appDefaults().setString(SettingsPanes::tabKey, SettingsPanes::info(pane).raw);
    display(pane);
}

void OrgSettingsView::showStoredPane()
{
    display(SettingsPanes::selected(m_state.appDefaults().string(SettingsPanes::tabKey)));
}

void OrgSettingsView::display(Pane pane)
{
    const auto stored = m_state.appDefaults().string(SettingsPanes::tabKey);
    const bool accountStored = stored == std::optional<std::string>("account");
    for (const auto& [entryPane, entry] : m_entries)
        entry->setChecked(entryPane == pane && (pane != Pane::account || accountStored));
    setWindowTitle(QString::fromUtf8(SettingsPanes::info(pane).title.data(), qsizetype(SettingsPanes::info(pane).title.size())));
    if (m_pane && pane == m_selected)
        return;
    m_selected = pane;
    if (m_pane)
        KeyedWidgets::letGo(m_pane);
    m_pane = makePane(pane);
    m_content->addWidget(m_pane);
}

QWidget* OrgSettingsView::makePane(Pane pane)
{
    QWidget* made = paneFor(pane, m_state, m_services);
    made->setParent(m_content->parentWidget());
    if (auto* scrolled = made->findChild<SettingsPane*>(); scrolled && BottomAnchor::asked(m_state.appDefaults().string(BottomAnchor::settingKey)))
        scrolled->startAtBottom();
    return made;
}
