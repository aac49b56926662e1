#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/Views/Settings/RepoScriptsDetail.h>

#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Settings/SettingsRules.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Views/Settings/PromptEditor.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsBlock.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsNote.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsPane.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsRow.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsSection.h>

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace SymbolLiterals;

namespace reposcriptsdetailparts {

QString scriptsText(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Sets the field's text unless it holds it already, so a field being typed in keeps its cursor.
void showScript(QPlainTextEdit& field, const std::string& text)
{
    const QString shown = QString::fromStdString(text);
    if (field.toPlainText() == shown)
        return;
    const QSignalBlocker quiet(&field);
    field.setPlainText(shown);
}

using FormText = std::string RepoScriptsRules::Form::*;

// The form's text for the n-th agent role, in the roles' order.
FormText promptOf(std::size_t index)
{
    constexpr std::array fields{&RepoScriptsRules::Form::planner, &RepoScriptsRules::Form::builder, &RepoScriptsRules::Form::reviewer};
    return fields[index];
}

} // namespace reposcriptsdetailparts

using namespace reposcriptsdetailparts;

RepoScriptsDetail::RepoScriptsDetail(AppState& state, std::string repo, std::function<void()> back, QWidget* parent)
    : QWidget(parent), m_state(state), m_repo(std::move(repo))
{
    setObjectName(QStringLiteral("RepoScriptsDetail"));
    m_editing = RepoScriptsRules::Editing::start(reference());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* pane = new SettingsPane(QString::fromStdString(m_repo),
                                  QStringLiteral("Run by the machine that works on a task, in the task's worktree. A script left empty is "
                                                 "the runner's own step."),
                                  this);
    layout->addWidget(pane);
    auto* backButton = new QPushButton(Icons::icon("chevron.left"_symbol, Theme::text, 12), QStringLiteral("Repositories"), pane);
    backButton->setObjectName(QStringLiteral("scripts.back"));
    connect(backButton, &QPushButton::clicked, this, std::move(back));
    pane->setAccessory(backButton);
    pane->add(buildScripts(*pane));
    pane->add(buildPrompts(*pane));
    m_changedElsewhere = new SettingsNote(QStringLiteral("Someone changed these scripts while you were editing. Revert to see theirs, or Save to keep yours."),
                                          "exclamationmark.triangle"_symbol, Theme::State::awaitingApproval, pane);
    m_changedElsewhere->setObjectName(QStringLiteral("scripts.changedElsewhere"));
    pane->add(m_changedElsewhere);
    pane->add(buildFooter(*pane));
    for (const auto signal : {&ZezuzozRecords::reposChanged, &ZezuzozRecords::settingsChanged, &ZezuzozRecords::meChanged})
        connect(&m_state.factory(), signal, this, [this] { m_refreshCall.schedule(); });
    showDraft();
    refresh();
}

// A field per worktree script, then the time-out they share.
QWidget* RepoScriptsDetail::buildScripts(QWidget& pane)
{
    auto* scripts = new SettingsSection(QStringLiteral("Worktree scripts"), std::nullopt, &pane);
    const auto& fields = RepoScriptsRules::scriptFields();
    for (std::size_t index = 0; index < fields.size(); ++index) {
        auto* block = new SettingsBlock(6, scripts);
        block->content().addWidget(ThemedLabel::line(scriptsText(fields[index].label), Theme::text, Theme::font(13), block));
        auto* help = ThemedLabel::wrapped(scriptsText(fields[index].help), Theme::textMuted, Theme::font(11), block);
        block->content().addWidget(help);
        auto* field = new QPlainTextEdit(block);
        field->setObjectName(QStringLiteral("scripts.field.%1").arg(index));
        field->setFont(Theme::monospacedFont(12));
        field->setFixedHeight(58);
        field->setTabChangesFocus(true);
        connect(field, &QPlainTextEdit::textChanged, this, [this, index, field] {
            m_editing.draft.scripts[index] = field->toPlainText().toStdString();
            refresh();
        });
        block->content().addWidget(field);
        scripts->addRow(block);
        m_scripts[index] = field;
    }
    auto* timeoutRow = new SettingsRow(QStringLiteral("Time-out"), QStringLiteral("Seconds each script may run; empty for the runner's default."), scripts);
    timeoutRow->setObjectName(QStringLiteral("scripts.timeoutRow"));
    m_timeout = new QLineEdit(timeoutRow);
    m_timeout->setObjectName(QStringLiteral("scripts.timeout"));
    m_timeout->setFixedWidth(120);
    m_timeout->setPlaceholderText(QStringLiteral("600"));
    connect(m_timeout, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_editing.draft.timeout = text.toStdString();
        refresh();
    });
    timeoutRow->trailing().addWidget(m_timeout);
    scripts->addRow(timeoutRow);
    return scripts;
}

