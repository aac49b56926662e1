#include "AgentModelRows.h"

#include <TarvoZezuzoz/Components/AgentMark.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/TaskPage/AgentModelRules.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/Composer.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/TaskPage/TaskDetailsGrid.h>
#include <TarvoZezuzoz/Views/TaskParts/TaskInfoCardsSupport.h>

#include <QActionGroup>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace SymbolLiterals;

namespace agentmodelrows {

QToolButton* menuButton(const char* name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoRaise(true);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIconSize(QSize(14, 14));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

QFont modelFont(bool monospaced)
{
    QFont font = monospaced ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : Theme::font(12);
    font.setPixelSize(12);
    return font;
}

} // namespace agentmodelrows

CustomModelDialog::CustomModelDialog(AppState& state, const ZezuzozTask& task, QWidget* parent)
    : QDialog(parent), m_state(state), m_taskID(task.id)
{
    setObjectName(QStringLiteral("CustomModelDialog"));
    setWindowTitle(QString::fromStdString(AgentModelRules::customModelTitle(task.id)));
    setWindowModality(Qt::WindowModal);
    auto* stack = new QVBoxLayout(this);
    m_message = new QLabel(this);
    m_message->setWordWrap(true);
    stack->addWidget(m_message);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("customModel.field"));
    m_field->setText(QString::fromStdString(AgentModelRules::customModel(task).value_or("")));
    stack->addWidget(m_field);
    m_problem = new ThemedLabel(QString(), Theme::State::cancelled, Theme::font(11.5), this);
    m_problem->setObjectName(QStringLiteral("customModel.problem"));
    m_problem->hide();
    stack->addWidget(m_problem);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* useButton = buttons->addButton(tr("Use"), QDialogButtonBox::AcceptRole);
    useButton->setObjectName(QStringLiteral("customModel.use"));
    useButton->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel);
    stack->addWidget(buttons);
    connect(useButton, &QPushButton::clicked, this, &CustomModelDialog::use);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_field, &QLineEdit::textEdited, this, [this] { m_problem->hide(); });
    connect(&m_state.taskSource(), &TaskSource::tasksChanged, this, &CustomModelDialog::followTask);
    connect(&m_state.taskSource().changes(), &ChangeStream::tasksChanged, this, &CustomModelDialog::followTask);
    followTask();
}

// The words follow the agent the task has now; the typed name stays.
void CustomModelDialog::followTask()
{
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    if (!task) {
        reject();
        return;
    }
    m_message->setText(QString::fromStdString(AgentModelRules::customModelMessage(task->builder)));
    m_field->setPlaceholderText(QString::fromStdString(AgentModelRules::modelPlaceholder(task->builder)));
}

QString CustomModelDialog::problem() const
{
    return m_problem->isHidden() ? QString() : m_problem->text();
}

void CustomModelDialog::use()
{
    const std::string typed = m_field->text().toStdString();
    if (const std::optional<std::string> problem = AgentModelRules::customModelProblem(typed)) {
        m_problem->setText(QString::fromStdString(*problem));
        m_problem->show();
        m_field->setFocus();
        return;
    }
    // The agent of the task as it is now: it may have changed while the dialog was open.
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    if (!task || AgentModelRules::isLocked(task->state)) {
        reject();
        return;
    }
    m_state.operations().setAgent(m_taskID, task->builder, typed);
    accept();
}

