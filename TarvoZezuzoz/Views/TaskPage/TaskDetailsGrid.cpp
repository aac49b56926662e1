#include "TaskDetailsGrid.h"

#include "AgentModelRows.h"
#include "StageTrack.h"
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/Views/TaskParts/TaskInfoCardsSupport.h>

#include <TarvoZezuzoz/Components/ClickableRow.h>
#include <TarvoZezuzoz/Components/ColorDot.h>
#include <TarvoZezuzoz/Components/SectionLabel.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Live/ZezuzozMachines.h>
#include <TarvoZezuzoz/Models/Sessions/SessionScript.h>
#include <TarvoZezuzoz/Models/TaskPage/TaskPageCards.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/Assignment/EffortViews.h>
#include <TarvoZezuzoz/Views/Assignment/ReviewersRow.h>
#include <TarvoZezuzoz/Views/Machines/ShareableChip.h>
#include <TarvoZezuzoz/Views/TaskParts/TaskOwnership.h>

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

using namespace SymbolLiterals;

namespace DetailsParts {

constexpr int labelWidth = 70;

// Holds a value to two wrapped lines, the whole of it in the hover help.
ThemedLabel* inTwoLines(ThemedLabel* label)
{
    // Wraps in the room the row gives it, up to 260 wide, never wider than the card.
    label->setLineLimit(2);
    label->setMaximumWidth(260);
    label->setToolTip(label->text());
    return label;
}

// A task id that opens that task's page on a single click.
QWidget* taskLink(const std::string& id, const QFont& font, std::function<void()> open, QWidget* parent)
{
    auto* link = new ClickableRow(std::move(open), parent);
    auto* box = new QHBoxLayout(link);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(ThemedLabel::line(id, Theme::accent, font, link));
    return link;
}

// A machine tag on a capsule.
class TagChip final : public QWidget {
public:
    TagChip(const std::string& tag, QWidget* parent) : QWidget(parent)
    {
        auto* box = new QHBoxLayout(this);
        box->setContentsMargins(6, 2, 6, 2);
        box->addWidget(ThemedLabel::line(tag, Theme::text, Theme::monospacedFont(11, QFont::Medium), this));
        setToolTip(QString::fromStdString(tagHelp(tag)));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath capsule;
        capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        painter.fillPath(capsule, Theme::fill.in(*this));
    }
};

QWidget* line(QWidget* parent, int spacing)
{
    auto* row = new QWidget(parent);
    auto* box = new QHBoxLayout(row);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(spacing);
    return row;
}

void add(QWidget* row, QWidget* item)
{
    static_cast<QHBoxLayout*>(row->layout())->addWidget(item);
}

Symbol machineSymbol(Machine::Kind kind)
{
    switch (kind) {
    case Machine::Kind::laptop: return "laptopcomputer"_symbol;
    case Machine::Kind::desktop: return "macstudio"_symbol;
    case Machine::Kind::mini: return "macmini"_symbol;
    }
    return "laptopcomputer"_symbol;
}

std::string sessionKindWord(Session::Kind kind)
{
    switch (kind) {
    case Session::Kind::personal: return "personal";
    case Session::Kind::team: return "team";
    case Session::Kind::lent: return "lent";
    }
    return "personal";
}

// The sample goals' placeholder for an id no goal has.
bool isUnknownGoal(const Goal& goal)
{
    return goal.archived && goal.name == "No goal";
}

} // namespace DetailsParts

QWidget* detailRow(const QString& label, QWidget* value, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("detail.") + label);
    row->setFont(Theme::font(12.5));
    auto* box = new QHBoxLayout(row);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(10);
    auto* name = new ThemedLabel(label, Theme::textMuted, Theme::font(12.5), row);
    name->setObjectName(QStringLiteral("detail.label"));
    name->setFixedWidth(DetailsParts::labelWidth);
    box->addWidget(name, 0, Qt::AlignTop | Qt::AlignLeft);
    value->setParent(row);
    box->addWidget(value, 0, Qt::AlignTop | Qt::AlignLeft);
    box->addStretch(1);
    return row;
}

