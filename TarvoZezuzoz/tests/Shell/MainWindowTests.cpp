// The main window in demo mode and signed in: what it shows at each width and in each scheme, what
// its chrome's buttons do, and which page the router puts in front. Renders go to PNG files.

#include "ShellFixture.h"

#include <TarvoZezuzoz/Components/ChromeButton.h>
#include <TarvoZezuzoz/Components/ColorDot.h>
#include <TarvoZezuzoz/Components/EmptyState.h>
#include <TarvoZezuzoz/Components/Spinner.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Platform/Motion.h>
#include <TarvoZezuzoz/Platform/Transition.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/GoalList.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/State/ProofLightbox.h>
#include <TarvoZezuzoz/State/WindowLayout.h>
#include <TarvoZezuzoz/Views/Goal/GoalView.h>
#include <TarvoZezuzoz/Views/Machines/MachinesView.h>
#include <TarvoZezuzoz/Views/Shell/DestinationRouter.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <QAbstractButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QDialog>
#include <QLineEdit>

#include <TarvoKit/Client/SavedZezuzoz.h>

#include <TarvoZezuzoz/Views/Shell/ZezuzozTopBar.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>
#include <TarvoZezuzoz/State/CommandPalette.h>
#include <TarvoZezuzoz/State/Composer.h>
#include <TarvoZezuzoz/State/Sheets.h>

namespace {

using namespace shelltest;
using Kind = Destination::Kind;

class MainWindowTest : public ShellFixture {
protected:
    MainWindowTest() { launch({"app", "-mock", "YES"}); }

    // A goal's page is titled by its name label; the coming pages by their empty state.
    QString pageTitle()
    {
        if (auto* name = window().router().page()->findChild<QLabel*>(QStringLiteral("goal.name")))
            return name->text();
        auto* empty = window().router().page()->findChild<EmptyStateView*>();
        return empty ? empty->state().title : QString();
    }

