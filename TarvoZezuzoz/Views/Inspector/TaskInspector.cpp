#include "TaskInspector.h"

#include "BriefPeek.h"
#include "TaskInspectorParts.h"

#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Review/ReviewRules.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/CommandPalette.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/InboxState.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/Views/Banners/SinceLastViewedBanner.h>
#include <TarvoZezuzoz/Views/Inspector/TaskTimeCard.h>
#include <TarvoZezuzoz/Views/Proofs/ProofMeter.h>
#include <TarvoZezuzoz/Views/Review/InspectorHandCallout.h>
#include <TarvoZezuzoz/Views/Shared/ReviewParts/VerdictPill.h>
#include <TarvoZezuzoz/Views/Steering/ChangeRequestList.h>
#include <TarvoZezuzoz/Views/Steering/LiveStrip.h>
#include <TarvoZezuzoz/Views/TaskParts/ApprovalBlocks.h>
#include <TarvoZezuzoz/Views/TaskParts/QuestionBlock.h>
#include <TarvoZezuzoz/Views/TaskParts/ReviewActions.h>
#include <TarvoZezuzoz/Views/TaskParts/TaskActionBar.h>
#include <TarvoZezuzoz/Views/TaskParts/TaskActionsMenu.h>
#include <TarvoZezuzoz/Views/TaskParts/TaskComposer.h>
#include <TarvoZezuzoz/Views/TaskParts/TaskOrigin.h>
#include <TarvoZezuzoz/Views/TaskParts/TaskOwnership.h>
#include <TarvoZezuzoz/Views/TaskParts/TaskPeeks.h>
#include <TarvoZezuzoz/Views/TaskParts/TaskSections.h>
#include <TarvoZezuzoz/Views/Risk/TaskRiskBadge.h>
#include <TarvoZezuzoz/Views/TaskParts/ViewerPill.h>

#include <QApplication>
#include <QFontDatabase>
#include <QHideEvent>
#include <QShowEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <tuple>

using namespace SymbolLiterals;
using InspectorRules::Block;

TaskInspector::TaskInspector(AppState& state, std::string taskID, QWidget* parent)
    : QWidget(parent), m_state(state), m_stateAlive(&state), m_taskID(std::move(taskID))
{
    setObjectName(QStringLiteral("TaskInspector"));
    if (const ZezuzozTask* task = m_state.taskSource().task(m_taskID))
        m_mode = InspectorRules::startsSteering(*task) ? ComposerMode::steer : ComposerMode::comment;
    m_stack = new QVBoxLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(0);
    connect(&m_state.taskSource().changes(), &ChangeStream::tasksChanged, this, [this](const ListChanges& changes) {
        if (changes.reset || std::ranges::count(changes.updated, m_taskID) || std::ranges::count(changes.added, m_taskID)
            || std::ranges::count(changes.removed, m_taskID))
            scheduleRefresh();
    });
    connect(&m_state.demo(), &DemoOrganisation::changed, this, &TaskInspector::scheduleRefresh);
    connect(&m_state, &AppState::lightboxChanged, this, &TaskInspector::updateEscape);
    connect(&m_state.palette(), &CommandPalette::changed, this, &TaskInspector::updateEscape);
    connect(qApp, &QApplication::focusChanged, this, &TaskInspector::updateEscape);
    placeComposer();
    refresh();
}

// Children going away move the keyboard focus; nothing may reach this half-destroyed view then.
TaskInspector::~TaskInspector()
{
    disconnect(qApp, nullptr, this, nullptr);
    if (m_composer)
        disconnect(m_composer, nullptr, this, nullptr);
    markSeenOnLeaving();
}

void TaskInspector::setMode(ComposerMode mode)
{
    if (m_composer)
        m_composer->setMode(mode);
    if (m_mode == mode)
        return;
    m_mode = mode;
    emit modeChanged(mode);
}

// The composer lives as long as the inspector, so its draft and focus survive the task's updates.
void TaskInspector::placeComposer()
{
    if (!m_state.taskSource().task(m_taskID))
        return;
    auto* holder = new QWidget(this);
    holder->setObjectName(QStringLiteral("inspector.composer"));
    auto* padding = new QVBoxLayout(holder);
    padding->setContentsMargins(16, 16, 16, 16);
    m_composer = new TaskComposer(m_state, m_taskID, holder);
    m_composer->setMode(m_mode);
    padding->addWidget(m_composer);
    m_stack->addWidget(holder);
    connect(m_composer, &TaskComposer::modeChanged, this, &TaskInspector::setMode);
    connect(m_composer, &TaskComposer::focusedChanged, this, &TaskInspector::updateEscape);
}

