// The demo script given at launch ("-actions"): one step a second, each a verb and its arguments,
// driving the state the way a person would. Steps that cannot run, and verbs this player does not
// know, are skipped; the script always runs to its end.

#include <TarvoZezuzoz/State/AppState.h>

#include <TarvoZezuzoz/Models/DemoScript.h>

#include <map>
#include <memory>

namespace {

using Words = std::vector<std::string>;
using Verb = std::function<void(AppState&, const Words&)>;

std::optional<std::string> word(const Words& words, std::size_t index)
{
    return index < words.size() ? std::optional(words[index]) : std::nullopt;
}

const std::map<std::string, Verb, std::less<>>& taskVerbs()
{
    static const std::map<std::string, Verb, std::less<>> verbs{
        {"approve", [](AppState& s, const Words& w) { s.approvePlan(w[1], false); }},
        {"backlog", [](AppState& s, const Words& w) { s.sendToBacklog(w[1]); }},
        {"plan", [](AppState& s, const Words& w) { s.plan(w[1]); }},
        {"review", [](AppState& s, const Words& w) { s.approveChanges(w[1]); }},
        {"merge", [](AppState& s, const Words& w) { s.merge(w[1], false); }},
        {"hold", [](AppState& s, const Words& w) { s.holdMerge(w[1]); }},
        {"cancel", [](AppState& s, const Words& w) {
             s.setConfirmingCancel(std::nullopt);
             s.cancel(w[1]);
         }},
        {"retry", [](AppState& s, const Words& w) { s.retry(w[1]); }},
        {"top", [](AppState& s, const Words& w) { s.queue(w[1], "top"); }},
        {"bottom", [](AppState& s, const Words& w) { s.queue(w[1], std::nullopt); }},
        {"drop", [](AppState& s, const Words& w) { s.queue(w[1], word(w, 2)); }},
        {"draftdrop", [](AppState& s, const Words& w) { s.rankDraft(w[1], word(w, 2)); }},
        {"drafttop", [](AppState& s, const Words& w) { s.rankDraft(w[1], "top"); }},
        {"draftbottom", [](AppState& s, const Words& w) { s.rankDraft(w[1], std::nullopt); }},
        {"assign", [](AppState& s, const Words& w) {
             // "me", or no login, is the person at the keyboard; a person without a login is
             // given nothing rather than an empty login.
             const auto login = word(w, 2);
             const auto person = !login || *login == "me" ? s.me().github : login;
             if (person)
                 s.assign(w[1], *person);
         }},
        {"movegoal", [](AppState& s, const Words& w) { s.moveToGoal(w[1], DemoScript::rest(w, 2)); }},
        {"rerun", [](AppState& s, const Words& w) { s.rerunFailedChecks(w[1]); }},
        {"recheck", [](AppState& s, const Words& w) { s.recheckGitHub(w[1]); }},
        {"checklog", [](AppState& s, const Words& w) { s.showCheckLog(w[1], DemoScript::rest(w, 2)); }},
        {"reruncheck", [](AppState& s, const Words& w) { s.rerunCheck(w[1], DemoScript::rest(w, 2)); }},
    };
    return verbs;
}

void runPalette(AppState& s, const Words& w)
{
    const std::string& action = w[1];
    if (action == "open" && !s.showPalette())
        s.togglePalette();
    else if (action == "close" && s.showPalette())
        s.togglePalette();
    else if (action == "type")
        s.setPaletteQuery(DemoScript::rest(w, 2));
    else if (action == "down")
        s.movePaletteSelection(1);
    else if (action == "up")
        s.movePaletteSelection(-1);
    else if (action == "run")
        s.runPaletteSelection();
    else if (action == "esc")
        s.paletteEscape();
    else if (action == "recent")
        s.rememberRecent(word(w, 2) == "doc" ? PaletteItem::doc(DemoScript::rest(w, 3)) : PaletteItem::task(DemoScript::rest(w, 2)));
}

void runEmpty(AppState& s, const Words& w)
{
    if (word(w, 1) == "inbox")
        return s.setDemoInboxTeamOnly(true);
    s.clearForDemo(word(w, 1) == "goals");
}

const std::map<std::string, Verb, std::less<>>& screenVerbs()
{
    static const std::map<std::string, Verb, std::less<>> verbs{
        {"empty", runEmpty},
        {"palette", runPalette},
        {"go", [](AppState& s, const Words& w) { s.setDestination(Destination::fromArgument(w[1])); }},
        {"opening", [](AppState& s, const Words& w) {
             if (w[1] == "fullView" || w[1] == "panel")
                 s.setTaskOpening(w[1] == "panel" ? AppState::TaskOpening::panel : AppState::TaskOpening::fullView);
         }},
        {"panel", [](AppState& s, const Words&) { s.toggleTaskPanel(); }},
        {"unfocus", [](AppState& s, const Words&) { s.setFocusedTask(std::nullopt); }},
        {"click", [](AppState& s, const Words& w) { s.toggleTask(w[1]); }},
        {"dblclick", [](AppState& s, const Words& w) { s.openFocus(w[1]); }},
        {"sidebar", [](AppState& s, const Words& w) {
             if ((w[1] == "collapse") != s.sidebarCollapsed())
                 s.toggleSidebar();
         }},
        {"merged", [](AppState& s, const Words& w) { s.setTimelineShowsMerged(DemoScript::flag(w[1])); }},
        {"boardempty", [](AppState& s, const Words& w) { s.setBoardHidesEmptyColumns(DemoScript::flag(w[1])); }},
        {"goaltasks", [](AppState& s, const Words& w) {
             if (const auto filter = goalTaskFilterFromArgument(w[1]))
                 s.setGoalTaskFilter(*filter);
         }},
        {"seen", [](AppState& s, const Words& w) { s.markSeen(w[1]); }},
        {"theme", [](AppState& s, const Words& w) {
             if (const auto appearance = appearanceFromRaw(w[1]))
                 s.setAppearance(*appearance);
         }},
    };
    return verbs;
}

} // namespace

void AppState::startScript(const std::string& script)
{
    m_scriptFinished = false;
    play(script, [this] { m_scriptFinished = true; });
}

void AppState::play(const std::string& script, std::function<void()> done)
{
    playFrom(std::make_shared<const std::vector<std::string>>(DemoScript::steps(script)), 0, std::move(done));
}

void AppState::playFrom(std::shared_ptr<const std::vector<std::string>> steps, std::size_t index, std::function<void()> done)
{
    if (index >= steps->size())
        return done();
    m_clock.after(scriptStepPause, this, [this, steps, index, done = std::move(done)]() mutable {
        const std::chrono::milliseconds pause = runStep((*steps)[index]);
        if (pause <= std::chrono::milliseconds(0))
            return playFrom(std::move(steps), index + 1, std::move(done));
        m_clock.after(pause, this, [this, steps, index, done = std::move(done)]() mutable {
            playFrom(std::move(steps), index + 1, std::move(done));
        });
    });
}

std::chrono::milliseconds AppState::runStep(const std::string& step)
{
    const auto words = DemoScript::demoAction(step);
    if (!words)
        return std::chrono::milliseconds(0);
    const std::string& verb = words->front();
    if (verb == "wait") {
        const double seconds = DemoScript::seconds(words->at(1)).value_or(1.0);
        return std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
    }
    for (const auto* verbs : {&taskVerbs(), &screenVerbs()}) {
        if (const auto found = verbs->find(verb); found != verbs->end()) {
            found->second(*this, *words);
            return std::chrono::milliseconds(0);
        }
    }
    return std::chrono::milliseconds(0);
}