TaskDetailsGrid::TaskDetailsGrid(AppState& state, std::string taskID, QWidget* parent)
    : QWidget(parent), m_state(state), m_taskID(std::move(taskID))
{
    setObjectName(QStringLiteral("TaskDetailsGrid"));
    m_stack = new QVBoxLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(11);
    const auto later = TaskCardsSupport::coalesced(this, [this] { refresh(); });
    // Rows read other tasks (what it builds on, what builds on it), machines, sessions and sign-in.
    connect(&m_state.taskSource().changes(), &ChangeStream::tasksChanged, this, later);
    connect(&m_state.taskSource().changes(), &ChangeStream::goalsChanged, this, later);
    connect(&m_state.taskSource().changes(), &ChangeStream::membersChanged, this, later);
    connect(&m_state.demo(), &DemoOrganisation::machinesChanged, this, later);
    connect(&m_state.demo(), &DemoOrganisation::changed, this, later);
    connect(&m_state.demo(), &DemoOrganisation::sessionsChanged, this, later);
    refresh();
}

QStringList TaskDetailsGrid::rowLabels() const
{
    QStringList labels;
    for (const DetailRow row : m_rows)
        labels.append(QString::fromStdString(detailLabel(row)));
    return labels;
}

RunsOnFacts TaskDetailsGrid::runsOnFacts(const ZezuzozTask& task) const
{
    const auto where = m_state.demo().sessionPlacement(task.id);
    // The machines model's queue, which waits for a free slot, not the board's queued flag.
    return {.signedIn = m_state.taskSource().isLive(), .hasLocalSession = where.machine && where.session, .queued = m_state.demo().queuedIDs().contains(task.id)};
}

void TaskDetailsGrid::refresh()
{
    for (QWidget* kept : keptViews()) {
        m_stack->removeWidget(kept);
        kept->setParent(this);
    }
    TaskCardsSupport::clearLayout(m_stack);
    m_rows.clear();
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    TaskCardsSupport::showWhileTaskExists(*this, task != nullptr);
    if (!task)
        return;
    const DetailFacts facts{.afterEditable = afterEditable(*task, m_state.taskSource().isLive()),
        .hasWaitingText = waitingOnText(*task, m_state.taskSource().tasks()).has_value(),
        .blocksOthers = !m_state.operations().blocked(task->id).empty(),
        .runsOn = runsOnForm(*task, runsOnFacts(*task))};
    m_rows = detailRows(*task, facts);
    m_stack->addWidget(new SectionLabel(tr("Details"), this));
    for (const DetailRow row : m_rows) {
        QWidget* value = rowValue(row, *task);
        m_stack->addWidget(row == DetailRow::agentModel ? value : detailRow(QString::fromStdString(detailLabel(row)), value, this));
    }
    if (m_buildsOn && std::ranges::find(m_rows, DetailRow::buildsOn) == m_rows.end()) {
        delete m_buildsOn;
        m_buildsOn = nullptr;
    }
    // Taking them out of their rows hid them.
    for (QWidget* kept : keptViews())
        kept->show();
}

std::vector<QWidget*> TaskDetailsGrid::keptViews() const
{
    std::vector<QWidget*> kept;
    for (QWidget* view : std::initializer_list<QWidget*>{m_buildsOn, m_agentModelRows, m_effort, m_owner, m_reviewers})
        if (view)
            kept.push_back(view);
    return kept;
}

QWidget* TaskDetailsGrid::buildsOnValue(const ZezuzozTask& task)
{
    const bool editable = afterEditable(task, m_state.taskSource().isLive());
    if (m_buildsOn)
        m_buildsOn->setEditable(editable);
    else
        m_buildsOn = new BuildsOnChips(m_state, task.id, editable, this);
    return m_buildsOn;
}