    void click(const QString& name)
    {
        auto* button = find<QAbstractButton>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }
};

TEST_F(MainWindowTest, DemoWindowRendersWideAndNarrowInBothSchemes)
{
    struct Row {
        const char* name;
        QSize size;
        bool wide;
    };
    const Row rows[] = {{"wide", {1400, 860}, true}, {"narrow", {900, 700}, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        window(row.size).resize(row.size);
        settle();
        EXPECT_EQ_SOON(state().windowLayout().isWide(), row.wide);
        EXPECT_SOON(shows(QStringLiteral("topbar")));
        EXPECT_SOON(shows(QStringLiteral("statusbar")));
        EXPECT_SOON(shows(QStringLiteral("topbar.layoutPicker")));
        EXPECT_EQ_SOON(shows(QStringLiteral("topbar.search")), row.wide);
        EXPECT_EQ_SOON(find<ChromeButton>(QStringLiteral("topbar.share"))->face().label, row.wide ? QStringLiteral("Share") : QString());
        EXPECT_EQ_SOON(find<ChromeButton>(QStringLiteral("statusbar.usage"))->face().label, row.wide ? QStringLiteral("34% session · 41% week") : QStringLiteral("34% · 41%"));
        EXPECT_SOON(!shows(QStringLiteral("statusbar.word"))) << "no status word without a factory";
        EXPECT_SOON(!shows(QStringLiteral("connection.banner")));
        EXPECT_EQ_SOON(pageName(), QStringLiteral("GoalView"));
        EXPECT_EQ_SOON(pageTitle(), QStringLiteral("Auth overhaul")) << "the start goal by its name";
        for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
            window().setPalette(Theme::palette(scheme));
            settle();
            const QImage image = window().grab().toImage();
            EXPECT_EQ(image.size(), window().size());
            QString file = QStringLiteral("main-window-");
            file += QLatin1String(row.name);
            file += QLatin1Char('-');
            file += QLatin1String(schemeName(scheme));
            EXPECT_TRUE(image.save(renderPath(file)));
            // The slab takes the scheme's own surface colour, so light and dark differ where it shows.
            const QPoint slabPoint = find(QStringLiteral("centralArea"))->mapTo(&window(), QPoint(6, 6));
            EXPECT_EQ(image.pixelColor(slabPoint).rgb(), Theme::editorBG.in(scheme).rgb());
        }
    }
}

// Idle in demo mode the window runs no clock of its own: the connection pill's tick waits for a
// reconnecting factory.
TEST_F(MainWindowTest, TheDemoWindowRunsNoConnectionClock)
{
    window();
    settle();
    EXPECT_SOON(!window().banner().ticking());
}

TEST_F(MainWindowTest, LayoutPickerSwitchesTheGoalLayout)
{
    window();
    for (const char* layout : {"Overview", "List", "Timeline", "Board"}) {
        click(QStringLiteral("layout.") + QLatin1String(layout));
        EXPECT_EQ(QString::fromUtf8(rawValue(state().preferences().layout()).data()), QLatin1String(layout));
        EXPECT_TRUE(find<QAbstractButton>(QStringLiteral("layout.") + QLatin1String(layout))->isChecked());
    }
}

TEST_F(MainWindowTest, LeadingContentFollowsWhereThePersonIs)
{
    window();
    state().setDestination(Destination(Kind::intake));
    settle();
    EXPECT_EQ_SOON(labelText(QStringLiteral("topbar.title")), QStringLiteral("Requests"));
    EXPECT_EQ(pageName(), QStringLiteral("IntakeView"));

    state().openFocus(std::string(Navigation::startTask));
    settle();
    EXPECT_EQ_SOON(find<ChromeButton>(QStringLiteral("breadcrumb.back"))->face().label, QStringLiteral("Requests"));
    EXPECT_EQ_SOON(labelText(QStringLiteral("breadcrumb.id")), QString::fromUtf8(Navigation::startTask.data()));
    EXPECT_FALSE(labelText(QStringLiteral("breadcrumb.title")).isEmpty());
    EXPECT_EQ_SOON(pageName(), QStringLiteral("TaskFocusView"));

    click(QStringLiteral("topbar.newTask"));
    EXPECT_TRUE(state().composer().isComposing());
    EXPECT_TRUE(shows(QStringLiteral("breadcrumb.cancel"))) << "composing wins over the focused task";
    EXPECT_FALSE(shows(QStringLiteral("breadcrumb.back")));
    EXPECT_EQ(pageName(), QStringLiteral("ComposeView"));

    click(QStringLiteral("breadcrumb.cancel"));
    EXPECT_FALSE(state().composer().isComposing());
    EXPECT_NE(pageName(), QStringLiteral("ComposeView"));
    state().openFocus(std::string(Navigation::startTask));
    settle();
    click(QStringLiteral("breadcrumb.back"));
    EXPECT_FALSE(state().navigation().focusedTask());
    EXPECT_EQ(labelText(QStringLiteral("topbar.title")), QStringLiteral("Requests"));
}

TEST_F(MainWindowTest, NewTaskButtonOffersTheUnsentDraft)
{
    window();
    auto* button = find<ChromeButton>(QStringLiteral("topbar.newTask"));
    EXPECT_EQ(button->face().label, QStringLiteral("New task"));
    EXPECT_FALSE(button->face().dot);
    state().composer().startCompose(std::nullopt, "Half-written task");
    state().composer().cancelCompose();
    settle();
    ASSERT_SOON(state().composer().hasUnsentDraft());
    EXPECT_EQ_SOON(button->face().label, QStringLiteral("Resume draft"));
    EXPECT_SOON(button->face().dot);
    EXPECT_SOON(button->toolTip().startsWith(QStringLiteral("Resume your unsent draft")));
    click(QStringLiteral("topbar.newTask"));
    EXPECT_TRUE(state().composer().isComposing());
    EXPECT_EQ(state().composer().draft().goal, "goal-auth");
    EXPECT_EQ(labelText(QStringLiteral("breadcrumb.goal")), QStringLiteral("Auth overhaul")) << "the goal by its name, not its id";
}

// The compose breadcrumb's dot is the draft goal's own colour, whether or not the sidebar lists the
// goal; a goal no list has shows the muted colour.
TEST_F(MainWindowTest, TheComposeBreadcrumbShowsTheDraftGoalsColour)
{
    window();
    const Goal billing = ZezuzozData::goal(state().liveData(), "goal-billing");
    state().goals().setFollowing(billing, false);
    struct Row {
        std::string goal;
        ThemeColor colour;
    };
    for (const Row& row : {Row{"goal-billing", ThemeColor::of(billing.color)}, Row{"goal-gone", Theme::textMuted}}) {
        state().composer().discardDraft();
        state().composer().startCompose(row.goal, "A task");
        settle();
        ColorDot* dot = nullptr;
        ASSERT_SOON((dot = window().findChild<ColorDot*>(QStringLiteral("breadcrumb.dot"))) != nullptr && dot->isVisible()) << row.goal;
        const QColor expected = row.colour.in(*dot);
        EXPECT_EQ_SOON(dot->grab().toImage().pixelColor(ColorDot::size / 2, ColorDot::size / 2).rgb(), expected.rgb()) << row.goal;
    }
}

TEST_F(MainWindowTest, EscapeLeavesTheTaskUnlessSomethingIsInFront)
{
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window(), 20000));
    struct Row {
        const char* name;
        bool palette;
        bool lightbox;
        bool closes;
    };
    const Row rows[] = {{"palette open", true, false, false}, {"lightbox shown", false, true, false}, {"nothing in front", false, false, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        state().openFocus(std::string(Navigation::startTask));
        state().palette().setShowPalette(row.palette);
        if (row.lightbox)
            state().showLightbox(ProofLightbox{ProofLightbox::Page{"<p>proof</p>", "proof", false}});
        else
            state().closeLightbox();
        settle();
        auto* back = find<QAbstractButton>(QStringLiteral("breadcrumb.back"));
        ASSERT_NE(back, nullptr);
        // While something is in front, Escape is left to it: the Back button does not take the key.
        EXPECT_EQ(back->shortcut().isEmpty(), !row.closes);
        QTest::keyClick(&window(), Qt::Key_Escape);
        if (row.closes)
            EXPECT_TRUE(QTest::qWaitFor([&] { return !state().navigation().focusedTask(); }, 20000));
        else
            EXPECT_TRUE(state().navigation().focusedTask());
    }
}

