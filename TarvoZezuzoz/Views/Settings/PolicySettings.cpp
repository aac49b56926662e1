#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/Views/Settings/PolicySettings.h>

#include <TarvoZezuzoz/Models/Settings/PolicyEditing.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsNote.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsPane.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsSection.h>

#include <QVBoxLayout>

#include <vector>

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

PolicySettings::PolicySettings(AppState& state, const Texts& texts, QWidget* parent) : QWidget(parent), m_state(state)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* pane = new SettingsPane(texts.title, texts.subtitle, this);
    layout->addWidget(pane);
    m_body = new SettingsFactoryBody(m_state.factory(), texts.faces, pane, [this] { return m_state.factory().policyRecord().has_value(); });
    m_connected = new QWidget(m_body);
    m_section = new SettingsSection(texts.section, std::nullopt, m_connected);
    m_body->setBody(*m_connected);
    pane->add(m_body);
    for (const auto signal : {&ZezuzozRecords::policyChanged, &ZezuzozRecords::meChanged, &ZezuzozRecords::factoryChanged})
        connect(&m_state.factory(), signal, this, [this] { m_refreshCall.schedule(); });
}

PolicySettings::~PolicySettings() = default;

void PolicySettings::finish()
{
    m_mark = new SettingsNote(QString(), "clock"_symbol, Theme::textMuted, m_section);
    m_mark->setObjectName(QStringLiteral("policy.mark"));
    m_section->addRow(m_mark);
    m_lock = adminsOnlyNote(m_section);
    m_section->addRow(m_lock);
    auto* column = new QVBoxLayout(m_connected);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_section);
    // The page is as tall as the not-connected one it shares the pane with; the section keeps its own height.
    column->addStretch(1);
    refresh();
}

// Through the client's waiting change, not its local copy: nothing anywhere shows the change as the
// factory's before the factory says so.
void PolicySettings::save(const Wire::RiskPolicy& policy)
{
    ZezuzozRecords& client = m_state.factory();
    if (client.isAdmin())
        client.sendPolicy(policy);
    m_refreshCall.schedule();
}

std::optional<Wire::RiskPolicy> PolicySettings::shownPolicy() const
{
    const ZezuzozRecords& client = m_state.factory();
    if (!client.policyRecord())
        return std::nullopt;
    return client.policyEditing().shown(*client.policyRecord());
}

void PolicySettings::showMark()
{
    const SettingsRules::PolicyEditing& editing = m_state.factory().policyEditing();
    const auto text = editing.text();
    m_mark->setVisible(text.has_value());
    if (!text)
        return;
    const bool refused = editing.mark() == SettingsRules::PolicyEditing::Mark::refused;
    m_mark->set(QString::fromStdString(*text), markSymbol(editing.mark()), refused ? Theme::warning : Theme::textMuted);
}

void PolicySettings::refresh()
{
    const ZezuzozRecords& client = m_state.factory();
    if (!m_body->showFace())
        return;
    bind(client.policyEditing().shown(*client.policyRecord()));
    showMark();
    const bool admin = client.isAdmin();
    m_section->card().setEnabled(admin);
    m_lock->setEnabled(true);
    m_lock->setVisible(!admin);
}