bool TaskInspector::escapeCloses() const
{
    const QWidget* focused = QApplication::focusWidget();
    const bool composerFocused = m_composer && (m_composer->isFocused() || (focused && m_composer->isAncestorOf(focused)));
    return InspectorRules::escapeCloses(composerFocused, m_state.lightbox().has_value(), m_state.palette().showPalette());
}

// A window minimised is not the panel leaving the screen, and neither is the hide of a panel made on
// its own as the floating layer takes it in: it was never before the person.
void TaskInspector::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous() && !isWindow())
        markSeenOnLeaving();
}

void TaskInspector::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        m_seenMarked = false;
}

// Leaving for this task's own full page is not leaving the task.
void TaskInspector::markSeenOnLeaving()
{
    if (m_seenMarked || !m_stateAlive || !m_stateAlive->taskSource().task(m_taskID))
        return;
    m_seenMarked = true;
    if (m_stateAlive->navigation().focusedTask() != std::optional(m_taskID))
        m_stateAlive->inbox().markSeen(m_taskID);
}

void TaskInspector::updateEscape()
{
    if (m_escape)
        m_escape->setEnabled(escapeCloses());
}

void TaskInspector::scheduleRefresh()
{
    m_refreshCall.schedule();
}

// The panel is built once: an update of the task changes in place the blocks whose data changed,
// so an open menu or dialog, a reply being typed, a choice made and the scroll position stay.
void TaskInspector::refresh()
{
    m_refreshCall.cancel();
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    setVisible(task != nullptr);
    if (!task) {
        // A task that went leaves nothing to act on.
        for (QWidget* part : {m_header, static_cast<QWidget*>(m_scroll), m_footer})
            KeyedWidgets::letGo(part);
        m_header = nullptr;
        m_scroll = nullptr;
        m_footer = nullptr;
        m_close = nullptr;
        m_escape = nullptr;
        m_viewerParts.reset();
        m_blockParts.reset();
        m_blocks.clear();
        return;
    }
    if (!m_header) {
        m_stack->insertWidget(0, header());
        m_stack->insertWidget(1, middle(), 1);
        m_stack->insertWidget(2, footer());
    }
    showViewer(*task);
    showBlocks(*task);
    updateEscape();
}

QWidget* TaskInspector::header()
{
    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("inspector.header"));
    m_header->setFixedHeight(46);
    auto* row = new QHBoxLayout(m_header);
    row->setContentsMargins(18, 0, 18, 0);
    row->setSpacing(8);
    QFont idFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    idFont.setPixelSize(12);
    auto* id = new ThemedLabel(QString::fromStdString(m_taskID), Theme::textMuted, idFont, m_header);
    id->setObjectName(QStringLiteral("inspector.id"));
    row->addWidget(id);
    auto* risk = new TaskRiskBadge(m_state, m_taskID, false, m_header);
    risk->setObjectName(QStringLiteral("inspector.risk"));
    row->addWidget(risk);
    m_viewerParts.emplace(*row, 2);
    row->addStretch(1);
    auto* expand = InspectorParts::iconButton("arrow.up.left.and.arrow.down.right"_symbol, 12, InspectorParts::openFullTooltip(), m_header);
    expand->setObjectName(QStringLiteral("inspector.expand"));
    connect(expand, &QToolButton::clicked, this, [this] { m_state.openFocus(m_taskID); });
    row->addWidget(expand);
    auto* actions = new TaskActionsMenu(m_state, m_taskID, 24, m_header);
    actions->setObjectName(QStringLiteral("inspector.actions"));
    row->addWidget(actions);
    m_close = InspectorParts::iconButton("xmark"_symbol, 12, tr("Close (Esc)"), m_header);
    m_close->setObjectName(QStringLiteral("inspector.close"));
    connect(m_close, &QToolButton::clicked, this, [this] { m_state.closeTaskPanel(); });
    m_escape = new QShortcut(QKeySequence(Qt::Key_Escape), m_close);
    m_escape->setContext(Qt::WindowShortcut);
    connect(m_escape, &QShortcut::activated, m_close, &QToolButton::click);
    row->addWidget(m_close);
    return m_header;
}