TEST_F(MainWindowTest, TaskPanelSwitchShowsOnlyWhenTasksOpenInThePanel)
{
    window();
    EXPECT_FALSE(shows(QStringLiteral("topbar.taskPanel")));
    state().navigation().setTaskOpening(::Navigation::TaskOpening::panel);
    settle();
    ASSERT_SOON(shows(QStringLiteral("topbar.taskPanel")));
    const bool before = state().navigation().showInspector();
    click(QStringLiteral("topbar.taskPanel"));
    EXPECT_NE(state().navigation().showInspector(), before);
    EXPECT_EQ(find<QAbstractButton>(QStringLiteral("topbar.taskPanel"))->isChecked(), state().navigation().showInspector());
}

TEST_F(MainWindowTest, ShareButtonOpensAndClosesItsPopover)
{
    window();
    click(QStringLiteral("topbar.share"));
    EXPECT_TRUE(window().topBar().showShare());
    EXPECT_NE(find(QStringLiteral("SharePopover")), nullptr);
    click(QStringLiteral("topbar.share"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window().topBar().showShare() && !find(QStringLiteral("SharePopover")); }, 20000));
}

TEST_F(MainWindowTest, RouterShowsEachDestinationOnItsOwnPage)
{
    window();
    struct Row {
        Destination destination;
        const char* view;
    };
    const Row rows[] = {
        {Destination(Kind::activity), "ActivityView"}, {Destination(Kind::inbox), "InboxView"},
        {Destination(Kind::machines), "MachinesView"}, {Destination(Kind::usage), "UsageView"},
        {Destination::doc("d42"), "DocPage"},           {Destination(Kind::allGoals), "AllGoalsView"},
    };
    for (const Row& row : rows) {
        state().setDestination(row.destination);
        settle();
        EXPECT_EQ_SOON(pageName(), QLatin1String(row.view));
        EXPECT_EQ_SOON(window().screenName().isEmpty(), false);
    }
    state().setDestination(Destination(Kind::machines));
    settle();
    EXPECT_SOON(qobject_cast<MachinesView*>(window().router().page()) != nullptr) << "the local machines screen, not a placeholder";
}

// Goals are kept by id; a person reads the goal's name.
TEST_F(MainWindowTest, AGoalsPageIsTitledWithTheGoalsNameNotItsId)
{
    window();
    state().setDestination(Destination::goal("goal-billing"));
    settle();
    EXPECT_EQ_SOON(pageTitle(), QStringLiteral("Billing v2"));
}

// A link to a goal the organisation does not have still gets a goal page, for a placeholder goal;
// the list of all goals is only for an organisation without goals.
TEST_F(MainWindowTest, AGoalNoGoalHasGetsAPageForItsPlaceholderGoal)
{
    window();
    state().setDestination(Destination::goal("doc"));
    settle();
    EXPECT_EQ_SOON(pageName(), QLatin1String("GoalView"));
    EXPECT_EQ_SOON(pageTitle(), QStringLiteral("No goal"));
    EXPECT_EQ(state().navigation().destination(), Destination::goal("doc")) << "the page stays where the link led";
    state().setDestination(Destination::goal("goal-billing"));
    settle();
    EXPECT_EQ_SOON(pageTitle(), QStringLiteral("Billing v2")) << "a goal that exists opens as before";
}

