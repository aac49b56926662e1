#include "TaskDecisionCards.h"

#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/TaskParts/TaskInfoCardsSupport.h>

#include <TarvoZezuzoz/Components/CardFrame.h>
#include <TarvoZezuzoz/Components/SectionLabel.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Views/Proofs/ProofMeter.h>
#include <TarvoZezuzoz/Views/PullRequests/ChecksBadge.h>
#include <TarvoZezuzoz/Views/PullRequests/PullRequestCard.h>
#include <TarvoZezuzoz/Views/Review/PermissionPromptCard.h>
#include <TarvoZezuzoz/Views/TaskParts/ApprovalBlocks.h>
// The merge area keeps a guarded pointer to its sheet, which needs the sheet whole.
#include <TarvoZezuzoz/Views/TaskParts/RequestReviewSheet.h>
#include <TarvoZezuzoz/Views/TaskParts/ReviewActions.h>

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace DecisionParts {

constexpr std::array allDecisionCards{DecisionCard::waitingAgent, DecisionCard::planApproval, DecisionCard::backlog,
                                      DecisionCard::readyToMerge, DecisionCard::pullRequest};

QString identity(DecisionCard which)
{
    switch (which) {
    case DecisionCard::waitingAgent: return QStringLiteral("waiting");
    case DecisionCard::planApproval: return QStringLiteral("approval");
    case DecisionCard::backlog: return QStringLiteral("backlog");
    case DecisionCard::readyToMerge: return QStringLiteral("merge");
    case DecisionCard::pullRequest: return QStringLiteral("pullRequest");
    }
    return {};
}

QWidget* column(int spacing)
{
    auto* box = new QWidget;
    auto* stack = new QVBoxLayout(box);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(spacing);
    return box;
}

QHBoxLayout* line(int spacing)
{
    auto* box = new QHBoxLayout;
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(spacing);
    return box;
}

QLayout* checksRow(const PullRequest& pr, QWidget* parent)
{
    QHBoxLayout* row = line(6);
    row->addWidget(new ChecksBadge(pr.checks, Theme::textMuted, parent));
    auto* headline = ThemedLabel::line(checksHeadline(pr.checks), Theme::textMuted, Theme::font(11.5), parent);
    headline->setObjectName(QStringLiteral("checks.headline"));
    row->addWidget(headline);
    row->addStretch(1);
    return row;
}

} // namespace DecisionParts

TaskDecisionCards::TaskDecisionCards(AppState& state, std::string taskID, QWidget* parent)
    : QWidget(parent), m_state(state), m_taskID(std::move(taskID))
{
    setObjectName(QStringLiteral("TaskDecisionCards"));
    m_stack = new QVBoxLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(14);
    m_refreshLater = TaskCardsSupport::coalesced(this, [this] { refresh(); });
    TaskCardsSupport::followTask(m_state, m_taskID, this, m_refreshLater);
    refresh();
}

void TaskDecisionCards::setWaiting(std::optional<Wire::Activity> waiting)
{
    if (waiting == m_waiting)
        return;
    m_waiting = std::move(waiting);
    // Later, not now: the page may set it while a button of the card it replaces is still clicked.
    m_refreshLater();
}

QWidget* TaskDecisionCards::cardWidget(DecisionCard which) const
{
    return std::ranges::find(m_shown, which) != m_shown.end() ? m_frames.at(which) : nullptr;
}

void TaskDecisionCards::refresh()
{
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    TaskCardsSupport::showWhileTaskExists(*this, task != nullptr);
    const std::optional<WaitingAgent> waiting
        = m_waiting ? std::optional(WaitingAgent{.asksPermission = m_waiting->permission().has_value()}) : std::nullopt;
    m_shown = task ? decisionCards(*task, waiting) : std::vector<DecisionCard>{};
    // A new activity starts its card afresh, and so does a prompt found answered since.
    if (m_frames.contains(DecisionCard::waitingAgent) && (!m_waiting || m_waitingAt != m_waiting->at || m_waitingAsks != waiting->asksPermission)) {
        delete m_frames[DecisionCard::waitingAgent];
        m_frames.erase(DecisionCard::waitingAgent);
        m_contents.erase(DecisionCard::waitingAgent);
    }
    for (const DecisionCard which : DecisionParts::allDecisionCards) {
        if (std::ranges::find(m_shown, which) != m_shown.end())
            card(which, *task)->show();
        else if (m_frames.contains(which))
            m_frames[which]->hide();
    }
}

