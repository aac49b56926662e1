#include "TaskFocusView.h"

#include "TaskPageHeader.h"
#include "TaskPageSections.h"
#include "TaskPageTabBar.h"

#include <TarvoZezuzoz/Components/CapsuleBadge.h>
#include <TarvoZezuzoz/Components/EmptyState.h>
#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/Components/Layout/BareBoxes.h>
#include <TarvoZezuzoz/Components/RoundedDropShadow.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Diff/SampleDiffs.h>
#include <TarvoZezuzoz/Models/Sessions/SessionScript.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/InboxState.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/State/Sheets.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/WindowLayout.h>
#include <TarvoZezuzoz/Views/Diff/DiffView.h>
#include <TarvoZezuzoz/Views/Proofs/DoneWhenSection.h>
#include <TarvoZezuzoz/Views/Sessions/ScriptedSessionPane.h>
#include <TarvoZezuzoz/Views/Sessions/TaskLiveTerminal.h>
#include <TarvoZezuzoz/Views/TaskPage/StageTrack.h>
#include <TarvoZezuzoz/Views/TaskPage/TaskDecisionCards.h>
#include <TarvoZezuzoz/Views/TaskPage/TaskInfoCards.h>
#include <TarvoZezuzoz/Views/TaskParts/TaskComposer.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

using namespace SymbolLiterals;

namespace {

// Centres a block of at most `width` in whatever width it is given.
QWidget* pageCentred(QWidget* block, int width, QWidget* parent)
{
    auto* frame = new QWidget(parent);
    auto* line = new QHBoxLayout(frame);
    line->setContentsMargins(0, 0, 0, 0);
    block->setParent(frame);
    block->setMaximumWidth(width);
    line->addStretch(0);
    line->addWidget(block, 1);
    line->addStretch(0);
    return frame;
}

// A column of the scrolled page grows and shrinks at its bottom as the parts in it come and go. Qt
// paints a resized widget whole; marked static, a column paints only what its new height uncovers,
// and each part that moves or resizes in it paints itself. Unmarked, each slice of a long list's
// rows repainted every part of the page on screen.
QWidget* growingAtItsBottom(QWidget* column)
{
    column->setAttribute(Qt::WA_StaticContents);
    return column;
}

// The scrolled page keeps the vertical scroll bar's room at its side while the bar is hidden, so the
// bar coming as a long page grows leaves every part where it was. The centred page moved by half
// the bar's width, a jump a person saw, and every part on screen was painted again in that turn.
// The scroll area shows its bar before it narrows the page: the room goes in the same turn, and the
// page, narrower by the room it no longer keeps, lays its parts out where they already are.
class ScrollBarRoom final : public QObject {
public:
    ScrollBarRoom(QScrollArea& scroll, QWidget& page) : QObject(&page), m_scroll(scroll), m_page(*page.layout())
    {
        m_scroll.verticalScrollBar()->installEventFilter(this);
        follow();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
            follow();
        return false;
    }

private:
    void follow()
    {
        const QScrollBar* bar = m_scroll.verticalScrollBar();
        m_page.setContentsMargins(0, 0, bar->isVisibleTo(&m_scroll) ? 0 : bar->sizeHint().width(), 0);
    }

    QScrollArea& m_scroll;
    QLayout& m_page;
};

} // namespace

