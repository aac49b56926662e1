#include <TarvoZezuzoz/tests/Appearance/Screens.h>

#include <TarvoZezuzoz/Components/Assignment/AssignPopover.h>
#include <TarvoZezuzoz/Components/Assignment/BuildsOnPopover.h>
#include <TarvoZezuzoz/Components/Assignment/ReviewersPopover.h>
#include <TarvoZezuzoz/Components/Task/SchedulePopover.h>
#include <TarvoZezuzoz/Models/Settings/SettingsPanes.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Views/Assignment/SharePopover.h>
#include <TarvoZezuzoz/Views/Risk/RiskPolicyPopover.h>
#include <TarvoZezuzoz/Views/Shell/AppWindows.h>
#include <TarvoZezuzoz/Views/Shell/MainWindow.h>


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

Screen page(std::string name, Destination destination)
{
    return {std::move(name), [destination](ScreenHost& host) -> QWidget* {
                host.app().setDestination(host.app().withGoalByID(destination));
                host.settleApp();
                return &host.window();
            }};
}

// A task of the auth goal, on its page or in the inspector.
Screen taskScreen(std::string name, AppState::TaskOpening opening, std::string task = richTask)
{
    return {std::move(name), [opening, task](ScreenHost& host) -> QWidget* {
                host.app().setDestination(Destination::goal("goal-auth"));
                host.app().setTaskOpening(opening);
                host.app().openTask(task);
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
        page("all goals", Destination(Kind::allGoals)),
        page("decisions", Destination(Kind::decisions)),
        page("docs", Destination(Kind::docs)),
        taskScreen("task page", AppState::TaskOpening::fullView),
        taskScreen("inspector", AppState::TaskOpening::panel),
        taskScreen("task page with failing checks", AppState::TaskOpening::fullView, "ATL-150"),
        taskScreen("task page with linked tickets", AppState::TaskOpening::fullView, "ATL-160"),
        taskScreen("inspector of a watched task", AppState::TaskOpening::panel, "ATL-147"),
        overWindow("palette", [](AppState& app) { app.togglePalette(); }),
        overWindow("shortcuts sheet", [](AppState& app) { app.setShowsKeyboardShortcuts(true); }),
        overWindow("feedback sheet", [](AppState& app) { app.setShowsFeedback(true); }),
        overWindow("machine sheet", [](AppState& app) { app.setMachineSheet(MachineSheet::makeNew()); }),
        overWindow("goal sheet", [](AppState& app) { app.setGoalSheet(MachineSheet::makeNew()); }),
        overWindow("restart line alert", [](AppState& app) { app.setConfirmsRestartLine(true); }),
        filterPopover<AssignPopover>("assign popover"),
        filterPopover<BuildsOnPopover>("builds-on popover"),
        filterPopover<ReviewersPopover>("reviewers popover"),
        {"schedule popover",
         [](ScreenHost& host) -> QWidget* {
             const ZezuzozTask* task = host.app().task(richTask);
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
             auto& popover = host.keep(std::make_unique<SharePopover>(host.app(), &host.window()));
             // Under the top bar's share button, at the window's trailing edge.
             popover.move(anchor(host, {host.window().width() - SharePopover::popoverWidth - 16, 56}).topLeft());
             popover.show();
             host.settleApp();
             return &popover;
         }},
        {"risk policy popover",
         [](ScreenHost& host) -> QWidget* {
             host.app().setDestination(Destination::goal("goal-auth"));
             host.settleApp();
             QWidget* popover = RiskPolicyPopover::open(host.app(), host.window(), RiskPolicyPopover::Side::below);
             host.settleApp();
             return popover;
         }},
        {"about window",
         [](ScreenHost& host) -> QWidget* {
             host.windows().showAbout();
             host.settleApp();
             return host.windows().about();
         }},
    };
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