// What this repository adds to each agent role's prompt.
QWidget* RepoScriptsDetail::buildPrompts(QWidget& pane)
{
    auto* prompts = new SettingsSection(QStringLiteral("Prompt additions"), QStringLiteral("Added for this repository's tasks, after the factory's own."), &pane);
    const auto& roles = SettingsRules::promptRoles();
    for (std::size_t index = 0; index < roles.size(); ++index) {
        auto* block = new SettingsBlock(6, prompts);
        block->content().addWidget(ThemedLabel::line(scriptsText(roles[index].label), Theme::text, Theme::font(13), block));
        auto* editor = new PromptEditor(scriptsText(roles[index].hint), true, 84, true, block);
        editor->setObjectName(QStringLiteral("scripts.prompt.%1").arg(index));
        connect(editor, &PromptEditor::edited, this, [this, index](const QString& text) {
            m_editing.draft.*promptOf(index) = text.toStdString();
            refresh();
        });
        block->content().addWidget(editor);
        prompts->addRow(block);
        m_prompts[index] = editor;
    }
    return prompts;
}

// The save status beside Revert and Save.
QWidget* RepoScriptsDetail::buildFooter(QWidget& pane)
{
    auto* footer = new QWidget(&pane);
    auto* line = new QHBoxLayout(footer);
    line->setContentsMargins(0, 0, 0, 0);
    m_status = ThemedLabel::line(QString(), Theme::textMuted, Theme::font(12), footer, QStringLiteral("scripts.status"));
    line->addWidget(m_status, 1);
    m_revert = new QPushButton(QStringLiteral("Revert"), footer);
    m_revert->setObjectName(QStringLiteral("scripts.revert"));
    connect(m_revert, &QPushButton::clicked, this, &RepoScriptsDetail::revert);
    line->addWidget(m_revert);
    m_save = new QPushButton(QStringLiteral("Save"), footer);
    m_save->setObjectName(QStringLiteral("scripts.save"));
    connect(m_save, &QPushButton::clicked, this, &RepoScriptsDetail::save);
    line->addWidget(m_save);
    return footer;
}

RepoScriptsDetail::~RepoScriptsDetail() = default;

RepoScriptsRules::Form RepoScriptsDetail::reference() const
{
    const ZezuzozRecords& client = m_state.factory();
    return RepoScriptsRules::formOf(client.scripts(m_repo));
}

void RepoScriptsDetail::showDraft()
{
    for (std::size_t index = 0; index < m_scripts.size(); ++index)
        showScript(*m_scripts[index], m_editing.draft.scripts[index]);
    if (const QString timeout = QString::fromStdString(m_editing.draft.timeout); m_timeout->text() != timeout)
        m_timeout->setText(timeout);
    for (std::size_t index = 0; index < m_prompts.size(); ++index)
        m_prompts[index]->setText(QString::fromStdString(m_editing.draft.*promptOf(index)));
}

void RepoScriptsDetail::refresh()
{
    const RepoScriptsRules::Form next = reference();
    if (next != m_editing.reference) {
        m_editing.takeReference(next);
        showDraft();
    }
    const ZezuzozRecords& client = m_state.factory();
    const bool admin = client.isAdmin();
    for (QPlainTextEdit* field : m_scripts)
        field->setReadOnly(!admin);
    m_timeout->setReadOnly(!admin);
    for (PromptEditor* editor : m_prompts)
        editor->setEditable(admin);
    const std::optional<std::string> problem = RepoScriptsRules::problem(m_editing.draft);
    m_status->setText(problem ? QString::fromStdString(*problem)
                      : !admin ? QStringLiteral("Only admins change a repository's scripts.")
                      : m_editing.saved() && m_editing.unchanged() ? QStringLiteral("Saved")
                                                                     : QString());
    m_status->setColor(problem ? Theme::State::cancelled : Theme::textMuted);
    m_revert->setVisible(admin);
    m_save->setVisible(admin);
    m_revert->setEnabled(!m_editing.unchanged());
    m_save->setEnabled(!m_editing.unchanged() && !problem);
    m_changedElsewhere->setVisible(admin && m_editing.changedElsewhere);
}

void RepoScriptsDetail::save()
{
    ZezuzozRecords& client = m_state.factory();
    if (!client.isAdmin() || RepoScriptsRules::problem(m_editing.draft) || m_editing.unchanged())
        return;
    if (m_state.sendAction(Wire::ClientMessage(RepoScriptsRules::message(m_repo, m_editing.draft))))
        m_editing.sent = m_editing.draft;
    refresh();
}

void RepoScriptsDetail::revert()
{
    m_editing.revert();
    showDraft();
    refresh();
}