// The first viewer's pill, after the id, with a spacing before it.
void TaskInspector::showViewer(const ZezuzozTask& task)
{
    std::vector<std::string> keys;
    if (!task.viewers.empty())
        keys.push_back(m_viewerParts->versioned("viewer", task.viewers.front()));
    m_viewerParts->show(keys, [this, viewer = task.viewers.empty() ? Agent{} : task.viewers.front()](const std::string&) {
        auto* holder = new QWidget(m_header);
        auto* line = new QHBoxLayout(holder);
        line->setContentsMargins(4, 0, 0, 0);
        line->addWidget(new ViewerPill(viewer, holder));
        return holder;
    });
}

QWidget* TaskInspector::middle()
{
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("inspector.middle"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(m_scroll);
    content->setObjectName(QStringLiteral("inspector.content"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(18, 0, 18, 20);
    column->setSpacing(20);
    column->addStretch(1);
    m_blockParts.emplace(*column, 0);
    m_scroll->setWidget(content);
    return m_scroll;
}

void TaskInspector::showBlocks(const ZezuzozTask& task)
{
    const bool hasOpenRequests = !InspectorRules::openRequests(m_state.inbox().changeRequests(task)).empty();
    const bool hasComments = !InspectorRules::comments(task, m_state.demo().postedComments()).empty();
    const std::vector<Block> wanted = InspectorRules::blocks(task, hasOpenRequests, hasComments);
    std::vector<std::string> keys;
    std::map<std::string, Block> blockOf;
    for (const Block shown : wanted) {
        const std::string key = blockKey(shown, task);
        keys.push_back(key);
        blockOf.emplace(key, shown);
    }
    QWidget* content = m_scroll->widget();
    m_blockParts->show(keys, [&](const std::string& key) { return block(blockOf.at(key), task, content); });
    m_blocks.clear();
    for (const std::string& key : m_blockParts->keys())
        m_blocks.push_back(blockOf.at(key));
    if (auto* title = content->findChild<ThemedLabel*>(QStringLiteral("inspector.title")))
        title->setText(QString::fromStdString(task.title));
}

// A block that follows the task itself keeps its key; one built from what the task holds now is
// made again when that changes.
std::string TaskInspector::blockKey(Block block, const ZezuzozTask& task)
{
    KeyedWidgets& parts = *m_blockParts;
    switch (block) {
    case Block::title: return task.state == TaskState::backlog ? "title" : "title.actions";
    case Block::sinceLastViewed: return "sinceLastViewed";
    case Block::stepper: return parts.versioned("stepper", task.state);
    case Block::brief: return parts.versioned("brief", task.brief);
    case Block::summaries:
        return parts.versioned("summaries", std::make_tuple(InspectorRules::planTitle(task.state), task.plan.empty() ? std::string() : InspectorRules::planDetail(task),
                                                            task.doneWhen.empty() ? std::string() : InspectorRules::doneWhenDetail(task),
                                                            InspectorRules::showsProofMeter(task.state),
                                                            InspectorRules::reviewDetail(task), task.pr,
                                                            task.autoReview ? int(ReviewRules::shownVerdict(*task.autoReview)) : -1));
    case Block::changesRequested:
        return parts.versioned("changesRequested", std::make_tuple(InspectorRules::openRequests(m_state.inbox().changeRequests(task)), task.state,
                                                                   task.approvals.empty(), task.planVersion, task.agent));
    case Block::discussion: return parts.versioned("discussion", InspectorRules::comments(task, m_state.demo().postedComments()));
    case Block::timeCard: return "timeCard";
    case Block::question: return "question";
    case Block::approval: return "approval";
    case Block::backlog: return "backlog";
    case Block::reviewActions: return "reviewActions";
    case Block::liveStrip: return parts.versioned("liveStrip", std::make_tuple(task.liveLog, task.state, task.agent));
    case Block::handCallout: return "handCallout";
    }
    return {};
}

QWidget* TaskInspector::block(Block block, const ZezuzozTask& task, QWidget* parent)
{
    switch (block) {
    case Block::title: return titleBlock(task, parent);
    case Block::sinceLastViewed: return new SinceLastViewedBanner(m_state, m_taskID, true, parent);
    case Block::stepper: return new PipelineStepper(task.state, parent);
    case Block::brief: {
        auto* peek = new BriefPeek(&m_state, QString::fromStdString(task.brief), parent);
        connect(peek, &BriefPeek::openFull, this, [this] { m_state.openFocus(m_taskID); });
        return new TaskSection(tr("Brief"), peek, parent);
    }
    case Block::summaries: return summaries(task, parent);
    case Block::changesRequested: return changesRequested(task, parent);
    case Block::discussion: {
        auto* peek = new DiscussionPeek(m_state, InspectorRules::comments(task, m_state.demo().postedComments()), 2, parent);
        connect(peek, &DiscussionPeek::openFull, this, [this] { m_state.openFocus(m_taskID); });
        return peek;
    }
    case Block::timeCard: return new TaskTimeCard(m_state, m_taskID, parent);
    case Block::question: return new QuestionBlock(m_state, m_taskID, task.question.value_or(""), parent);
    case Block::approval: return decisionCard(new ApprovalBlock(m_state, m_taskID, parent));
    case Block::backlog: return decisionCard(new BacklogBlock(m_state, m_taskID, parent));
    case Block::reviewActions: {
        auto* actions = new ReviewActions(m_state, m_taskID, parent);
        connect(actions, &ReviewActions::requestChanges, this, &TaskInspector::requestChanges);
        return actions;
    }
    case Block::handCallout: return new InspectorHandCallout(m_state, m_taskID, parent);
    case Block::liveStrip: return new LiveStrip(task, parent);
    }
    return nullptr;
}

QWidget* TaskInspector::titleBlock(const ZezuzozTask& task, QWidget* parent)
{
    auto* holder = new QWidget(parent);
    holder->setObjectName(QStringLiteral("inspector.titleBlock"));
    auto* stack = new QVBoxLayout(holder);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(10);
    auto* title = ThemedLabel::wrapped(QString::fromStdString(task.title), Theme::text, Theme::font(17, QFont::DemiBold), holder, QStringLiteral("inspector.title"));
    stack->addWidget(title);
    stack->addWidget(new TaskOwnership(m_state, m_taskID, 18, holder));
    stack->addWidget(new TaskOrigin(m_state, m_taskID, holder));
    if (task.state != TaskState::backlog)
        stack->addWidget(new TaskActionBar(m_state, m_taskID, holder));
    return holder;
}

QWidget* TaskInspector::summaries(const ZezuzozTask& task, QWidget* parent)
{
    auto* group = new PeekGroup(parent);
    group->setObjectName(QStringLiteral("inspector.summaries"));
    const auto leadsToFullPage = [this](PeekRow* row) {
        connect(row, &PeekRow::activated, this, [this] { m_state.openFocus(m_taskID); });
        return row;
    };
    if (!task.plan.empty())
        group->addRow(leadsToFullPage(new PeekRow("list.number"_symbol, QString::fromStdString(InspectorRules::planTitle(task.state)),
                                                  QString::fromStdString(InspectorRules::planDetail(task)))));
    if (!task.doneWhen.empty())
        group->addRow(leadsToFullPage(new PeekRow("checkmark.seal"_symbol, tr("Done when"), QString::fromStdString(InspectorRules::doneWhenDetail(task)),
                                                  InspectorRules::showsProofMeter(task.state) ? new ProofMeter(task.doneWhen) : nullptr)));
    if (const std::optional<std::string> review = InspectorRules::reviewDetail(task))
        group->addRow(leadsToFullPage(new PeekRow("eye"_symbol, tr("Review"), QString::fromStdString(*review),
                                                  new ReviewParts::VerdictPill(ReviewRules::shownVerdict(*task.autoReview)))));
    if (task.pr) {
        auto* pr = new PullRequestRow(*task.pr);
        connect(pr, &PullRequestRow::openFull, this, [this] { m_state.openFocus(m_taskID); });
        connect(pr, &PullRequestRow::pageRequested, this, [this](const QUrl& page) { m_state.operations().openInBrowser(page); });
        group->addRow(pr);
    }
    return group;
}

// The open change requests, oldest first, each with who asked and where it stands.
QWidget* TaskInspector::changesRequested(const ZezuzozTask& task, QWidget* parent)
{
    auto* list = new ChangeRequestList(task, InspectorRules::openRequests(m_state.inbox().changeRequests(task)), m_state.taskSource().me());
    list->setObjectName(QStringLiteral("inspector.changeRequests"));
    return new TaskSection(tr("Changes requested"), list, parent);
}

QWidget* TaskInspector::footer()
{
    m_footer = new InspectorParts::FooterRow([this] { m_state.openFocus(m_taskID); }, this);
    return m_footer;
}

QWidget* TaskInspector::decisionCard(PlanDecisionCard* card)
{
    connect(card, &PlanDecisionCard::requestChanges, this, &TaskInspector::requestChanges);
    return card;
}

// Asking for changes is steering: the composer takes the keyboard in steering mode.
void TaskInspector::requestChanges()
{
    setMode(ComposerMode::steer);
    if (m_composer)
        m_composer->setFocused(true);
}
