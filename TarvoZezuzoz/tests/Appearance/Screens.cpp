#include <TarvoZezuzoz/tests/Appearance/Screens.h>

#include <TarvoZezuzoz/Components/Assignment/AssignPopover.h>
#include <TarvoZezuzoz/Components/Assignment/BuildsOnPopover.h>
#include <TarvoZezuzoz/Components/Assignment/ReviewersPopover.h>
#include <TarvoZezuzoz/Components/Task/SchedulePopover.h>
#include <TarvoZezuzoz/Models/Goal/GoalLayout.h>
#include <TarvoZezuzoz/Models/Settings/SettingsPanes.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/CommandPalette.h>
#include <TarvoZezuzoz/State/Composer.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/State/Sheets.h>
#include <TarvoZezuzoz/State/TaskPopovers.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/Assignment/SharePopover.h>
#include <TarvoZezuzoz/Views/Risk/RiskPolicyPopover.h>
#include <TarvoZezuzoz/Views/Shell/AppWindows.h>
#include <TarvoZezuzoz/Views/Shell/MainWindow.h>
#include <TarvoZezuzoz/tests/Live/LiveTesting.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include <chrono>

#include <cctype>

namespace appearancetest {

namespace {

using Kind = Destination::Kind;

// The task whose page shows the most: builds-on tasks, a pull request, a linked ticket.
constexpr const char* richTask = "ATL-152";

// Where a popover opens in the middle of the window's top part, in global coordinates.
QRect anchor(ScreenHost& host, QPoint inWindow)
{
    return {host.window().mapToGlobal(inWindow), QSize(24, 24)};
}

// The auth goal in one of its layouts.
Screen goalLayout(std::string name, GoalLayout layout)
{
    return {std::move(name), [layout](ScreenHost& host) -> QWidget* {
                host.app().setDestination(Destination::goal("goal-auth"));
                host.app().setGoalLayout(layout);
                host.settleApp();
                return &host.window();
            }};
}

Screen page(std::string name, Destination destination)
{
    return {std::move(name), [destination](ScreenHost& host) -> QWidget* {
                host.app().setDestination(host.app().withGoalByID(destination));
                host.settleApp();
                return &host.window();
            }};
}

// A page as a person signed in to a factory sees it, the factory's organisation in place of the sample.
Screen signedIn(std::string name, std::function<void(AppState&)> open)
{
    return {std::move(name), [open = std::move(open)](ScreenHost& host) -> QWidget* {
                host.bringLive(livetest::snapshot());
                open(host.app());
                host.settleApp();
                return &host.window();
            }};
}

// Statistics' list of every review finding, opened from its link.
QWidget* openFindings(ScreenHost& host)
{
    host.app().setDestination(Destination(Kind::statistics));
    host.settleApp();
    auto* all = host.window().findChild<QAbstractButton*>(QStringLiteral("stats.seeAllFindings"));
    if (!all)
        return nullptr;
    QTest::mouseClick(all, Qt::LeftButton);
    host.settleApp();
    return &host.window();
}

// A task of the auth goal, on its page or in the inspector.
Screen taskScreen(std::string name, Navigation::TaskOpening opening, std::string task = richTask)
{
    return {std::move(name), [opening, task](ScreenHost& host) -> QWidget* {
                host.app().setDestination(Destination::goal("goal-auth"));
                host.app().navigation().setTaskOpening(opening);
                host.app().openTask(task);
                host.settleApp();
                return &host.window();
            }};
}

// A task's page opened on its session, as a machine's slot opens it.
Screen sessionTab(std::string name, std::string task)
{
    return {std::move(name), [task](ScreenHost& host) -> QWidget* {
                host.app().setDestination(Destination::goal("goal-auth"));
                host.app().navigation().setTaskOpening(Navigation::TaskOpening::fullView);
                host.app().sheets().setPendingTab(std::string("session"));
                host.app().openTask(task);
                host.settleApp();
                return &host.window();
            }};
}

// The requests page reading one request.
Screen request(std::string name, std::string id)
{
    return {std::move(name), [id](ScreenHost& host) -> QWidget* {
                host.app().setDestination(Destination(Kind::intake));
                host.app().demo().setSelectedIntake(id);
                host.settleApp();
                return &host.window();
            }};
}

// A screen the app state opens over the main window.
Screen overWindow(std::string name, std::function<void(AppState&)> open)
{
    return {std::move(name), [open = std::move(open)](ScreenHost& host) -> QWidget* {
                open(host.app());
                host.settleApp();
                return &host.window();
            }};
}

// A popover the app state opens from the rich task's page, where a person opens it.
Screen taskPopover(std::string name, std::function<void(AppState&)> open)
{
    return {std::move(name), [open = std::move(open)](ScreenHost& host) -> QWidget* {
                host.app().setDestination(Destination::goal("goal-auth"));
                host.app().navigation().setTaskOpening(Navigation::TaskOpening::fullView);
                host.app().openTask(richTask);
                host.settleApp();
                open(host.app());
                host.settleApp();
                return QApplication::activePopupWidget();
            }};
}

template <class Popover>
Screen filterPopover(std::string name)
{
    return {std::move(name), [](ScreenHost& host) -> QWidget* {
                auto& popover = static_cast<Popover&>(host.keep(std::make_unique<Popover>(host.app(), richTask, &host.window())));
                popover.showUnder(anchor(host, {700, 140}));
                host.settleApp();
                return &popover;
            }};
}

// A factory whose line is stopped in one of its goals' repositories: the stop-the-line popover, which
// only a signed-in app offers, lists the hold and offers the other repositories.
Wire::ServerToClientSnapshot stoppedLine(const AppState& app)
{
    const auto heldAt = app.clock().wallNow() - std::chrono::minutes(40);
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.goals[0].repo = "acme/api";
    first.goals[1].repos = {"acme/web", "acme/docs"};
    first.mergeHolds = std::vector<Wire::MergeHold>{
        {"acme/docs", "Incident #42: bad deploy, rolling back", "mira",
         std::uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(heldAt.time_since_epoch()).count())}};
    return first;
}

Screen settingsPane(const SettingsPanes::PaneInfo& pane)
{
    std::string name = "settings ";
    name += pane.raw;
    return {std::move(name), [raw = std::string(pane.raw)](ScreenHost& host) -> QWidget* {
                host.app().appDefaults().setString(std::string(SettingsPanes::tabKey), raw);
                host.windows().showSettings();
                host.settleApp();
                return host.windows().settings();
            }};
}

std::vector<Screen> makeScreens()
{
    std::vector<Screen> rows{
        page("goal page", Destination::goal("goal-auth")),
        goalLayout("goal board", GoalLayout::board),
        goalLayout("goal list", GoalLayout::list),
        goalLayout("goal timeline", GoalLayout::timeline),
        page("inbox", Destination(Kind::inbox)),
        page("my tasks", Destination(Kind::myTasks)),
        page("day report", Destination(Kind::dayReport)),
        page("activity", Destination(Kind::activity)),
        page("scratchpad", Destination(Kind::scratchpad)),
        page("usage", Destination(Kind::usage)),
        page("statistics", Destination(Kind::statistics)),
        page("needs a hand", Destination(Kind::needsHand)),
        page("machines", Destination(Kind::machines)),
        page("requests", Destination(Kind::intake)),
        request("request with a related task", "req-mobile-logout"),
        page("all goals", Destination(Kind::allGoals)),
        page("decisions", Destination(Kind::decisions)),
        page("docs", Destination(Kind::docs)),
        taskScreen("task page", Navigation::TaskOpening::fullView),
        taskScreen("inspector", Navigation::TaskOpening::panel),
        taskScreen("task page with failing checks", Navigation::TaskOpening::fullView, "ATL-150"),
        taskScreen("task page with linked tickets", Navigation::TaskOpening::fullView, "ATL-160"),
        sessionTab("task page on its session", "ATL-160"),
        taskScreen("inspector of a watched task", Navigation::TaskOpening::panel, "ATL-147"),
        overWindow("onboarding", [](AppState& app) { app.sheets().startOnboarding(); }),
        overWindow("composer", [](AppState& app) { app.composer().startCompose(std::string("goal-auth")); }),
        // A draft begun: the footer leads with its discard button. An app built again finds the
        // same draft kept and opens it, none set aside.
        overWindow("composer with a draft",
            [](AppState& app) {
                app.composer().startCompose();
                if (!app.composer().draft().isEmpty())
                    return;
                ComposeDraft draft = app.composer().draft();
                draft.goal = "goal-auth";
                draft.title = "Rotate refresh tokens";
                draft.body = "Every refresh hands out a new token.";
                app.composer().setDraft(std::move(draft));
            }),
        overWindow("palette", [](AppState& app) { app.palette().togglePalette(); }),
        overWindow("shortcuts sheet", [](AppState& app) { app.palette().setShowsKeyboardShortcuts(true); }),
        overWindow("feedback sheet", [](AppState& app) { app.sheets().setShowsFeedback(true); }),
        overWindow("machine sheet", [](AppState& app) { app.sheets().setMachineSheet(MachineSheet::makeNew()); }),
        overWindow("goal sheet", [](AppState& app) { app.sheets().setGoalSheet(MachineSheet::makeNew()); }),
        overWindow("restart line alert", [](AppState& app) { app.sheets().setConfirmsRestartLine(true); }),
        taskPopover("link popover", [](AppState& app) { app.popovers().setLinkingTask(std::string(richTask)); }),
        {"task page naming an effort",
            [](ScreenHost& host) -> QWidget* {
                QWidget* page = taskScreen({}, Navigation::TaskOpening::fullView).open(host);
                host.app().popovers().setNamingEffort(std::string(richTask));
                host.settleApp();
                return page;
            }},
        taskPopover("assign popover from the task page", [](AppState& app) { app.popovers().setAssigningTask(std::string(richTask)); }),
        taskPopover("schedule popover from the task page", [](AppState& app) { app.popovers().setSchedulingTask(std::string(richTask)); }),
        filterPopover<AssignPopover>("assign popover"),
        filterPopover<BuildsOnPopover>("builds-on popover"),
        filterPopover<ReviewersPopover>("reviewers popover"),
        {"schedule popover",
            [](ScreenHost& host) -> QWidget* {
                const ZezuzozTask* task = host.app().taskSource().task(richTask);
                if (!task)
                    return nullptr;
                auto& popover = static_cast<SchedulePopover&>(host.keep(std::make_unique<SchedulePopover>(host.app(), *task, &host.window())));
                // Opened from the inspector's column at the window's trailing edge.
                popover.showBeside(anchor(host, {host.window().width() - 60, 300}));
                host.settleApp();
                return &popover;
            }},
        {"share popover",
            [](ScreenHost& host) -> QWidget* {
                auto* share = host.window().findChild<QAbstractButton*>(QStringLiteral("topbar.share"));
                if (!share)
                    return nullptr;
                QTest::mouseClick(share, Qt::LeftButton);
                host.settleApp();
                return host.window().findChild<SharePopover*>();
            }},
        {"risk policy popover",
            [](ScreenHost& host) -> QWidget* {
                host.app().setDestination(Destination::goal("goal-auth"));
                host.settleApp();
                QWidget* popover = RiskPolicyPopover::open(host.app(), host.window(), RiskPolicyPopover::Side::below);
                host.settleApp();
                return popover;
            }},
        {"stop-the-line popover",
            [](ScreenHost& host) -> QWidget* {
                host.bringLive(stoppedLine(host.app()));
                host.app().sheets().setShowsStopTheLine(true);
                host.settleApp();
                return host.window().findChild<QWidget*>(QStringLiteral("StopTheLinePopover"));
            }},
        {"about window",
            [](ScreenHost& host) -> QWidget* {
                host.windows().showAbout();
                host.settleApp();
                return host.windows().about();
            }},
    };
    rows.push_back({"statistics findings", openFindings});
    // Signed in, Usage says where its readings will come from and the composer offers to draft the
    // brief with an agent.
    rows.push_back(signedIn("usage signed in", [](AppState& app) { app.setDestination(Destination(Kind::usage)); }));
    rows.push_back(signedIn("composer signed in", [](AppState& app) { app.composer().startCompose(); }));
    for (const SettingsPanes::PaneInfo& pane : SettingsPanes::all())
        rows.push_back(settingsPane(pane));
    return rows;
}

} // namespace

const std::vector<Screen>& screens()
{
    static const std::vector<Screen> all = makeScreens();
    return all;
}

std::string testName(const Screen& screen)
{
    std::string name;
    bool upper = true;
    for (const char letter : screen.name) {
        if (!std::isalnum(static_cast<unsigned char>(letter))) {
            upper = true;
            continue;
        }
        name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(letter))) : letter;
        upper = false;
    }
    return name;
}

} // namespace appearancetest
