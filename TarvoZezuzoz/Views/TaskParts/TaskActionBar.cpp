#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/TaskParts/TaskActionBar.h>

#include <TarvoZezuzoz/Components/Buttons.h>
#include <TarvoZezuzoz/Components/Layout/FlowLayout.h>
#include <TarvoZezuzoz/Components/SecondaryButton.h>
#include <TarvoZezuzoz/Components/Task/TaskPresentations.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/State/InFlight.h>

namespace {

QString barText(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

TaskActionBar::TaskActionBar(AppState& state, std::string taskID, QWidget* parent)
    : QWidget(parent), m_state(state), m_taskID(std::move(taskID)), m_flow(new FlowLayout(this)),
      m_presentations(new TaskPresentations(state, *this))
{
    setObjectName(QStringLiteral("taskActionBar"));
    m_flow->setContentsMargins(0, 0, 0, 0);
    m_flow->setSpacing(buttonSpacing);
    m_flow->setLineSpacing(buttonSpacing);
    connect(&state.taskSource(), &TaskSource::tasksChanged, this, &TaskActionBar::scheduleRefresh);
    connect(&state, &AppState::inFlightChanged, this, &TaskActionBar::scheduleRefresh);
    refresh();
}

void TaskActionBar::scheduleRefresh()
{
    m_refreshCall.schedule();
}

void TaskActionBar::refresh()
{
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    const std::vector<TaskNextAction> actions = task ? TaskNextActions::of(*task) : std::vector<TaskNextAction>{};
    if (actions != m_actions)
        rebuild(actions);
    const bool inFlight = !actions.empty() && m_state.isInFlight(m_taskID, InFlight::Kind::approvePlan);
    if (auto* primary = m_buttons.empty() ? nullptr : qobject_cast<PrimaryButton*>(m_buttons.front()))
        primary->setBusy(inFlight && actions.front() == TaskNextAction::approveAndBuild);
    for (std::size_t index = 1; index < m_buttons.size(); ++index)
        m_buttons[index]->setEnabled(!inFlight);
    showContent(!actions.empty());
}

void TaskActionBar::showContent(bool shown)
{
    if (std::exchange(m_hasContent, shown) != shown)
        setVisible(shown);
}

void TaskActionBar::rebuild(const std::vector<TaskNextAction>& actions)
{
    for (QAbstractButton* old : m_buttons)
        old->deleteLater();
    m_buttons.clear();
    m_actions = actions;
    for (std::size_t index = 0; index < actions.size(); ++index) {
        QAbstractButton* made = makeButton(actions[index], index == 0);
        m_flow->addWidget(made);
        made->show();
        m_buttons.push_back(made);
    }
    updateGeometry();
}

QAbstractButton* TaskActionBar::makeButton(TaskNextAction action, bool primary)
{
    const QString title = barText(TaskNextActions::title(action));
    const std::optional<Symbol> symbol = Icons::find(TaskNextActions::icon(action));
    QAbstractButton* made = nullptr;
    if (primary) {
        auto* filled = new PrimaryButton(title, symbol, Theme::approve, this);
        // Its ideal size always: the title is never cut.
        filled->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        filled->setBusyTitle(QStringLiteral("Approving\u2026"));
        made = filled;
    } else {
        auto* bordered = new SecondaryButton(title, this);
        bordered->setSymbol(symbol);
        made = bordered;
    }
    made->setObjectName(QStringLiteral("taskActionBar.") + title);
    made->setToolTip(barText(TaskNextActions::help(action)));
    made->setAccessibleName(title);
    connect(made, &QAbstractButton::clicked, this, [this, action] { perform(action); });
    return made;
}

QAbstractButton* TaskActionBar::button(TaskNextAction action) const
{
    for (std::size_t index = 0; index < m_actions.size(); ++index)
        if (m_actions[index] == action)
            return m_buttons[index];
    return nullptr;
}

bool TaskActionBar::isScheduling() const
{
    return m_presentations->isOpen(TaskPresentation::scheduling);
}

void TaskActionBar::perform(TaskNextAction action)
{
    switch (action) {
    case TaskNextAction::sendToPlanning:
    case TaskNextAction::planAgain: return m_state.operations().plan(m_taskID);
    case TaskNextAction::approveAndBuild: return m_state.operations().approvePlan(m_taskID, false);
    case TaskNextAction::queue: return m_state.operations().queue(m_taskID, std::nullopt);
    case TaskNextAction::sendToBacklog: return m_state.operations().sendToBacklog(m_taskID);
    case TaskNextAction::startNow: return m_state.operations().startNow(m_taskID);
    case TaskNextAction::runNow: return m_state.operations().forceStart(m_taskID);
    case TaskNextAction::schedule: break;
    }
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    QAbstractButton* anchor = button(TaskNextAction::schedule);
    if (task && anchor)
        m_presentations->open(TaskPresentation::scheduling, *task, anchor->geometry());
}
