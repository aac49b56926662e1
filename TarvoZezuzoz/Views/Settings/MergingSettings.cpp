#include <TarvoZezuzoz/Views/Settings/MergingSettings.h>

#include <TarvoZezuzoz/Components/ClientFollow.h>
#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Models/Settings/PolicyEditing.h>
#include <TarvoZezuzoz/Models/Settings/SettingsRules.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Views/Settings/SettingsKit.h>

#include <QCheckBox>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace SymbolLiterals;

namespace {

Symbol markSymbol(SettingsRules::PolicyEditing::Mark mark)
{
    switch (mark) {
    case SettingsRules::PolicyEditing::Mark::saved:
        return "checkmark.circle"_symbol;
    case SettingsRules::PolicyEditing::Mark::refused:
        return "exclamationmark.triangle"_symbol;
    case SettingsRules::PolicyEditing::Mark::none:
    case SettingsRules::PolicyEditing::Mark::pending:
        break;
    }
    return "clock"_symbol;
}

} // namespace

MergingSettings::MergingSettings(AppState& state, Kind kind, QWidget* parent) : QWidget(parent), m_state(state), m_kind(kind)
{
    const bool merging = kind == Kind::merging;
    setObjectName(merging ? QStringLiteral("MergingSettings") : QStringLiteral("ScoutSettings"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* pane = merging ? new SettingsPane(QStringLiteral("Merging"), QStringLiteral("What happens after a change is approved, for everyone in the factory."), this)
                         : new SettingsPane(QStringLiteral("Scout"),
                                        QStringLiteral("Scout, on a goal's header, looks over the goal's leftovers (backlog tasks and review findings "
                                                       "its merged tasks left open) and drafts plans for the ones still worth doing."),
                                        this);
    layout->addWidget(pane);
    m_body = new QStackedWidget(pane);
    m_notConnected = settingsNotConnected(merging ? QStringLiteral("merging.notConnected") : QStringLiteral("scout.notConnected"),
                                          merging ? QStringLiteral("Connect to a factory to see how it merges.")
                                                  : QStringLiteral("Connect to a factory to see its Scout settings."),
                                          m_body);
    m_connected = new QWidget(m_body);
    if (merging)
        buildMerging(*m_connected);
    else
        buildScout(*m_connected);
    m_body->addWidget(m_notConnected);
    m_body->addWidget(m_connected);
    pane->add(m_body);
    m_follow = std::make_unique<ClientFollow>(m_state, *this,
                                              std::vector<ClientFollow::Signal>{&ZezuzozClient::policyChanged, &ZezuzozClient::meChanged,
                                                                                &ZezuzozClient::factoryChanged},
                                              [this] { m_refreshCall.schedule(); });
    refresh();
}

MergingSettings::~MergingSettings() = default;

void MergingSettings::buildMerging(QWidget& page)
{
    auto* column = new QVBoxLayout(&page);
    column->setContentsMargins(0, 0, 0, 0);
    m_section = new SettingsSection(QStringLiteral("After approval"), std::nullopt, &page);
    const std::vector<std::tuple<QString, QString, std::optional<bool> Wire::RiskPolicy::*, QString>> rows{
        {QStringLiteral("Merge approved changes automatically"),
         QStringLiteral("When a change is proven, reviewed and its checks pass, the factory merges it if its risk level (or its goal's accepted "
                        "risk) allows. Off: nothing merges on its own; ready changes wait in Pending merge until someone clicks Merge."),
         &Wire::RiskPolicy::autoMerges, QStringLiteral("merging.autoMerges")},
        {QStringLiteral("Fix merges automatically"),
         QStringLiteral("When an approved change won't merge into its base, a builder brings the branch up to date, resolves the conflicts and "
                        "pushes, and review runs again. It tries twice before asking you. Off: the factory raises its hand and you pick what to do."),
         &Wire::RiskPolicy::autoFixMerges, QStringLiteral("merging.autoFixMerges")},
        {QStringLiteral("Fix failing CI automatically"),
         QStringLiteral("When a change in review fails its CI checks, its builder gets each failed check's step and log, fixes it and pushes. It "
                        "tries twice before leaving it to you. Off: use Fix with builder on the pull request."),
         &Wire::RiskPolicy::autoFixChecks, QStringLiteral("merging.autoFixChecks")},
    };
    for (const auto& [label, detail, field, name] : rows) {
        auto* toggle = new SettingsToggle(label, detail, m_section);
        toggle->setObjectName(name);
        connect(&toggle->toggle(), &QCheckBox::toggled, this, [this, field = field](bool on) {
            if (const auto policy = shownPolicy())
                save(SettingsRules::withSwitch(*policy, field, on));
        });
        m_section->addRow(toggle);
        m_switches.emplace_back(toggle, field);
    }
    m_mark = new SettingsNote(QString(), "clock"_symbol, Theme::textMuted, m_section);
    m_mark->setObjectName(QStringLiteral("policy.mark"));
    m_section->addRow(m_mark);
    m_lock = adminsOnlyNote(m_section);
    m_section->addRow(m_lock);
    column->addWidget(m_section);
    // The page is as tall as the not-connected one it shares the pane with; the section keeps its own height.
    column->addStretch(1);
}

void MergingSettings::buildScout(QWidget& page)
{
    auto* column = new QVBoxLayout(&page);
    column->setContentsMargins(0, 0, 0, 0);
    m_section = new SettingsSection(QStringLiteral("Scout runs"), std::nullopt, &page);
    auto* row = new SettingsRow(QStringLiteral("Items per Scout run"), QStringLiteral("The most leftovers one run turns into drafted plans waiting for approval."),
                                m_section);
    m_items = new QSpinBox(row);
    m_items->setObjectName(QStringLiteral("scout.items"));
    m_items->setRange(SettingsRules::scoutMinimum, SettingsRules::scoutMaximum);
    m_items->setFont(Theme::monospacedFont(13));
    connect(m_items, &QSpinBox::valueChanged, this, [this](int items) {
        if (const auto policy = shownPolicy(); policy && SettingsRules::scoutItems(*policy) != items)
            save(SettingsRules::withScoutItems(*policy, items));
    });
    row->trailing().addWidget(m_items);
    m_section->addRow(row);
    m_mark = new SettingsNote(QString(), "clock"_symbol, Theme::textMuted, m_section);
    m_mark->setObjectName(QStringLiteral("policy.mark"));
    m_section->addRow(m_mark);
    m_lock = adminsOnlyNote(m_section);
    m_section->addRow(m_lock);
    column->addWidget(m_section);
    // The page is as tall as the not-connected one it shares the pane with; the section keeps its own height.
    column->addStretch(1);
}

// Through the client's waiting change, not its local copy: nothing anywhere shows the change as the
// factory's before the factory says so.
void MergingSettings::save(const Wire::RiskPolicy& policy)
{
    ZezuzozClient* client = m_state.client();
    if (client && client->isAdmin())
        client->sendPolicy(policy);
    m_refreshCall.schedule();
}

std::optional<Wire::RiskPolicy> MergingSettings::shownPolicy() const
{
    const ZezuzozClient* client = m_state.client();
    if (!client || !client->policy())
        return std::nullopt;
    return client->policyEditing().shown(*client->policy());
}

void MergingSettings::showMark()
{
    const SettingsRules::PolicyEditing& editing = m_state.client()->policyEditing();
    const auto text = editing.text();
    m_mark->setVisible(text.has_value());
    if (!text)
        return;
    const bool refused = editing.mark() == SettingsRules::PolicyEditing::Mark::refused;
    m_mark->set(QString::fromStdString(*text), markSymbol(editing.mark()), refused ? Theme::warning : Theme::textMuted);
}

void MergingSettings::refresh()
{
    const ZezuzozClient* client = m_state.client();
    const bool shows = client && client->isSignedIn() && client->policy();
    m_body->setCurrentWidget(shows ? m_connected : m_notConnected);
    if (!shows)
        return;
    const Wire::RiskPolicy& policy = client->policyEditing().shown(*client->policy());
    for (const auto& [toggle, field] : m_switches)
        toggle->show((policy.*field).value_or(true));
    if (m_items) {
        const QSignalBlocker quiet(m_items);
        m_items->setValue(SettingsRules::scoutItems(policy));
    }
    showMark();
    const bool admin = client->isAdmin();
    m_section->card().setEnabled(admin);
    m_lock->setEnabled(true);
    m_lock->setVisible(!admin);
}