// Opening another goal shows it on the goal page already there; another kind of page replaces it.
TEST_F(MainWindowTest, GoalsShareOneGoalPage)
{
    window();
    state().setDestination(Destination::goal("goal-auth"));
    settle();
    auto* page = qobject_cast<GoalView*>(window().router().page());
    ASSERT_NE(page, nullptr);
    state().setDestination(Destination::goal("goal-billing"));
    settle();
    EXPECT_EQ_SOON(window().router().page(), page);
    EXPECT_EQ_SOON(page->goalID(), "goal-billing");
    EXPECT_EQ_SOON(pageTitle(), QStringLiteral("Billing v2"));
    state().setDestination(Destination(Kind::inbox));
    settle();
    EXPECT_EQ_SOON(pageName(), QStringLiteral("InboxView"));
    state().setDestination(Destination::goal("goal-docs"));
    settle();
    EXPECT_EQ_SOON(pageName(), QStringLiteral("GoalView"));
    EXPECT_EQ_SOON(pageTitle(), QStringLiteral("Docs site"));
}

TEST_F(MainWindowTest, GoalEditorCoversThePageAndKeepsIt)
{
    window();
    state().openFocus(std::string(Navigation::startTask));
    settle();
    QWidget* page = window().router().page();
    state().sheets().setGoalSheet(MachineSheet::edit("Auth overhaul"));
    settle();
    ASSERT_SOON(window().router().editor() != nullptr);
    EXPECT_EQ_SOON(window().router().editor()->objectName(), QStringLiteral("GoalEditorView"));
    EXPECT_EQ_SOON(window().router().page(), page);
    EXPECT_SOON(!page->isVisible());
    EXPECT_SOON(!page->isEnabled());
    state().sheets().setGoalSheet(std::nullopt);
    settle();
    EXPECT_EQ_SOON(window().router().editor(), nullptr);
    EXPECT_EQ_SOON(window().router().page(), page);
    EXPECT_SOON(page->isVisible());
}

TEST_F(MainWindowTest, StatusBarUsageOpensTheUsageScreen)
{
    window();
    state().openFocus(std::string(Navigation::startTask));
    settle();
    click(QStringLiteral("statusbar.usage"));
    EXPECT_EQ(state().navigation().destination(), Destination(Kind::usage));
    EXPECT_FALSE(state().navigation().focusedTask());
}

TEST_F(MainWindowTest, ReportsEachScreenOnce)
{
    window();
    QSignalSpy screens(&window(), &MainWindow::screenChanged);
    state().setDestination(Destination(Kind::inbox));
    state().setDestination(Destination(Kind::inbox));
    settle();
    state().openFocus(std::string(Navigation::startTask));
    settle();
    ASSERT_EQ_SOON(screens.size(), 2);
    EXPECT_EQ_SOON(screens.at(0).at(0).toString(), QStringLiteral("inbox"));
    EXPECT_EQ_SOON(screens.at(1).at(0).toString(), QStringLiteral("task.focus"));
}

TEST_F(MainWindowTest, OnboardingReplacesTheWorkspace)
{
    window();
    state().sheets().setShowOnboarding(true);
    settle();
    EXPECT_SOON(shows(QStringLiteral("OnboardingView")));
    EXPECT_SOON(!shows(QStringLiteral("workspace")));
    EXPECT_EQ_SOON(window().screenName(), QStringLiteral("onboarding"));
}

TEST_F(MainWindowTest, AboutAndSettingsOpenOnceEach)
{
    window();
    for (int time = 0; time < 2; ++time) {
        emit commands().aboutRequested();
        emit commands().settingsRequested();
    }
    settle();
    EXPECT_EQ_SOON(topLevel<QDialog>(QStringLiteral("AboutWindow")).size(), 1);
    EXPECT_EQ_SOON(topLevel<QDialog>(QStringLiteral("OrgSettingsView")).size(), 1);
    EXPECT_SOON(window().findChildren<QDialog*>(QStringLiteral("OrgSettingsView")).isEmpty()) << "a window of its own";
    ASSERT_SOON(appWindows().settings() != nullptr);
    EXPECT_EQ_SOON(appWindows().settings()->selected(), SettingsPanes::Pane::repos);
    ASSERT_SOON(appWindows().settings()->pane() != nullptr);
    EXPECT_EQ_SOON(appWindows().settings()->pane()->objectName(), QStringLiteral("RepositoriesSettings"));
}

