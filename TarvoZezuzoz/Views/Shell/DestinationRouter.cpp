#include "DestinationRouter.h"

#include "PageRouter.h"
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/Components/ClientFollow.h>
#include <TarvoZezuzoz/Views/Shared/ShellChanges.h>
#include <TarvoZezuzoz/Views/Shared/WorkspaceLayers.h>

#include <TarvoZezuzoz/Components/FirstDrawing.h>
#include <TarvoZezuzoz/Components/ZezuzozLoadingView.h>
#include <TarvoZezuzoz/Models/Compose/ComposeLayout.h>
#include <TarvoZezuzoz/Platform/Transition.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/Composer.h>
#include <TarvoZezuzoz/State/GoalList.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/Sheets.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/Review/NeedsHandView.h>
#include <TarvoZezuzoz/Views/Compose/ComposeView.h>
#include <TarvoZezuzoz/Views/Goal/GoalView.h>
#include <TarvoZezuzoz/Views/GoalEditor/GoalEditorView.h>
#include <TarvoZezuzoz/Views/Inbox/InboxView.h>
#include <TarvoZezuzoz/Views/Intake/IntakeView.h>
#include <TarvoZezuzoz/Views/MyTasks/MyTasksView.h>
#include <TarvoZezuzoz/Views/Sessions/LiveSessionScreen.h>
#include <TarvoZezuzoz/Views/TaskPage/TaskFocusView.h>

#include <QStackedLayout>

namespace {

bool signedIn(const AppState& state)
{
    return state.factory().isSignedIn();
}

constexpr QLatin1String composeKey("compose");
// The composer comes up from the bottom edge and goes back down, fading.
constexpr Spring composerMotion = Springs::page;

QString sheetTarget(const MachineSheet& sheet)
{
    return sheet.editing ? QStringLiteral("edit/") + QString::fromStdString(*sheet.editing) : QStringLiteral("new");
}

} // namespace

DestinationRouter::DestinationRouter(AppState& state, QWidget* parent)
    : QWidget(parent), m_state(state), m_refresh(followShellChanges(state, this, [this] { rebuild(); }))
{
    setObjectName(QStringLiteral("router"));
    auto* layers = new QStackedLayout(this);
    layers->setStackingMode(QStackedLayout::StackAll);
    m_steps.setInterval(0);
    connect(&m_steps, &QTimer::timeout, this, &DestinationRouter::takeNextStep);
    rebuild();
}

void DestinationRouter::flush()
{
    m_refresh->flush();
    if (m_coming)
        placeComingPage();
}

QString DestinationRouter::pageKey() const
{
    if (m_state.isLoadingZezuzoz())
        return QStringLiteral("loading");
    if (m_state.composer().isComposing())
        return QString(composeKey);
    if (const auto& focused = m_state.navigation().focusedTask()) {
        const ZezuzozTask* task = m_state.taskSource().task(*focused);
        return QStringLiteral("task/") + QString::fromStdString(*focused) + (task ? QStringLiteral("/known") : QStringLiteral("/missing"));
    }
    if (const auto& live = m_state.navigation().liveSessionShown())
        return QStringLiteral("live/") + QString::fromStdString(live->machine) + QLatin1Char('/') + QString::fromStdString(live->session);
    const Destination& destination = m_state.navigation().destination();
    // One goal page shows whichever goal is open.
    if (destination.kind() == Destination::Kind::goal)
        return QStringLiteral("page/goal");
    QString key = QStringLiteral("page/") + QString::fromStdString(destination.encoded());
    if (destination.kind() == Destination::Kind::machines && signedIn(m_state))
        key += QStringLiteral("/live");
    return key;
}

QWidget* DestinationRouter::makePage()
{
    if (m_state.isLoadingZezuzoz()) {
        auto* loading = new ZezuzozLoadingView(this);
        loading->setObjectName(QStringLiteral("ZezuzozLoadingView"));
        connect(loading, &ZezuzozLoadingView::signOutRequested, this, [this] { m_state.signOut(); });
        connect(loading, &ZezuzozLoadingView::connectElsewhereRequested, this, [this] { m_state.sheets().startOnboarding(); });
        return loading;
    }
    if (m_state.composer().isComposing())
        return new ComposeView(m_state, ComposeLayout::editorWidth, ComposeLayout::panelWidth, this);
    if (const auto& focused = m_state.navigation().focusedTask())
        return new TaskFocusView(m_state, *focused, this);
    if (const auto& live = m_state.navigation().liveSessionShown()) {
        auto* screen = new LiveSessionScreen(m_state, live->machine, live->session, this);
        connect(screen, &LiveSessionScreen::back, this, [this] { m_state.navigation().closeLiveSession(); });
        return screen;
    }
    const Destination& destination = m_state.navigation().destination();
    if (destination.kind() == Destination::Kind::myTasks)
        return new MyTasksView(m_state, this);
    if (destination.kind() == Destination::Kind::inbox)
        return new InboxView(m_state, this);
    if (destination.kind() == Destination::Kind::intake)
        return new IntakeView(m_state, this);
    if (destination.kind() == Destination::Kind::goal)
        return new GoalView(m_state, destination.payload(), this);
    if (destination.kind() == Destination::Kind::needsHand)
        return new NeedsHandView(m_state, this);
    return PageRouter::destinationPage(destination, m_state, this);
}

