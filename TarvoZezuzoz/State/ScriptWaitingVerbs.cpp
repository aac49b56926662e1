// Demo script verbs that wait before the next step: for time, for the factory to deliver what they
// act on, for a shot of the snapshot run, or for posted input to be handled; and the verbs of
// synthetic input on the headless window.

#include <TarvoZezuzoz/State/ScriptVerbs.h>

#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Models/Demo/DemoScript.h>
#include <TarvoZezuzoz/State/ScriptHost.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/State/Sheets.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <QString>

#include <algorithm>
#include <memory>

namespace ScriptVerbs {

namespace {

// Each wait for the factory's data looks this often before the step gives up: about 30 s.
constexpr std::size_t dataPolls = 300;
// An agent's sign-in is waited for about 15 minutes.
constexpr std::size_t signInPolls = 9000;
constexpr std::chrono::milliseconds doubleClickTime{120};
constexpr std::chrono::milliseconds settingsSettle{1000};

double coordinate(const Words& w, std::size_t index)
{
    return DemoScript::number(word(w, index).value_or("")).value_or(0);
}

QPointF point(const Words& w, std::size_t x)
{
    return {coordinate(w, x), coordinate(w, x + 1)};
}

// The first goal of the factory whose name or task prefix is `key`.
std::optional<std::string> goalID(const AppState& s, const std::string& key)
{
    const auto& goals = s.client().feed().goals();
    const auto found = std::ranges::find_if(goals, [&](const Wire::Goal& goal) { return goal.name == key || goal.prefix == key; });
    return found == goals.end() ? std::nullopt : std::optional(found->id);
}

std::optional<Wire::Machine> onlineMachine(const AppState& s, const std::string& id)
{
    const auto& machines = s.client().feed().machines();
    const auto found = std::ranges::find_if(machines, [&](const Wire::Machine& m) { return m.id == id && m.online; });
    return found == machines.end() ? std::nullopt : std::optional(*found);
}

bool agentSignedIn(const AppState& s, const std::string& machine, const std::string& agent)
{
    return std::ranges::any_of(s.client().feed().machines(), [&](const Wire::Machine& m) {
        return m.id == machine && m.health && std::ranges::any_of(m.health->agents, [&](const Wire::AgentInstall& install) {
                   return install.name == agent && install.loggedIn;
               });
    });
}

// Looks for the goal, then acts on it when it came.
Wait forGoal(AppState& s, const std::string& key, std::function<void(AppState&, const std::string&)> act)
{
    return {std::chrono::milliseconds(0), [&s, key] { return goalID(s, key).has_value(); }, dataPolls,
            [&s, key, act = std::move(act)] {
                if (const auto id = goalID(s, key))
                    act(s, *id);
                return Wait{};
            }};
}

// Waits until `present` holds or the polls run out, then runs the verb of the same name that acts.
Wait thenActs(AppState& s, const Words& w, std::function<bool()> present, const Table& verbs)
{
    return {std::chrono::milliseconds(0), std::move(present), dataPolls, [&s, w, &verbs] {
                verbs.at(w[0])(s, w);
                return Wait{};
            }};
}

// Waits for the factory's settings list, lets the page settle, then posts the notice.
Wait settingsNotice(AppState& s, std::function<bool()> present, std::function<void(AppState&)> post)
{
    return {std::chrono::milliseconds(0), std::move(present), dataPolls, [&s, post = std::move(post)] {
                return Wait{settingsSettle, {}, 0, [&s, post] {
                                post(s);
                                return Wait{};
                            }};
            }};
}

std::optional<Wait> shot(AppState& s, const Words& w)
{
    ScriptHost* host = s.script().host();
    if (!host)
        return Wait{};
    const auto taken = std::make_shared<bool>(false);
    host->settleThenShoot(w[1], [taken] { *taken = true; });
    return Wait{std::chrono::milliseconds(0), [taken] { return *taken; }};
}

std::optional<Wait> doubleClick(AppState& s, const Words& w)
{
    if (w.size() < 3)
        return std::nullopt;
    if (ScriptHost* host = s.script().host())
        host->doubleClick(point(w, 1));
    return Wait{doubleClickTime};
}

std::optional<Wait> waitSignedIn(AppState& s, const Words& w)
{
    const std::string agent = word(w, 2).value_or("codex");
    return Wait{std::chrono::milliseconds(0), [&s, machine = w[1], agent] { return agentSignedIn(s, machine, agent); }, signInPolls};
}

// "click" with two numbers clicks the window at that point; any other form selects a task.
void click(AppState& s, const Words& w)
{
    if (w.size() >= 3 && DemoScript::number(w[1])) {
        if (ScriptHost* host = s.script().host())
            host->click(point(w, 1));
        return;
    }
    s.toggleTask(w[1]);
}

void scroll(AppState& s, const Words& w)
{
    if (w.size() < 5)
        return;
    if (ScriptHost* host = s.script().host())
        host->scroll(point(w, 1), point(w, 3), word(w, 5) == "cmd");
}

Verb toHost(void (ScriptHost::*operation)(const std::string&), std::size_t restFrom)
{
    return [operation, restFrom](AppState& s, const Words& w) {
        if (ScriptHost* host = s.script().host())
            (host->*operation)(restFrom ? DemoScript::rest(w, restFrom) : w[1]);
    };
}

} // namespace

const WaitingTable& waiting()
{
    using std::chrono::milliseconds;
    static const WaitingTable verbs{
        {"wait", [](AppState&, const Words& w) -> std::optional<Wait> {
             const double seconds = DemoScript::seconds(w[1]).value_or(1.0);
             return Wait{milliseconds(static_cast<long long>(seconds * 1000))};
         }},
        {"ready", [](AppState& s, const Words&) -> std::optional<Wait> {
             return Wait{milliseconds(0), [&s] { return s.taskSource().isLive() && !s.sheets().showOnboarding(); },
                 static_cast<std::size_t>(ScriptPlayer::readyLimit / ScriptPlayer::poll)};
         }},
        {"shot", shot},
        {"doubleclick", doubleClick},
        {"editgoal", [](AppState& s, const Words& w) -> std::optional<Wait> {
             return forGoal(s, w[1], [](AppState& st, const std::string& id) { st.sheets().setGoalSheet(MachineSheet::edit(id)); });
         }},
        {"scout", [](AppState& s, const Words& w) -> std::optional<Wait> {
             return forGoal(s, w[1], [](AppState& st, const std::string& id) { st.client().scout(id); });
         }},
        {"runnerupdate", [](AppState& s, const Words& w) -> std::optional<Wait> {
             return Wait{milliseconds(0), [&s, id = w[1]] { return onlineMachine(s, id).has_value(); }, dataPolls, [&s, id = w[1]] {
                             if (const auto machine = onlineMachine(s, id))
                                 s.client().machines().updateRunner(*machine);
                             return Wait{};
                         }};
         }},
        {"runnercheck", [](AppState& s, const Words&) -> std::optional<Wait> {
             const auto thisMac = [&s] { return s.client().machines().thisMac(); };
             return Wait{milliseconds(0), [thisMac] { return thisMac().has_value(); }, dataPolls, [&s, thisMac] {
                             if (const auto machine = thisMac())
                                 s.client().machines().perform(ZezuzozMachines::RunnerAction::check(), *machine);
                             return Wait{};
                         }};
         }},
        {"scoutitems", [](AppState& s, const Words& w) -> std::optional<Wait> {
             return thenActs(
                 s, w, [&s] { return s.client().factoryPolicy().has_value(); }, screens());
         }},
        {"overbudget", [](AppState& s, const Words& w) -> std::optional<Wait> {
             // Only a live factory has a policy to wait for.
             return thenActs(
                 s, w, [&s] { return !s.taskSource().isLive() || s.client().factoryPolicy(); }, screens());
         }},
        {"connector", [](AppState& s, const Words& w) -> std::optional<Wait> {
             return settingsNotice(
                 s, [&s] { return s.client().connectors().has_value(); }, [name = w[1]](AppState& st) { st.script().post("ConnectorSettings.demoEdit", {}, {{QStringLiteral("name"), text(name)}}); });
         }},
        {"integration", [](AppState& s, const Words& w) -> std::optional<Wait> {
             return settingsNotice(
                 s, [&s] { return s.client().integrations().has_value(); },
                 [name = w[1]](AppState& st) { st.script().post("IntegrationSettings.demoOpen", text(name)); });
         }},
        {"waitsignedin", waitSignedIn},
    };
    return verbs;
}

const Table& input()
{
    static const Table verbs{
        {"click", click},
        {"scroll", scroll},
        {"key", toHost(&ScriptHost::press, 0)},
        {"rightclick", [](AppState& s, const Words& w) {
             if (ScriptHost* host = s.script().host())
                 host->rightClick(point(w, 1));
         }},
        {"menupick", toHost(&ScriptHost::pickMenuItem, 1)},
        {"menubar", toHost(&ScriptHost::showMenuBarMenu, 0)},
    };
    return verbs;
}

} // namespace ScriptVerbs