TaskFocusView::TaskFocusView(AppState& state, std::string taskID, QWidget* parent)
    : QWidget(parent), m_state(state), m_stateAlive(&state), m_taskID(std::move(taskID)), m_tab(TaskPageLayout::firstTab(state.appDefaults().string("tab")))
{
    if (const ZezuzozTask* shown = task())
        m_mode = TaskComposerRules::isSteerable(*shown) ? ComposerMode::steer : ComposerMode::comment;
    setObjectName(QStringLiteral("TaskFocusView"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    connect(&m_state.taskSource().changes(), &ChangeStream::tasksChanged, this, &TaskFocusView::scheduleRefresh);
    connect(&m_state.taskSource(), &TaskSource::tasksChanged, this, &TaskFocusView::scheduleRefresh);
    connect(&m_state.preferences(), &Preferences::changed, this, &TaskFocusView::scheduleRefresh);
    connect(&m_state.windowLayout(), &WindowLayout::changed, this, &TaskFocusView::scheduleRefresh);
    connect(&m_state.navigation(), &Navigation::foldsChanged, this, &TaskFocusView::scheduleRefresh);
    for (auto signal : {&DemoOrganisation::machinesChanged, &DemoOrganisation::sessionsChanged, &DemoOrganisation::changed})
        connect(&m_state.demo(), signal, this, &TaskFocusView::scheduleRefresh);
    // The task's changes and its worker's machine come from the client of the moment.
    for (const auto signal : {&ZezuzozRecords::taskChangesChanged, &ZezuzozRecords::machinesChanged,
             &ZezuzozRecords::sessionPromptsChanged})
        connect(&m_state.factory(), signal, this, &TaskFocusView::scheduleRefresh);
    connect(&m_state.script(), &ScriptPlayer::posted, this, [this](const QString& name, const QVariant& object, const QVariantMap&) { answerDemo(name, object); });
    loadChanges();
    build();
}

// A page that goes away while shown leaves the screen too.
TaskFocusView::~TaskFocusView()
{
    if (m_stateAlive && isVisible())
        markSeen();
}

const ZezuzozTask* TaskFocusView::task() const
{
    return m_state.taskSource().task(m_taskID);
}

bool TaskFocusView::signedIn() const
{
    return m_state.factory().isSignedIn();
}

void TaskFocusView::setTab(Tab tab)
{
    if (tab == m_tab)
        return;
    m_tab = tab;
    emit tabChanged(tab);
    refresh();
}

std::vector<Comment> TaskFocusView::comments() const
{
    const ZezuzozTask* shown = task();
    if (!shown)
        return {};
    std::vector<Comment> all = shown->comments;
    if (const auto posted = m_state.demo().postedComments().find(m_taskID); posted != m_state.demo().postedComments().end())
        all.insert(all.end(), posted->second.begin(), posted->second.end());
    return all;
}

const TaskChanges* TaskFocusView::currentChanges() const
{
    const ZezuzozTask* shown = task();
    if (!shown || !signedIn() || !shown->diffKey)
        return nullptr;
    const auto& all = m_state.factory().taskChanges();
    const auto entry = all.find(m_taskID);
    return entry == all.end() ? nullptr : &entry->second;
}

// Signed in, the client's own list, shared rather than copied.
DiffFileList TaskFocusView::diffFiles() const
{
    if (!signedIn())
        return std::make_shared<const std::vector<DiffFile>>(ZezuzozData::sampleFiles(m_taskID));
    return diffLoaded() ? currentChanges()->files : std::make_shared<const std::vector<DiffFile>>();
}

bool TaskFocusView::diffLoaded() const
{
    if (!signedIn())
        return !ZezuzozData::sampleFiles(m_taskID).empty();
    const TaskChanges* changes = currentChanges();
    return changes && changes->diffKey == *task()->diffKey && changes->diff == ChangesLoad::loaded;
}

int TaskFocusView::commitCount() const
{
    if (!signedIn())
        return int(ZezuzozData::commits(m_taskID, m_state.clock().wallNow()).size());
    const TaskChanges* changes = currentChanges();
    if (!changes || changes->commitsKey != *task()->diffKey || changes->commits != ChangesLoad::loaded)
        return 0;
    return int(changes->commitList.size());
}

bool TaskFocusView::changesFailed() const
{
    const TaskChanges* changes = currentChanges();
    return changes && changes->diffKey == *task()->diffKey && changes->diff == ChangesLoad::failed;
}

// The diff first, then the commits of the same change set, one after the other; a new change set
// starts over. Each is asked for once per change set while the page lives, so a failed load is not
// retried on every refresh; a new page asks again.
void TaskFocusView::loadChanges()
{
    const ZezuzozTask* shown = task();
    if (!shown || !shown->diffKey || !signedIn())
        return;
    ZezuzozRecords& client = m_state.factory();
    const std::string& key = *shown->diffKey;
    if (m_diffAskedFor != key) {
        m_diffAskedFor = key;
        client.loadDiff(m_taskID, key);
    }
    const TaskChanges* changes = currentChanges();
    if (m_commitsAskedFor != key && changes && changes->diffKey == key && changes->diff != ChangesLoad::loading) {
        m_commitsAskedFor = key;
        client.loadCommits(m_taskID, key);
    }
}

bool TaskFocusView::hasSession() const
{
    const ZezuzozTask* shown = task();
    if (!shown)
        return false;
    if (signedIn())
        return shown->worker.has_value();
    const SessionScript::Placement where = m_state.demo().sessionPlacement(m_taskID);
    return where.machine && where.session;
}

bool TaskFocusView::compact() const
{
    return TaskPageLayout::isCompact(m_state.windowLayout().windowWidth(), m_state.windowLayout().sidebarSpace());
}

std::optional<Wire::Activity> TaskFocusView::waiting() const
{
    const ZezuzozTask* shown = task();
    if (!signedIn() || !shown || !shown->worker)
        return std::nullopt;
    std::optional<Wire::Activity> activity =
        Wire::Machine::activity(shown->worker->machine, shown->worker->session, m_state.factory().feed().machines());
    if (!activity || activity->state != Wire::AgentState::waiting)
        return std::nullopt;
    // A prompt the session's events show answered leaves nothing to answer here, whatever question
    // the activity still carries.
    if (activity->permission() && m_state.factory().promptResolved(shown->worker->session))
        activity->question.reset();
    return activity;
}

TaskFocusView::Form TaskFocusView::currentForm() const
{
    return TaskPageLayout::form(m_tab, hasSession(), compact());
}

void TaskFocusView::scheduleRefresh()
{
    m_refreshCall.schedule();
}

void TaskFocusView::refresh()
{
    loadChanges();
    const bool known = task() != nullptr;
    const bool layoutMoved = currentForm() != m_form || compact() != m_builtCompact;
    if (known != m_knownTask || layoutMoved || (m_form == Form::document && m_tab == Tab::diff) != bool(findChild<QWidget*>(QStringLiteral("taskPage.compactChanges")))) {
        build();
        return;
    }
    if (m_header)
        m_header->refresh();
    bindTitleRow();
    if (m_tabBar)
        m_tabBar->refresh();
    if (m_mainColumn)
        m_mainColumn->refresh();
    if (m_decisionCards)
        m_decisionCards->setWaiting(waiting());
}

void TaskFocusView::build()
{
    if (m_built)
        markSeen();
    m_built = true;
    const Form before = m_form;
    m_knownTask = task() != nullptr;
    m_form = currentForm();
    m_builtCompact = compact();
    m_header = nullptr;
    m_rowTitle = nullptr;
    m_rowState = nullptr;
    m_tabBar = nullptr;
    m_mainColumn = nullptr;
    m_scroll = nullptr;
    m_decisionCards = nullptr;
    m_infoCards = nullptr;
    m_composer = nullptr;
    // Later, not now: the tab bar whose click led here stands in the old body.
    KeyedWidgets::letGo(m_body);
    if (!m_knownTask)
        m_body = notFound();
    else if (m_form == Form::session)
        m_body = sessionLayout();
    else if (m_form == Form::changes)
        m_body = diffLayout();
    else
        m_body = documentLayout();
    layout()->addWidget(m_body);
    if (before != m_form)
        emit formChanged(m_form);
}

QWidget* TaskFocusView::notFound()
{
    const QString shownId = QString::fromStdString(m_taskID);
    QString detail = tr("No task has the id ") + shownId;
    detail += signedIn() ? tr(" yet. Asking the factory…") : QStringLiteral(".");
    auto* view = new EmptyStateView(EmptyState{tr("Task not found"), "exclamationmark.triangle.fill"_symbol, detail, std::nullopt, std::nullopt}, this);
    view->setObjectName(QStringLiteral("taskPage.notFound"));
    return view;
}

QWidget* TaskFocusView::titleRow()
{
    const ZezuzozTask& shown = *task();
    auto* box = new QWidget;
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    line->addWidget(new ThemedLabel(QString::fromStdString(shown.id), Theme::textMuted, Theme::monospacedFont(12.5), box));
    m_rowTitle = ThemedLabel::elided(QString(), Theme::text, Theme::font(18, QFont::DemiBold), box, QStringLiteral("taskPage.rowTitle"));
    line->addWidget(m_rowTitle);
    m_rowState = new StateBadge(shown.state, box);
    m_rowState->setObjectName(QStringLiteral("taskPage.rowState"));
    line->addWidget(m_rowState);
    // The badge follows the title; the room left over goes after them.
    line->addStretch(1);
    bindTitleRow();
    return box;
}

void TaskFocusView::bindTitleRow()
{
    const ZezuzozTask* shown = task();
    if (!shown || !m_rowTitle)
        return;
    const QString title = QString::fromStdString(shown->title);
    if (m_rowTitle->text() != title)
        m_rowTitle->setText(title);
    const CapsuleStyle state = stateBadgeStyle(shown->state);
    if (m_rowState->style().text != state.text)
        m_rowState->setStyle(state);
}

QWidget* TaskFocusView::pageLayout(QWidget* content)
{
    auto* frame = new QWidget;
    auto* stack = bareColumn(frame, 18);
    const int side = compact() ? 24 : 40;
    stack->setContentsMargins(side, 22, side, 20);
    stack->addWidget(titleRow());
    m_tabBar = new TaskPageTabBar(*this, frame);
    stack->addWidget(m_tabBar);
    content->setParent(frame);
    stack->addWidget(content, 1);
    return frame;
}

QWidget* TaskFocusView::sessionLayout()
{
    QWidget* terminal = nullptr;
    if (signedIn()) {
        terminal = new TaskLiveTerminal(m_state, m_taskID, *task()->worker);
    } else {
        terminal = new ScriptedSessionPane(m_state, m_taskID);
    }
    terminal->setObjectName(QStringLiteral("taskPage.session"));
    QWidget* frame = pageLayout(terminal);
    frame->setObjectName(QStringLiteral("taskPage.sessionLayout"));
    return pageCentred(frame, pageWidth, this);
}

QWidget* TaskFocusView::changesView()
{
    auto* view = new DiffView(m_state, m_taskID);
    view->setObjectName(QStringLiteral("taskPage.changes"));
    return view;
}

QWidget* TaskFocusView::diffLayout()
{
    QWidget* frame = pageLayout(changesView());
    frame->setObjectName(QStringLiteral("taskPage.diffLayout"));
    frame->setParent(this);
    return frame;
}

QWidget* TaskFocusView::rail()
{
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("taskPage.rail"));
    column->setFixedWidth(railWidth);
    auto* stack = bareColumn(column, 24);
    stack->addWidget(decisionCards(column));
    m_infoCards = new TaskInfoCards(m_state, m_taskID, column);
    stack->addWidget(m_infoCards);
    stack->addStretch(1);
    return column;
}

QWidget* TaskFocusView::decisionCards(QWidget* parent)
{
    m_decisionCards = new TaskDecisionCards(m_state, m_taskID, parent);
    m_decisionCards->setWaiting(waiting());
    connect(m_decisionCards, &TaskDecisionCards::requestChanges, this, [this] {
        m_mode = ComposerMode::steer;
        if (m_composer) {
            m_composer->setMode(ComposerMode::steer);
            m_composer->setFocused(true);
        }
    });
    connect(m_decisionCards, &TaskDecisionCards::openSession, this, [this] { setTab(Tab::session); });
    return m_decisionCards;
}

QWidget* TaskFocusView::documentBody()
{
    auto* box = growingAtItsBottom(new QWidget);
    if (compact()) {
        auto* stack = bareColumn(box, 28);
        box->setMaximumWidth(mainWidth);
        stack->addWidget(decisionCards(box));
        if (m_tab == Tab::diff) {
            QWidget* changes = changesView();
            changes->setObjectName(QStringLiteral("taskPage.compactChanges"));
            changes->setFixedHeight(compactDiffHeight);
            stack->addWidget(changes);
        } else {
            m_mainColumn = new TaskPageMainColumn(*this, box);
            stack->addWidget(m_mainColumn);
        }
        m_infoCards = new TaskInfoCards(m_state, m_taskID, box);
        stack->addWidget(m_infoCards);
        return box;
    }
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(40);
    m_mainColumn = new TaskPageMainColumn(*this, box);
    m_mainColumn->setMaximumWidth(mainWidth);
    line->addWidget(m_mainColumn, 1, Qt::AlignTop);
    line->addWidget(rail(), 0, Qt::AlignTop);
    return box;
}

QWidget* TaskFocusView::composerBar()
{
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("taskPage.composerBar"));
    auto* line = new QHBoxLayout(bar);
    const int side = compact() ? 24 : 40;
    line->setContentsMargins(side, 8, side, 18);
    line->setSpacing(40);
    m_composer = new TaskComposer(m_state, m_taskID, bar);
    m_composer->setMaximumWidth(mainWidth);
    m_composer->setMode(m_mode);
    new RoundedDropShadow(TaskComposer::shadow, *m_composer);
    connect(m_composer, &TaskComposer::modeChanged, this, [this](ComposerMode mode) { m_mode = mode; });
    line->addWidget(m_composer, 1);
    if (!compact())
        line->addSpacing(railWidth);
    // Leading-aligned like the main column above it: a bar wider than the column leaves its room at the end.
    line->addStretch(0);
    return bar;
}

