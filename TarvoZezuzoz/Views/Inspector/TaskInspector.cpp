#include "TaskInspector.h"

#include "BriefPeek.h"
#include "TaskInspectorParts.h"

#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Views/Banners/SinceLastViewedBanner.h>
#include <TarvoZezuzoz/Views/TaskParts/TaskOrigin.h>
#include <TarvoZezuzoz/Views/TaskParts/ViewerPill.h>

#include <QApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace SymbolLiterals;
using InspectorRules::Block;

TaskInspector::TaskInspector(AppState& state, std::string taskID, QWidget* parent)
    : QWidget(parent), m_state(state), m_stateAlive(&state), m_taskID(std::move(taskID))
{
    setObjectName(QStringLiteral("TaskInspector"));
    if (const ZezuzozTask* task = m_state.task(m_taskID))
        m_steering = InspectorRules::startsSteering(*task);
    m_stack = new QVBoxLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(0);
    connect(&m_state.changes(), &ChangeStream::tasksChanged, this, [this](const ListChanges& changes) {
        if (changes.reset || std::ranges::count(changes.updated, m_taskID) || std::ranges::count(changes.added, m_taskID)
            || std::ranges::count(changes.removed, m_taskID))
            scheduleRefresh();
    });
    connect(&m_state, &AppState::demoChanged, this, &TaskInspector::scheduleRefresh);
    connect(&m_state, &AppState::lightboxChanged, this, &TaskInspector::updateEscape);
    connect(&m_state, &AppState::paletteChanged, this, &TaskInspector::updateEscape);
    connect(qApp, &QApplication::focusChanged, this, &TaskInspector::updateEscape);
    refresh();
}

TaskInspector::~TaskInspector()
{
    markSeenOnLeaving();
}

void TaskInspector::setSteering(bool steering)
{
    if (m_steering == steering)
        return;
    m_steering = steering;
    emit steeringChanged(steering);
}

bool TaskInspector::escapeCloses() const
{
    const QWidget* focused = QApplication::focusWidget();
    const bool composerFocused = m_composer && focused && m_composer->isAncestorOf(focused);
    return InspectorRules::escapeCloses(composerFocused, m_state.lightbox().has_value(), m_state.showPalette());
}

void TaskInspector::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_state.task(m_taskID))
        markSeenOnLeaving();
}

// Leaving for this task's own full page is not leaving the task.
void TaskInspector::markSeenOnLeaving()
{
    if (m_seenMarked || !m_stateAlive || !m_stateAlive->task(m_taskID))
        return;
    m_seenMarked = true;
    if (m_stateAlive->focusedTask() != std::optional(m_taskID))
        m_stateAlive->markSeen(m_taskID);
}

void TaskInspector::updateEscape()
{
    if (m_escape)
        m_escape->setEnabled(escapeCloses());
}

void TaskInspector::scheduleRefresh()
{
    if (m_refreshDue)
        return;
    m_refreshDue = true;
    QTimer::singleShot(0, this, &TaskInspector::refresh);
}

void TaskInspector::refresh()
{
    m_refreshDue = false;
    const ZezuzozTask* task = m_state.task(m_taskID);
    setVisible(task != nullptr);
    for (QWidget* part : {m_header, static_cast<QWidget*>(m_scroll), m_footer})
        delete part;
    m_header = nullptr;
    m_scroll = nullptr;
    m_footer = nullptr;
    m_close = nullptr;
    m_escape = nullptr;
    m_blocks.clear();
    if (!task)
        return;
    m_stack->insertWidget(0, header(*task));
    m_stack->insertWidget(1, middle(*task), 1);
    m_stack->insertWidget(2, footer());
    updateEscape();
}