QWidget* TaskDetailsGrid::rowValue(DetailRow row, const ZezuzozTask& task)
{
    switch (row) {
    case DetailRow::goal: return goalValue(task);
    case DetailRow::effort: return effortValue(task);
    case DetailRow::repo:
        return ThemedLabel::line(*task.repo, Theme::text, Theme::monospacedFont(12), this);
    case DetailRow::buildsOn: return buildsOnValue(task);
    case DetailRow::waiting:
        return DetailsParts::inTwoLines(
            ThemedLabel::line(waitingOnText(task, m_state.taskSource().tasks()).value_or(""), Theme::State::awaitingApproval, Theme::font(12.5), this));
    case DetailRow::blocks: return blocksValue(task);
    case DetailRow::otherRepos: return followUpsValue(task);
    case DetailRow::owner: return ownerValue(task);
    case DetailRow::reviewers: return reviewersValue(task);
    case DetailRow::agentModel: return agentRows(task);
    case DetailRow::needs: return tagsValue(task);
    case DetailRow::runsOn: return runsOnValue(task);
    case DetailRow::shareable: return slotsValue(task);
    case DetailRow::schedule: {
        const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(m_state.clock().wallNow().time_since_epoch());
        const QDate start = ZezuzozData::timelineStart(m_state.liveData(), QDateTime::fromMSecsSinceEpoch(now.count())).date();
        return ThemedLabel::line(scheduleLine(task.span, start), Theme::text, Theme::font(12.5), this);
    }
    case DetailRow::plan:
        return ThemedLabel::line(planLine(task), Theme::text, Theme::font(12.5), this);
    case DetailRow::proofs:
        return ThemedLabel::line(proofsLine(task), Theme::text, Theme::font(12.5), this);
    case DetailRow::changes: return changesValue(task);
    case DetailRow::branch: {
        auto* branch = ThemedLabel::elided(branchLine(task), Theme::text, Theme::monospacedFont(11.5), this);
        branch->setMaximumWidth(220);
        return branch;
    }
    }
    return new QWidget(this);
}

QWidget* TaskDetailsGrid::goalValue(const ZezuzozTask& task)
{
    const Goal goal = ZezuzozData::goal(m_state.liveData(), task.goalID);
    const bool unknown = DetailsParts::isUnknownGoal(goal);
    QWidget* row = DetailsParts::line(this, 5);
    DetailsParts::add(row, new ColorDot(unknown ? Theme::textMuted : ThemeColor::of(goal.color), row));
    const std::string name = unknown && !task.goalName.empty() ? task.goalName : goal.name;
    DetailsParts::add(row, ThemedLabel::line(name, Theme::text, Theme::font(12.5), row));
    return row;
}

// Kept, so an open menu or a name being typed stays while the page's tasks change.
QWidget* TaskDetailsGrid::effortValue(const ZezuzozTask& task)
{
    if (!m_effort)
        m_effort = new EffortPicker(m_state, task.id, this);
    return m_effort;
}

QWidget* TaskDetailsGrid::blocksValue(const ZezuzozTask& task)
{
    std::vector<std::string> ids;
    for (const auto& blocked : m_state.operations().blocked(task.id))
        ids.push_back(blocked.id);
    return new FlowChips(
        ids,
        [this, taskID = task.id](std::size_t, const std::string& id, QWidget* parent) -> QWidget* {
            auto* chip = DetailsParts::taskLink(id, Theme::monospacedFont(12, QFont::Medium), [this, id] { TaskCardsSupport::openTaskSoon(m_state, id); }, parent);
            chip->setObjectName(QStringLiteral("blocked.") + QString::fromStdString(id));
            const ZezuzozTask* other = m_state.taskSource().task(id);
            chip->setToolTip(QString::fromStdString(blockedChipHelp(id, other ? other->title : std::string(), taskID)));
            return chip;
        },
        this);
}

QWidget* TaskDetailsGrid::followUpsValue(const ZezuzozTask& task)
{
    auto* column = new QWidget(this);
    auto* lines = new QVBoxLayout(column);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(3);
    for (std::size_t i = 0; i < task.followUps.size(); ++i) {
        const FollowUpWork& followUp = task.followUps[i];
        QWidget* row = DetailsParts::line(column, 6);
        row->setObjectName(QStringLiteral("followUp.%1").arg(i));
        row->setToolTip(QString::fromStdString(followUp.title));
        DetailsParts::add(row, ThemedLabel::line(followUp.repo, Theme::text, Theme::monospacedFont(11.5), row));
        if (followUp.task) {
            const std::string id = *followUp.task;
            auto* link = DetailsParts::taskLink(id, Theme::monospacedFont(11.5, QFont::Medium), [this, id] { TaskCardsSupport::openTaskSoon(m_state, id); }, row);
            link->setObjectName(QStringLiteral("followUp.task"));
            DetailsParts::add(row, link);
        } else {
            DetailsParts::add(row, ThemedLabel::line(tr("once approved").toStdString(), Theme::textFaint, Theme::font(12.5), row));
        }
        lines->addWidget(row);
    }
    return column;
}