void DestinationRouter::rebuild()
{
    redirectWithoutGoals();
    const QString key = pageKey();
    if (key != m_pageKey || !m_page)
        bringPage(key);
    else
        // The page in view is the one to show again.
        delete m_coming;
    QWidget* page = pageForKey();
    if (auto* goalPage = qobject_cast<GoalView*>(page); goalPage && m_state.navigation().destination().kind() == Destination::Kind::goal)
        goalPage->setGoal(m_state.navigation().destination().payload());
    // The loading view follows the connection's attempts while it shows.
    if (auto* loading = qobject_cast<ZezuzozLoadingView*>(page); loading)
        loading->show(m_state.factory().status(), m_state.factory().server());
    placeEditor();
}

QWidget* DestinationRouter::pageForKey() const
{
    return m_coming ? m_coming.data() : m_page;
}

// Making a page and showing it are each a long turn: they take one each. Before the first page
// nothing is in view to keep: it takes its place at once, and the page area draws from the next
// turn, once the asks its parts made as they showed have been taken.
void DestinationRouter::bringPage(const QString& key)
{
    if (m_coming && m_comingKey == key)
        return;
    delete m_coming;
    m_coming = makePage();
    m_coming->hide();
    m_comingKey = key;
    m_steps.start();
    if (m_page)
        return;
    placeComingPage();
    setUpdatesEnabled(false);
}

void DestinationRouter::takeNextStep()
{
    setUpdatesEnabled(true);
    if (!m_coming) {
        m_steps.stop();
        return;
    }
    if (m_coming->isHidden()) {
        showUnderPage();
        return;
    }
    if (auto* readies = dynamic_cast<ReadiesFirstDrawing*>(m_coming.data()); readies && readies->readyNextPart())
        return;
    m_steps.stop();
    placeComingPage();
}

// The new page shows, polished and laid out at the page area's size, under the page in view, and
// draws nothing while it readies its first drawing and the asks its parts made as they showed (to
// be laid out again, to be drawn) are taken. Drawn then, with the page before, it was drawn again
// once they were.
void DestinationRouter::showUnderPage()
{
    m_coming->setGeometry(rect());
    m_coming->setUpdatesEnabled(false);
    m_coming->lower();
    m_coming->show();
}

// The page before leaves the window's drawing of the page area to do, which the new page, once
// drawing, joins: it is drawn once, whole.
void DestinationRouter::placeComingPage()
{
    auto* layers = static_cast<QStackedLayout*>(layout());
    if (m_page) {
        if (m_pageKey == composeKey)
            WorkspaceMotion::sinkOut(*m_page, *this, composerMotion);
        layers->removeWidget(m_page);
        m_page->hide();
        delete m_page;
    }
    m_page = m_coming;
    m_pageKey = m_comingKey;
    m_coming = nullptr;
    layers->insertWidget(0, m_page);
    m_page->show();
    m_page->setUpdatesEnabled(true);
    coverPage();
    if (m_pageKey == composeKey)
        WorkspaceMotion::riseIn(*m_page, composerMotion);
}

// A goal page in a factory without goals gives way to the list of all goals, once the factory's
// goals are known. A goal it does not have keeps its page, for the placeholder goal of that id: the
// window's page restore moves a stale goal page on when the goals come. A page covered by the
// composer or a task waits until it shows again.
void DestinationRouter::redirectWithoutGoals()
{
    if (m_state.isLoadingZezuzoz() || m_state.composer().isComposing() || m_state.navigation().focusedTask())
        return;
    if (m_state.goals().hasNoGoals() && m_state.navigation().destination().kind() == Destination::Kind::goal)
        m_state.setDestination(Destination(Destination::Kind::allGoals));
}

void DestinationRouter::placeEditor()
{
    auto* layers = static_cast<QStackedLayout*>(layout());
    const auto& sheet = m_state.sheets().goalSheet();
    const QString key = sheet ? sheetTarget(*sheet) : QString();
    // The editor fades in over the page and out again; a picture of it is what fades out.
    static const Transition editorMotion = Transition::fade(Springs::quick);
    // The editor often closes itself from its own button or its own signal, so it goes later.
    if (key != m_editorKey && m_editor) {
        Transitions::leave(*m_editor, editorMotion);
        layers->removeWidget(m_editor);
        m_editor->hide();
        m_editor->deleteLater();
        m_editor = nullptr;
    }
    if (sheet && !m_editor) {
        m_editor = new GoalEditorView(m_state, sheet->editing, this);
        layers->addWidget(m_editor);
        m_editor->show();
        m_editor->raise();
        Transitions::enter(*m_editor, editorMotion);
    }
    m_editorKey = key;
    coverPage();
}

// The page stays in place under the editor, invisible and out of reach, keeping its state.
void DestinationRouter::coverPage()
{
    const bool covered = m_editor != nullptr;
    m_page->setEnabled(!covered);
    m_page->setVisible(!covered);
}