QWidget* TaskDecisionCards::card(DecisionCard which, const ZezuzozTask& task)
{
    if (!m_frames.contains(which)) {
        const auto position = std::ranges::count_if(m_frames, [&](const auto& made) { return made.first < which; });
        QWidget* frame = makeCard(which, task);
        frame->setObjectName(QStringLiteral("card.") + DecisionParts::identity(which));
        m_frames[which] = frame;
        m_stack->insertWidget(int(position), frame);
    }
    if (m_contents.contains(which))
        fillCard(which, m_contents[which], task);
    return m_frames[which];
}

QWidget* TaskDecisionCards::makeCard(DecisionCard which, const ZezuzozTask& task)
{
    switch (which) {
    case DecisionCard::waitingAgent:
        m_waitingAt = m_waiting->at;
        m_waitingAsks = m_waiting->permission().has_value();
        return waitingCard(task);
    case DecisionCard::planApproval: {
        // Made inside its holder, so that showing itself never makes it a window of its own.
        QWidget* holder = DecisionParts::column(0);
        auto* block = new ApprovalBlock(m_state, m_taskID, holder);
        holder->layout()->addWidget(block);
        connect(block, &PlanDecisionCard::requestChanges, this, &TaskDecisionCards::requestChanges);
        return new TaskCardsSupport::CardFrame(holder, this);
    }
    case DecisionCard::backlog: {
        // Made inside its holder, so that showing itself never makes it a window of its own.
        QWidget* holder = DecisionParts::column(0);
        auto* block = new BacklogBlock(m_state, m_taskID, holder);
        holder->layout()->addWidget(block);
        connect(block, &PlanDecisionCard::requestChanges, this, &TaskDecisionCards::requestChanges);
        return new TaskCardsSupport::CardFrame(holder, this);
    }
    case DecisionCard::readyToMerge: return mergeCard();
    case DecisionCard::pullRequest: {
        // Made inside its holder, so that showing itself never makes it a window of its own.
        QWidget* holder = DecisionParts::column(0);
        holder->layout()->addWidget(new PullRequestCard(m_state, m_taskID, holder));
        return new TaskCardsSupport::CardFrame(holder, this);
    }
    }
    m_contents[which] = DecisionParts::column(12);
    return new TaskCardsSupport::CardFrame(m_contents[which], this);
}

// The merge card: its summary (title, proofs, checks) drawn again from the task above the merge
// area, which follows the task by itself.
QWidget* TaskDecisionCards::mergeCard()
{
    auto* card = DecisionParts::column(12);
    m_contents[DecisionCard::readyToMerge] = DecisionParts::column(12);
    card->layout()->addWidget(m_contents[DecisionCard::readyToMerge]);
    auto* actions = new ReviewActions(m_state, m_taskID, card);
    connect(actions, &ReviewActions::requestChanges, this, &TaskDecisionCards::requestChanges);
    card->layout()->addWidget(actions);
    return new TaskCardsSupport::CardFrame(card, this);
}

void TaskDecisionCards::fillCard(DecisionCard which, QWidget* content, const ZezuzozTask& task)
{
    auto* column = static_cast<QVBoxLayout*>(content->layout());
    TaskCardsSupport::clearLayout(column);
    if (which != DecisionCard::readyToMerge)
        return;
    QHBoxLayout* heading = DecisionParts::line(8);
    heading->addWidget(new SectionLabel(tr("Ready to merge?"), content));
    heading->addStretch(1);
    heading->addWidget(new ProofMeter(task.doneWhen, content));
    column->addLayout(heading);
    if (task.pr)
        column->addLayout(DecisionParts::checksRow(*task.pr, content));
}

// The waiting agent's card answers its permission prompt from the page; a new activity makes it anew.
QWidget* TaskDecisionCards::waitingCard(const ZezuzozTask& task)
{
    const std::string role = task.worker ? task.worker->role : std::string("agent");
    auto* card = new PermissionPromptCard(m_state, m_taskID, role, *m_waiting, this);
    connect(card, &PermissionPromptCard::openSession, this, &TaskDecisionCards::openSession);
    return card;
}