class SignedInWindowTest : public ShellFixture {};

TEST_F(SignedInWindowTest, StatusBarAndBannerFollowTheConnection)
{
    auto socket = live();
    window();
    settle();
    EXPECT_TRUE(QTest::qWaitFor([&] { settle(); return labelText(QStringLiteral("statusbar.word")) == QStringLiteral("Live"); }, 10000));
    auto* connection = find<QAbstractButton>(QStringLiteral("statusbar.connection"));
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(connection->text(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(connection->toolTip(), QStringLiteral("Connected to 127.0.0.1. Click for machines."));
    EXPECT_FALSE(window().banner().kind());
    EXPECT_FALSE(window().banner().ticking()) << "a live link needs no clock";

    // The factory goes away: the client reconnects, and after three seconds on its clock the pill shows.
    socket.drop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return client().status().phase == LiveConnection::Phase::reconnecting; }, 10000));
    settle();
    EXPECT_SOON(window().banner().ticking()) << "time alone turns reconnecting into offline";
    EXPECT_EQ_SOON(labelText(QStringLiteral("statusbar.word")), QStringLiteral("Reconnecting…"));
    EXPECT_SOON(!window().banner().kind()) << "not before three seconds";
    wallClock += 3s;
    window().banner().evaluate();
    EXPECT_EQ(window().banner().kind(), ConnectionBanner::Kind::offline);
    EXPECT_TRUE(window().banner().isVisible());
    EXPECT_TRUE(window().banner().spinner().isVisibleTo(&window().banner())) << "the offline pill spins while it reconnects";
    EXPECT_TRUE(window().banner().spinner().isSpinning());
    EXPECT_EQ(window().banner().geometry().top() + ConnectionBanner::shadowMargin, ConnectionBanner::topInset)
        << "the pill sits 8 below the top of the page";
    const QString file = renderPath(QStringLiteral("main-window-offline-light"));
    EXPECT_TRUE(window().grab().save(file));

    state().openFocus(std::string(Navigation::startTask));
    QTest::mouseClick(&window().banner(), Qt::LeftButton);
    EXPECT_EQ(state().navigation().destination(), Destination(Kind::machines));
    EXPECT_FALSE(state().navigation().focusedTask());
    settle();
    EXPECT_EQ_SOON(pageName(), QStringLiteral("LiveMachinesView"));
}

// What the pill says changes in motion, the old pill fading under the new, and the pill goes the
// way it came, back up past the top edge, fading.
TEST_F(SignedInWindowTest, ThePillChangesWhatItSaysAndGoesInMotion)
{
    Motion::shared().setReduced(false);
    const auto restore = qScopeGuard([] { Motion::shared().setReduced(true); });
    auto socket = live();
    window();
    settle();
    ConnectionBanner& banner = window().banner();
    QWidget& over = *banner.parentWidget();
    struct Change {
        std::optional<ConnectionBanner::Kind> kind;
        bool oldPillFading;
        bool fadingIn;
        bool goingUp;
    };
    std::vector<Change> changes;
    QObject::connect(&banner, &ConnectionBanner::kindChanged, &banner, [&] {
        changes.push_back({banner.kind(), Transitions::leaving(over, QStringLiteral("connection.banner.was")), banner.graphicsEffect() != nullptr,
                           Transitions::leaving(over, QStringLiteral("connection.banner"))});
    });

    socket.drop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return client().status().phase == LiveConnection::Phase::reconnecting; }, 10000));
    wallClock += 3s;
    banner.evaluate();
    ASSERT_EQ(banner.kind(), ConnectionBanner::Kind::offline);
    EXPECT_SOON(!banner.graphicsEffect()) << "the pill has come in";

    // The factory answers again, newer than this app.
    ASSERT_TRUE(timers->fire("live.reconnect"));
    livetest::FakeSocket newer = nextSocket();
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.protocolVersion = Wire::protocolVersion + 1;
    newer.sendText(livetest::text(Wire::ServerToClient(first)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return client().status().phase == LiveConnection::Phase::tooNew; }, 10000));
    ASSERT_SOON(banner.kind() == ConnectionBanner::Kind::updateNeeded);
    EXPECT_SOON(!Transitions::leaving(over, QStringLiteral("connection.banner.was")) && !banner.graphicsEffect()) << "the change comes to rest";

    // The factory comes back at this app's version: nothing wrong to show.
    ASSERT_TRUE(timers->fire("live.reconnect"));
    livetest::FakeSocket current = nextSocket();
    current.sendText(livetest::text(Wire::ServerToClient(livetest::snapshot())));
    ASSERT_SOON(!banner.kind());
    EXPECT_FALSE(banner.isVisible());
    EXPECT_SOON(!Transitions::leaving(over, QStringLiteral("connection.banner"))) << "its picture goes once it is gone";

    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].kind, ConnectionBanner::Kind::offline);
    EXPECT_EQ(changes[1].kind, ConnectionBanner::Kind::updateNeeded);
    EXPECT_TRUE(changes[1].oldPillFading) << "the offline pill fades under the new one";
    EXPECT_TRUE(changes[1].fadingIn) << "which fades in over it";
    EXPECT_FALSE(changes[1].goingUp) << "a change of kind is no leaving";
    EXPECT_FALSE(changes[2].kind);
    EXPECT_TRUE(changes[2].goingUp) << "the pill leaves, not vanishes";
}

} // namespace