QWidget* TaskFocusView::documentLayout()
{
    auto* layoutBox = new QWidget(this);
    layoutBox->setObjectName(QStringLiteral("taskPage.documentLayout"));
    auto* outer = bareColumn(layoutBox, 0);

    auto* content = growingAtItsBottom(new QWidget);
    auto* stack = bareColumn(content, 30);
    const int side = compact() ? 24 : 40;
    stack->setContentsMargins(side, 28, side, 32);
    m_header = new TaskPageHeader(*this, content);
    stack->addWidget(m_header);
    stack->addWidget(new StageTrack(m_state, m_taskID, content));
    auto* tabbed = growingAtItsBottom(new QWidget(content));
    auto* tabStack = bareColumn(tabbed, 24);
    m_tabBar = new TaskPageTabBar(*this, tabbed);
    tabStack->addWidget(m_tabBar);
    tabStack->addWidget(documentBody());
    stack->addWidget(tabbed);
    stack->addStretch(1);

    m_scroll = new QScrollArea(layoutBox);
    m_scroll->setObjectName(QStringLiteral("taskPage.scroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    QWidget* scrolled = growingAtItsBottom(pageCentred(content, pageWidth, nullptr));
    m_scroll->setWidget(scrolled);
    new ScrollBarRoom(*m_scroll, *scrolled);
    outer->addWidget(m_scroll, 1);
    outer->addWidget(pageCentred(composerBar(), pageWidth, layoutBox));
    scheduleArrivalScroll();
    return layoutBox;
}

void TaskFocusView::scheduleArrivalScroll()
{
    const std::optional<std::string> target = m_state.appDefaults().string("scroll");
    if (target == "bottom") {
        QTimer::singleShot(0, m_scroll, [this] { stayAtBottomWhileFilling(); });
        return;
    }
    if (!target || !TaskPageLayout::isArrivalTarget(*target))
        return;
    const QString anchor = QString::fromStdString(*target);
    const bool atBottom = TaskPageLayout::arrivesAtBottom(*target);
    QTimer::singleShot(arrivalScrollDelayMs, m_scroll, [this, anchor, atBottom] {
        afterFilling([this, anchor, atBottom] { scrollToAnchor(anchor, atBottom); });
    });
}

void TaskFocusView::afterFilling(const std::function<void()>& then)
{
    const QList<DoneWhenSection*> sections = m_scroll && m_scroll->widget() ? m_scroll->widget()->findChildren<DoneWhenSection*>() : QList<DoneWhenSection*>();
    for (DoneWhenSection* section : sections)
        if (section->filling()) {
            connect(section, &DoneWhenSection::filled, this, [this, then] { afterFilling(then); }, Qt::SingleShotConnection);
            return;
        }
    then();
}

// The page keeps to its bottom as the rows above it are made, until the person scrolls away. The
// last rows are laid out in the turn after they are made, so it lets go a turn after that.
void TaskFocusView::stayAtBottomWhileFilling()
{
    QScrollBar* bar = m_scroll->verticalScrollBar();
    bar->setValue(bar->maximum());
    QPointer<QObject> following = new QObject(bar);
    connect(bar, &QScrollBar::rangeChanged, following, [bar](int, int maximum) { bar->setValue(maximum); });
    connect(bar, &QScrollBar::valueChanged, following, [bar, following](int value) {
        if (value < bar->maximum()) {
            QObject::disconnect(bar, nullptr, following, nullptr);
            following->deleteLater();
        }
    });
    afterFilling([following] {
        if (following)
            QTimer::singleShot(0, following, [following] { following->deleteLater(); });
    });
}

void TaskFocusView::jump(TaskPageSection section)
{
    m_state.navigation().setFolded(m_taskID, section, false);
    const QString anchor = QString::fromUtf8(TaskPageLayout::anchor(section).data());
    QTimer::singleShot(jumpScrollDelayMs, this, [this, anchor] {
        refresh();
        afterFilling([this, anchor] { scrollToAnchor(anchor, false); });
    });
}

void TaskFocusView::scrollToAnchor(const QString& anchor, bool atBottom)
{
    if (!m_scroll || !m_scroll->widget())
        return;
    QWidget* target = m_mainColumn ? m_mainColumn->anchored(anchor) : nullptr;
    if (!target && m_infoCards)
        target = m_infoCards->scrollTarget(anchor);
    if (!target)
        return;
    m_scroll->widget()->layout()->activate();
    const QPoint top = target->mapTo(m_scroll->widget(), QPoint(0, 0));
    const int viewport = m_scroll->viewport()->height();
    const int wanted = atBottom ? top.y() + target->height() - viewport : top.y();
    QScrollBar* bar = m_scroll->verticalScrollBar();
    auto* slide = new QPropertyAnimation(bar, "value", bar);
    slide->setDuration(scrollDurationMs);
    slide->setEasingCurve(QEasingCurve::OutCubic);
    slide->setEndValue(std::clamp(wanted, bar->minimum(), bar->maximum()));
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void TaskFocusView::consumePendingTab()
{
    if (m_state.sheets().pendingTab() == "session" && hasSession())
        setTab(Tab::session);
    m_state.sheets().setPendingTab(std::nullopt);
}

void TaskFocusView::answerDemo(const QString& name, const QVariant& object)
{
    if (object.typeId() != QMetaType::QString)
        return;
    const std::string word = object.toString().toStdString();
    if (name == demoTab) {
        if (const auto tab = TaskPageLayout::tabNamed(word))
            setTab(*tab);
        return;
    }
    if (name != demoJump || m_form != Form::document)
        return;
    if (word == "changes")
        setTab(Tab::diff);
    if (const auto section = TaskPageLayout::jumpTarget(word))
        jump(*section);
}

void TaskFocusView::markSeen()
{
    if (task())
        m_state.inbox().markSeen(m_taskID);
}

void TaskFocusView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    consumePendingTab();
}

void TaskFocusView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    markSeen();
}
