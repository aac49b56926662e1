#include "DestinationRouter.h"

#include "PageRouter.h"
#include <TarvoZezuzoz/State/FactoryReader.h>
#include <TarvoZezuzoz/Views/Shared/ShellRefresh.h>
#include <TarvoZezuzoz/Views/Shared/WorkspaceLayers.h>

#include <TarvoZezuzoz/Components/ZezuzozLoadingView.h>
#include <TarvoZezuzoz/Models/Compose/ComposeLayout.h>
#include <TarvoZezuzoz/Platform/Transition.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/Composer.h>
#include <TarvoZezuzoz/State/GoalList.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/Sheets.h>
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
#include <QTimer>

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
    : QWidget(parent), m_state(state), m_refresh(new ShellRefresh(state, [this] { rebuild(); }, this))
{
    setObjectName(QStringLiteral("router"));
    auto* layers = new QStackedLayout(this);
    layers->setStackingMode(QStackedLayout::StackAll);
    rebuild();
}

void DestinationRouter::flush()
{
    m_refresh->flush();
}

QString DestinationRouter::pageKey() const
{
    if (m_state.isLoadingZezuzoz())
        return QStringLiteral("loading");
    if (m_state.composer().isComposing())
        return QString(composeKey);
    if (const auto& focused = m_state.navigation().focusedTask()) {
        const ZezuzozTask* task = m_state.factory().task(*focused);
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
    auto* layers = static_cast<QStackedLayout*>(layout());
    const QString key = pageKey();
    if (key != m_pageKey || !m_page) {
        if (m_page) {
            if (m_pageKey == composeKey)
                WorkspaceMotion::sinkOut(*m_page, *this, composerMotion);
            layers->removeWidget(m_page);
            delete m_page;
        }
        m_page = makePage();
        m_pageKey = key;
        layers->insertWidget(0, m_page);
        m_page->show();
        holdDrawingForLayout();
        if (key == composeKey)
            WorkspaceMotion::riseIn(*m_page, composerMotion);
    }
    if (auto* goalPage = qobject_cast<GoalView*>(m_page); goalPage && m_state.navigation().destination().kind() == Destination::Kind::goal)
        goalPage->setGoal(m_state.navigation().destination().payload());
    // The loading view follows the connection's attempts while it shows.
    if (auto* loading = qobject_cast<ZezuzozLoadingView*>(m_page); loading && m_state.factory().hasClient())
        loading->show(m_state.factory().status(), m_state.factory().server());
    placeEditor();
}

// Each part of a new page asks, as it shows, to be laid out and drawn in the next turn. A repaint
// asked for before (the loading view's spinner asks one a frame) came ahead of those asks, in the
// turn that made the page, and drew it there, and they then had the window drawn whole again. The
// page area draws nothing until they are taken, then once.
void DestinationRouter::holdDrawingForLayout()
{
    setUpdatesEnabled(false);
    QTimer::singleShot(0, this, [this] { setUpdatesEnabled(true); });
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
    // The page stays in place under the editor, invisible and out of reach, keeping its state.
    const bool covered = m_editor != nullptr;
    m_page->setEnabled(!covered);
    m_page->setVisible(!covered);
}