AgentModelRows::AgentModelRows(AppState& state, std::string taskID, QWidget* parent)
    : QWidget(parent), m_state(state), m_taskID(std::move(taskID))
{
    setObjectName(QStringLiteral("AgentModelRows"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    m_agentButton = agentmodelrows::menuButton("agentRow.menu", this);
    m_agentMenu = new QMenu(m_agentButton);
    m_agentMenu->setObjectName(QStringLiteral("agentRow.options"));
    m_agentButton->setMenu(m_agentMenu);
    m_agentRow = detailRow(tr("Agent"), m_agentButton, this);
    m_agentRow->setObjectName(QStringLiteral("agentRow"));

    auto* modelValue = new QWidget(this);
    auto* modelStack = new QVBoxLayout(modelValue);
    modelStack->setContentsMargins(0, 0, 0, 0);
    modelStack->setSpacing(2);
    m_modelButton = agentmodelrows::menuButton("modelRow.menu", modelValue);
    m_modelMenu = new QMenu(m_modelButton);
    m_modelMenu->setObjectName(QStringLiteral("modelRow.options"));
    m_modelButton->setMenu(m_modelMenu);
    modelStack->addWidget(m_modelButton, 0, Qt::AlignLeft);
    m_caption = new ThemedLabel(tr("Applies from the next session"), Theme::textFaint, Theme::font(11), modelValue);
    m_caption->setObjectName(QStringLiteral("modelRow.caption"));
    modelStack->addWidget(m_caption, 0, Qt::AlignLeft);
    m_modelRow = detailRow(tr("Model"), modelValue, this);
    m_modelRow->setObjectName(QStringLiteral("modelRow"));

    stack->addWidget(m_agentRow);
    stack->addWidget(m_modelRow);
    connect(&m_state.taskSource().changes(), &ChangeStream::tasksChanged, this, [this](const ListChanges& changes) {
        if (changes.reset || std::ranges::count(changes.updated, m_taskID) || std::ranges::count(changes.added, m_taskID)
            || std::ranges::count(changes.removed, m_taskID))
            refresh();
    });
    // The agents offered are the ones the machines report installed.
    connect(&m_state.demo(), &DemoOrganisation::machinesChanged, this, &AgentModelRows::refresh);
    connect(&m_state.factory(), &ZezuzozRecords::machinesChanged, this, &AgentModelRows::refresh);
    refresh();
}

void AgentModelRows::setHasSession(bool hasSession)
{
    m_hasSession = hasSession;
    refresh();
}

bool AgentModelRows::showsCaption() const
{
    return !m_caption->isHidden();
}

void AgentModelRows::refresh()
{
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    TaskCardsSupport::showWhileTaskExists(*this, task != nullptr);
    if (!task)
        return;
    const bool locked = AgentModelRules::isLocked(task->state);
    m_agentButton->setText(QString::fromStdString(AgentModelRules::agentTitle(task->builder)));
    m_agentButton->setIcon(AgentMark::image(task->builder, 14));
    m_agentButton->setToolTip(QString::fromStdString(AgentModelRules::agentHelp(task->state)));
    m_agentButton->setEnabled(!locked);
    m_modelButton->setText(task->model ? QString::fromStdString(*task->model) : tr("Default"));
    m_modelButton->setFont(agentmodelrows::modelFont(task->model.has_value()));
    m_modelButton->setToolTip(QString::fromStdString(AgentModelRules::modelHelp(task->builder, task->model)));
    m_modelButton->setEnabled(!locked);
    m_caption->setVisible(m_hasSession && !locked);
    fillAgentMenu(*task);
    fillModelMenu(*task);
}

void AgentModelRows::fillAgentMenu(const ZezuzozTask& task)
{
    m_agentMenu->clear();
    auto* group = new QActionGroup(m_agentMenu);
    group->setExclusive(true);
    for (const std::string& kind : AgentModelRules::agentOptions(m_state.taskSource().isLive(), m_state.composer().liveAgents(), task.builder)) {
        QAction* option = m_agentMenu->addAction(QString::fromStdString(AgentModelRules::agentTitle(kind)));
        option->setData(QString::fromStdString(kind));
        option->setIcon(AgentMark::image(kind, 14));
        option->setCheckable(true);
        option->setChecked(kind == task.builder);
        group->addAction(option);
        connect(option, &QAction::triggered, this, [this, kind] { chooseAgent(kind); });
    }
}

void AgentModelRows::fillModelMenu(const ZezuzozTask& task)
{
    m_modelMenu->clear();
    const auto mark = [&](QAction* entry, bool chosen) {
        if (chosen)
            entry->setIcon(Icons::icon("checkmark"_symbol, Theme::text, 12));
    };
    QAction* byDefault = m_modelMenu->addAction(tr("Default"));
    mark(byDefault, !task.model);
    connect(byDefault, &QAction::triggered, this, [this] { chooseModel(std::nullopt); });
    m_modelMenu->addSeparator();
    for (const std::string& model : AgentModelRules::modelOptions(task.builder)) {
        QAction* entry = m_modelMenu->addAction(QString::fromStdString(model));
        mark(entry, task.model == model);
        connect(entry, &QAction::triggered, this, [this, model] { chooseModel(model); });
    }
    if (const std::optional<std::string> custom = AgentModelRules::customModel(task)) {
        QAction* entry = m_modelMenu->addAction(QString::fromStdString(*custom));
        mark(entry, true);
        entry->setEnabled(false);
    }
    m_modelMenu->addSeparator();
    QAction* other = m_modelMenu->addAction(tr("Other\u2026"));
    connect(other, &QAction::triggered, this, &AgentModelRows::chooseOtherModel);
}

void AgentModelRows::chooseAgent(const std::string& kind)
{
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    if (!task || kind == task->builder)
        return;
    m_state.operations().setAgent(m_taskID, kind, AgentModelRules::modelAfterSwitch(task->model, kind));
}

void AgentModelRows::chooseModel(const std::optional<std::string>& model)
{
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    if (task)
        m_state.operations().setAgent(m_taskID, task->builder, model);
}

void AgentModelRows::chooseOtherModel()
{
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    if (!task)
        return;
    delete m_dialog;
    // The window owns the dialog: the rows may be built again while it is open.
    m_dialog = new CustomModelDialog(m_state, *task, window());
    m_dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_dialog->open();
}