// The owner and the reviewers follow their task themselves, so an open popover of theirs stays open.
QWidget* TaskDetailsGrid::ownerValue(const ZezuzozTask& task)
{
    // The page's header answers the state's assignment requests; this one opens on a press only.
    if (!m_owner)
        m_owner = new OwnerMenu(m_state, task.id, {18, true, 6, false}, this);
    return m_owner;
}

QWidget* TaskDetailsGrid::reviewersValue(const ZezuzozTask& task)
{
    if (!m_reviewers)
        m_reviewers = new ReviewersRow(m_state, task.id, this);
    return m_reviewers;
}

QWidget* TaskDetailsGrid::agentRows(const ZezuzozTask& task)
{
    if (!m_agentModelRows)
        m_agentModelRows = new AgentModelRows(m_state, task.id, this);
    const auto where = m_state.demo().sessionPlacement(task.id);
    m_agentModelRows->setHasSession(m_state.taskSource().isLive() ? task.worker.has_value() : where.session != nullptr);
    return m_agentModelRows;
}

QWidget* TaskDetailsGrid::tagsValue(const ZezuzozTask& task)
{
    QWidget* row = DetailsParts::line(this, 4);
    for (std::size_t i = 0; i < task.requires_.size(); ++i) {
        auto* chip = new DetailsParts::TagChip(task.requires_[i], row);
        chip->setObjectName(QStringLiteral("tag.%1").arg(i));
        DetailsParts::add(row, chip);
    }
    return row;
}

QWidget* TaskDetailsGrid::runsOnValue(const ZezuzozTask& task)
{
    switch (runsOnForm(task, runsOnFacts(task))) {
    case RunsOnForm::workerMachine: {
        const std::string machine = task.worker->machine;
        const std::string name = m_state.factory().machines().machineName(machine);
        return ThemedLabel::line(name, Theme::text, Theme::monospacedFont(12), this);
    }
    case RunsOnForm::liveLog:
        return DetailsParts::inTwoLines(ThemedLabel::line(*task.liveLog, Theme::State::awaitingApproval, Theme::font(12.5), this));
    case RunsOnForm::localMachine: {
        const auto where = m_state.demo().sessionPlacement(task.id);
        QWidget* row = DetailsParts::line(this, 6);
        DetailsParts::add(row, new SymbolView(DetailsParts::machineSymbol(where.machine->kind), Theme::text, 11, row));
        DetailsParts::add(row, ThemedLabel::line(where.machine->id, Theme::text, Theme::monospacedFont(12), row));
        DetailsParts::add(row, ThemedLabel::line(DetailsParts::sessionKindWord(where.session->kind), Theme::textMuted, Theme::font(12.5), row));
        if (std::holds_alternative<Machine::Offline>(where.machine->status)) {
            auto* offline = new SymbolView("wifi.slash"_symbol, Theme::State::cancelled, 10, row);
            offline->setObjectName(QStringLiteral("machine.offline"));
            DetailsParts::add(row, offline);
        }
        return row;
    }
    case RunsOnForm::queued:
        return ThemedLabel::line(tr("Queued for a slot").toStdString(), Theme::State::awaitingApproval, Theme::font(12.5), this);
    case RunsOnForm::none:
        break;
    }
    return new QWidget(this);
}

// The owner switches it from the chip; signed in, the switch is an edit sent to the factory.
QWidget* TaskDetailsGrid::slotsValue(const ZezuzozTask& task)
{
    return new ShareableChip(m_state, task.id, this);
}

QWidget* TaskDetailsGrid::changesValue(const ZezuzozTask& task)
{
    QWidget* row = DetailsParts::line(this, 6);
    auto* added = ThemedLabel::line(linesAddedText(*task.diff), Theme::State::merged, Theme::font(12.5), row);
    added->setObjectName(QStringLiteral("changes.added"));
    auto* removed = ThemedLabel::line(linesRemovedText(*task.diff), Theme::State::cancelled, Theme::font(12.5), row);
    removed->setObjectName(QStringLiteral("changes.removed"));
    DetailsParts::add(row, added);
    DetailsParts::add(row, removed);
    return row;
}