namespace {

// A refused sign-in says why at once, everywhere the connection shows, and the pill leads back to
// signing in.
TEST_F(SignedInWindowTest, ARevokedMemberIsToldAndOfferedTheWayBackToSignIn)
{
    auto socket = live();
    window();
    socket.closeWith(tarvo::fake::kCloseRevoked, "revoked");
    ASSERT_TRUE(QTest::qWaitFor([&] { return client().status().phase == LiveConnection::Phase::signInNeeded; }, 10000));
    settle();
    window().banner().evaluate();
    EXPECT_EQ(labelText(QStringLiteral("statusbar.word")), QStringLiteral("Sign-in needed"));
    auto* connection = find<QAbstractButton>(QStringLiteral("statusbar.connection"));
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(connection->toolTip(),
              QStringLiteral("Your access to this factory was revoked. Sign in to 127.0.0.1 again to keep working."));
    EXPECT_EQ(window().banner().kind(), ConnectionBanner::Kind::signInNeeded) << "at once, without the three seconds";
    EXPECT_EQ(window().banner().toolTip(), QStringLiteral("Your access to this factory was revoked. Click to sign in again."));
    EXPECT_FALSE(state().sheets().showOnboarding());
    client().setSavedFactories({client().savedFactories().front(),
                                SavedZezuzoz(boost::urls::url("https://other.example.com"), "other", "Other Factory", wallClock)});
    QTest::mouseClick(&window().banner(), Qt::LeftButton);
    EXPECT_TRUE(state().sheets().showOnboarding());
    settle();
    // Signing in again starts at this factory's address, not an empty page, with the others offered.
    auto* address = find<QLineEdit>(QStringLiteral("onboarding.address"));
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address->text(), QString::fromStdString(factory.baseUrl()));
    EXPECT_TRUE(shows(QStringLiteral("onboarding.saved.0")));
}

// Signing in to a factory for the first time, nothing is remembered for it: the page the window
// opened on is a sample goal the factory does not have, and once its goals came the window shows the
// factory's first goal. A goal it does not have, opened later, gets a placeholder page.
TEST_F(SignedInWindowTest, AFirstSnapshotWithNothingRememberedOpensTheFactorysFirstGoal)
{
    state();
    signIn();
    window();
    settle();
    EXPECT_EQ(pageName(), QStringLiteral("ZezuzozLoadingView"));
    const Destination opened = state().navigation().destination();
    ASSERT_EQ(opened.kind(), Kind::goal);
    livetest::FakeSocket socket = nextSocket();
    settle();
    EXPECT_EQ(state().navigation().destination(), opened) << "the factory's goals are not known yet";
    socket.sendText(livetest::text(Wire::ServerToClient(livetest::snapshot())));
    EXPECT_EQ_SOON(state().navigation().destination(), Destination::goal("g1"));
    EXPECT_EQ_SOON(pageName(), QStringLiteral("GoalView"));
    EXPECT_EQ_SOON(labelText(QStringLiteral("goal.name")), QStringLiteral("Launch"));
    state().setDestination(Destination::goal("g9"));
    settle();
    EXPECT_EQ_SOON(pageName(), QStringLiteral("GoalView"));
    EXPECT_EQ_SOON(labelText(QStringLiteral("goal.name")), QStringLiteral("No goal"));
    EXPECT_EQ(state().navigation().destination(), Destination::goal("g9")) << "the goals did not change: the page stays";
}

} // namespace