QWidget* TaskInspector::header(const ZezuzozTask& task)
{
    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("inspector.header"));
    m_header->setFixedHeight(46);
    auto* row = new QHBoxLayout(m_header);
    row->setContentsMargins(18, 0, 18, 0);
    row->setSpacing(8);
    QFont idFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    idFont.setPixelSize(12);
    auto* id = new ThemedLabel(QString::fromStdString(task.id), Theme::textMuted, idFont, m_header);
    id->setObjectName(QStringLiteral("inspector.id"));
    row->addWidget(id);
    if (!task.viewers.empty()) {
        auto* pill = new ViewerPill(task.viewers.front(), m_header);
        row->addWidget(pill);
    }
    row->addStretch(1);
    auto* expand = InspectorParts::iconButton("arrow.up.left.and.arrow.down.right"_symbol, 12, InspectorParts::openFullTooltip(), m_header);
    expand->setObjectName(QStringLiteral("inspector.expand"));
    connect(expand, &QToolButton::clicked, this, [this] { m_state.openFocus(m_taskID); });
    row->addWidget(expand);
    m_close = InspectorParts::iconButton("xmark"_symbol, 12, tr("Close (Esc)"), m_header);
    m_close->setObjectName(QStringLiteral("inspector.close"));
    connect(m_close, &QToolButton::clicked, this, [this] { m_state.closeTaskPanel(); });
    m_escape = new QShortcut(QKeySequence(Qt::Key_Escape), m_close);
    m_escape->setContext(Qt::WindowShortcut);
    connect(m_escape, &QShortcut::activated, m_close, &QToolButton::click);
    row->addWidget(m_close);
    return m_header;
}

QWidget* TaskInspector::middle(const ZezuzozTask& task)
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
    const bool hasOpenRequests = !InspectorRules::openRequests(m_state.changeRequests(task)).empty();
    const bool hasComments = !InspectorRules::comments(task, m_state.postedComments()).empty();
    m_blocks = InspectorRules::blocks(task, hasOpenRequests, hasComments);
    std::vector<Block> placed;
    for (const Block shown : m_blocks)
        if (QWidget* widget = block(shown, task, content)) {
            column->addWidget(widget);
            placed.push_back(shown);
        }
    m_blocks = std::move(placed);
    column->addStretch(1);
    m_scroll->setWidget(content);
    return m_scroll;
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
        return InspectorParts::titledSection(tr("Brief"), peek, parent);
    }
    case Block::summaries: return summaries(task, parent);
    case Block::timeCard:
    case Block::liveStrip:
    case Block::question:
    case Block::handCallout:
    case Block::approval:
    case Block::backlog:
    case Block::reviewActions:
    case Block::changesRequested:
    case Block::discussion: break;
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
    auto* title = new ThemedLabel(QString::fromStdString(task.title), Theme::text, Theme::font(17, QFont::DemiBold), holder);
    title->setObjectName(QStringLiteral("inspector.title"));
    title->setWordWrap(true);
    stack->addWidget(title);
    stack->addWidget(new TaskOrigin(m_state, m_taskID, holder));
    return holder;
}

QWidget* TaskInspector::summaries(const ZezuzozTask& task, QWidget* parent)
{
    auto* group = new InspectorParts::SummaryGroup(parent);
    const auto openFull = [this] { m_state.openFocus(m_taskID); };
    if (!task.plan.empty())
        group->addRow("list.number"_symbol, QString::fromStdString(InspectorRules::planTitle(task.state)),
                      QString::fromStdString(InspectorRules::planDetail(task)), openFull);
    if (!task.doneWhen.empty())
        group->addRow("checkmark.seal"_symbol, tr("Done when"), QString::fromStdString(InspectorRules::doneWhenDetail(task)), openFull);
    if (const std::optional<std::string> review = InspectorRules::reviewDetail(task))
        group->addRow("eye"_symbol, tr("Review"), QString::fromStdString(*review), openFull);
    if (task.pr) {
        const bool opensPage = InspectorRules::opensPullRequestPage(*task.pr);
        group->addRow("arrow.triangle.pull"_symbol, tr("Pull request"), QString::fromStdString(InspectorRules::pullRequestDetail(*task.pr)),
                      [this, opensPage] { opensPage ? m_state.openPullRequest(m_taskID) : m_state.openFocus(m_taskID); });
    }
    return group;
}

QWidget* TaskInspector::footer()
{
    m_footer = new InspectorParts::FooterRow([this] { m_state.openFocus(m_taskID); }, this);
    return m_footer;
}

void TaskInspector::requestChanges()
{
    setSteering(true);
    if (m_composer)
        m_composer->setFocus();
}
