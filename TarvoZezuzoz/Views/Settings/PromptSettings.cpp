#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/Views/Settings/PromptSettings.h>

#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Views/Connectors/SettingsFactoryBody.h>
#include <TarvoZezuzoz/Views/Settings/PromptEditor.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsBlock.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsNote.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsPane.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsSection.h>

#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

using namespace SymbolLiterals;

PromptSettings::PromptSettings(AppState& state, QWidget* parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("PromptSettings"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* pane = new SettingsPane(QStringLiteral("Prompts"),
                                  QStringLiteral("Added to every factory session's prompt for its role, after the task's brief. A goal's own "
                                                 "instructions come after these."),
                                  this);
    layout->addWidget(pane);
    m_body = new SettingsFactoryBody(m_state.factory(), {QStringLiteral("prompts"), QStringLiteral("Connect to a factory to see its prompts.")}, pane);
    m_connected = new QWidget(m_body);
    auto* sections = new QVBoxLayout(m_connected);
    sections->setContentsMargins(0, 0, 0, 0);
    sections->setSpacing(28);
    m_editing = SettingsRules::PromptEditing::start(reference());
    const auto& roles = SettingsRules::promptRoles();
    for (std::size_t index = 0; index < roles.size(); ++index) {
        const SettingsRules::PromptRole& role = roles[index];
        const QString hint = QString::fromUtf8(role.hint.data(), qsizetype(role.hint.size()));
        auto* section = new SettingsSection(QString::fromUtf8(role.label.data(), qsizetype(role.label.size())), hint, m_connected);
        auto* block = new SettingsBlock(8, section);
        auto* editor = new PromptEditor(hint, false, 96, false, block);
        editor->setObjectName(QStringLiteral("prompts.editor.%1").arg(index));
        connect(editor, &PromptEditor::edited, this, [this, field = role.field](const QString& text) {
            m_editing.draft.*field = text.toStdString();
            refresh();
        });
        block->content().addWidget(editor);
        section->addRow(block);
        m_editors.push_back(editor);
        sections->addWidget(section);
    }
    m_changedElsewhere = new SettingsNote(QStringLiteral("Another admin changed these prompts while you were editing. Revert to see theirs, or Save to keep yours."),
                                          "exclamationmark.triangle"_symbol, Theme::State::awaitingApproval, m_connected);
    m_changedElsewhere->setObjectName(QStringLiteral("prompts.changedElsewhere"));
    sections->addWidget(m_changedElsewhere);
    auto* footer = new QHBoxLayout;
    m_lock = new QWidget(m_connected);
    m_lock->setObjectName(QStringLiteral("prompts.lock"));
    auto* lockLine = new QHBoxLayout(m_lock);
    lockLine->setContentsMargins(0, 0, 0, 0);
    lockLine->addWidget(new SymbolView("lock"_symbol, Theme::textMuted, 12, m_lock));
    lockLine->addWidget(ThemedLabel::line(QStringLiteral("Only admins can change these"), Theme::textMuted, Theme::font(12), m_lock));
    footer->addWidget(m_lock);
    m_saved = ThemedLabel::line(QStringLiteral("Saved"), Theme::textMuted, Theme::font(12), m_connected, QStringLiteral("prompts.saved"));
    footer->addWidget(m_saved);
    footer->addStretch(1);
    m_revert = new QPushButton(QStringLiteral("Revert"), m_connected);
    m_revert->setObjectName(QStringLiteral("prompts.revert"));
    connect(m_revert, &QPushButton::clicked, this, &PromptSettings::revert);
    m_save = new QPushButton(QStringLiteral("Save"), m_connected);
    m_save->setObjectName(QStringLiteral("prompts.save"));
    connect(m_save, &QPushButton::clicked, this, &PromptSettings::save);
    auto* shortcut = new QShortcut(QKeySequence::Save, this);
    connect(shortcut, &QShortcut::activated, this, &PromptSettings::save);
    footer->addWidget(m_revert);
    footer->addWidget(m_save);
    sections->addLayout(footer);
    m_body->setBody(*m_connected);
    pane->add(m_body);
    for (const auto signal : {&ZezuzozRecords::settingsChanged, &ZezuzozRecords::meChanged, &ZezuzozRecords::factoryChanged})
        connect(&m_state.factory(), signal, this, [this] { m_refreshCall.schedule(); });
    showDraft();
    refresh();
}

PromptSettings::~PromptSettings() = default;

Wire::PromptAdditions PromptSettings::reference() const
{
    const ZezuzozRecords& client = m_state.factory();
    return client.prompts().value_or(Wire::PromptAdditions{});
}

void PromptSettings::showDraft()
{
    const auto& roles = SettingsRules::promptRoles();
    for (std::size_t index = 0; index < roles.size(); ++index)
        m_editors[index]->setText(QString::fromStdString(m_editing.draft.*roles[index].field));
}

void PromptSettings::refresh()
{
    const ZezuzozRecords& client = m_state.factory();
    if (!m_body->showFace())
        return;
    const Wire::PromptAdditions next = reference();
    if (!SettingsRules::samePrompts(next, m_editing.reference)) {
        m_editing.takeReference(next);
        showDraft();
    }
    const bool admin = client.isAdmin();
    for (PromptEditor* editor : m_editors)
        editor->setEditable(admin);
    m_lock->setVisible(!admin);
    m_saved->setVisible(admin && m_editing.saved());
    m_revert->setVisible(admin);
    m_save->setVisible(admin);
    m_revert->setEnabled(!m_editing.unchanged());
    m_save->setEnabled(!m_editing.unchanged());
    m_changedElsewhere->setVisible(admin && m_editing.changedElsewhere);
}

void PromptSettings::save()
{
    ZezuzozRecords& client = m_state.factory();
    if (!client.isAdmin() || m_editing.unchanged())
        return;
    if (m_state.send(Wire::ClientMessagePromptsSave{m_editing.draft}))
        m_editing.sent = m_editing.draft;
    refresh();
}

void PromptSettings::revert()
{
    m_editing.revert();
    showDraft();
    refresh();
}
