// Demo script verbs that move between screens and panels, open sheets, change settings and the risk
// policy, and set sample tasks up for a picture.

#include <TarvoZezuzoz/State/ScriptVerbs.h>

#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Models/Demo/DemoScript.h>
#include <TarvoZezuzoz/Models/Demo/DemoTaskChanges.h>
#include <TarvoZezuzoz/State/CommandPalette.h>
#include <TarvoZezuzoz/State/Composer.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/GoalList.h>
#include <TarvoZezuzoz/State/InboxState.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/NotesAndDocs.h>
#include <TarvoZezuzoz/State/OpenSession.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/State/Sheets.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/WindowLayout.h>

#include <QPointer>
#include <QString>

#include <algorithm>
#include <array>

namespace ScriptVerbs {

namespace {

void palette(AppState& s, const Words& w)
{
    const std::string& action = w[1];
    if (action == "open" && !s.palette().showPalette())
        s.palette().togglePalette();
    else if (action == "close" && s.palette().showPalette())
        s.palette().togglePalette();
    else if (action == "type")
        s.palette().setPaletteQuery(DemoScript::rest(w, 2));
    else if (action == "down")
        s.palette().movePaletteSelection(1);
    else if (action == "up")
        s.palette().movePaletteSelection(-1);
    else if (action == "run")
        s.palette().runPaletteSelection();
    else if (action == "esc")
        s.palette().paletteEscape();
    else if (action == "recent")
        s.palette().rememberRecent(word(w, 2) == "doc" ? PaletteItem::doc(DemoScript::rest(w, 3)) : PaletteItem::task(DemoScript::rest(w, 2)));
}

void empty(AppState& s, const Words& w)
{
    if (word(w, 1) == "inbox")
        return s.demo().setInboxTeamOnly(true);
    s.demo().clear(word(w, 1) == "goals");
}

// Sheets, the composer and onboarding, by name.
void ui(AppState& s, const Words& w)
{
    static const std::map<std::string, std::function<void(AppState&, const Words&)>, std::less<>> actions{
        {"compose", [](AppState& st, const Words&) { st.composer().startCompose(); }},
        {"cancel", [](AppState& st, const Words&) { st.composer().cancelCompose(); }},
        {"discard", [](AppState& st, const Words&) { st.composer().discardDraft(); }},
        {"draft", [](AppState& st, const Words&) { st.composer().draftWithAI(); }},
        {"watch", [](AppState& st, const Words&) { st.composer().setWatchingAIDraft(true); }},
        {"goal", [](AppState& st, const Words&) { st.sheets().setGoalSheet(MachineSheet::makeNew()); }},
        {"feedback", [](AppState& st, const Words&) { st.sheets().setShowsFeedback(true); }},
        {"note", [](AppState& st, const Words&) { st.notesAndDocs().newNote(); }},
        {"settings", [](AppState& st, const Words&) { st.script().post("AppState.demoSettings"); }},
        {"settings-cog", [](AppState& st, const Words&) { st.script().post("SidebarSettings.demo"); }},
        {"settings-pane", [](AppState& st, const Words& ws) {
             st.script().post("SidebarSettings.demo", ws.size() > 2 ? text(ws[2]) : QVariant());
         }},
        {"settings-row", [](AppState& st, const Words& ws) {
             st.script().post("OrgSettingsView.demoPick", ws.size() > 2 ? text(ws[2]) : QVariant());
         }},
        {"switch", [](AppState& st, const Words&) { st.sheets().startOnboarding(); }},
        {"back", [](AppState& st, const Words&) { st.sheets().cancelOnboarding(); }},
        {"signout", [](AppState& st, const Words&) { st.signOut(); }},
    };
    if (const auto found = actions.find(w[1]); found != actions.end())
        found->second(s, w);
}

void switchFactory(AppState& s, const Words& w)
{
    const std::string key = DemoScript::rest(w, 1);
    const auto& saved = s.client().savedFactories();
    const auto found = std::ranges::find(saved, key, &SavedZezuzoz::id);
    if (found == saved.end())
        return;
    const QPointer<AppState> state(&s);
    s.client().switchTo(*found, [state](bool switched) {
        if (state && switched)
            state->didSwitchZezuzoz();
    });
}

void answerHand(AppState& s, const Words& w)
{
    const ZezuzozTask* task = s.taskSource().task(w[1]);
    const bool hasOptions = task && task->hand && !task->hand->options.empty();
    s.operations().resolveHand(w[1], hasOptions ? std::optional<std::size_t>(0) : std::nullopt, "");
}

void forecast(AppState& s, const Words& w)
{
    if (w.size() < 3)
        return;
    const MergeForecast sample =
        DemoTaskChanges::sampleForecast(w[2], word(w, 3).value_or("ATL-150"), s.clock().wallNow());
    s.demo().update(w[1], [&sample](ZezuzozTask& task) { task.mergeForecast = sample; });
}

void green(AppState& s, const Words& w)
{
    s.demo().update(w[1], DemoTaskChanges::makeAllGreen);
    s.operations().sweepForAutoMerge();
}

void changePolicy(AppState& s, const std::function<void(RiskPolicy&)>& change)
{
    RiskPolicy policy = s.policyInForce();
    change(policy);
    s.operations().setPolicy(std::move(policy));
}

std::optional<RiskLevel> levelNamed(const std::string& word)
{
    const QString lowered = QString::fromStdString(word).toLower();
    constexpr std::array<std::pair<const char*, RiskLevel>, 3> levels{
        {{"low", RiskLevel::low}, {"medium", RiskLevel::medium}, {"high", RiskLevel::high}}};
    for (const auto& [name, level] : levels)
        if (lowered == QLatin1String(name))
            return level;
    return std::nullopt;
}

void area(AppState& s, const Words& w)
{
    const bool enabled = w.size() < 3 || DemoScript::flag(w[2]);
    const auto& areas = s.policyInForce().sensitiveAreas;
    if (std::ranges::none_of(areas, [&](const SensitiveArea& a) { return a.name == w[1]; }))
        return;
    changePolicy(s, [&](RiskPolicy& policy) {
        std::ranges::find(policy.sensitiveAreas, w[1], &SensitiveArea::name)->enabled = enabled;
    });
}

void reviews(AppState& s, const Words& w)
{
    const auto level = levelNamed(w[1]);
    if (!level)
        return;
    const long long count = integer(word(w, 2), 1);
    changePolicy(s, [&](RiskPolicy& policy) { policy.finalReviews[*level] = static_cast<int>(count); });
}

void accept(AppState& s, const Words& w)
{
    auto acceptances = s.operations().acceptances();
    acceptances[ZezuzozData::goalNamed(s.liveData(), w[1]).id] = RiskAcceptance{levelNamed(w.back()).value_or(RiskLevel::low), ZezuzozData::me(), "just now",
        std::nullopt};
    s.operations().setAcceptances(std::move(acceptances));
}

void scoutItems(AppState& s, const Words& w)
{
    const auto count = parseInteger(w[1]);
    if (!s.taskSource().isLive() || !s.client().factoryPolicy() || !count)
        return;
    changePolicy(s, [&](RiskPolicy& policy) { policy.scoutItems = static_cast<int>(*count); });
}

} // namespace

const Table& screens()
{
    static const Table verbs{
        {"empty", empty},
        {"palette", palette},
        {"go", [](AppState& s, const Words& w) { s.setDestination(s.withGoalByID(Destination::fromArgument(w[1]))); }},
        {"opensession", [](AppState& s, const Words& w) {
             if (w.size() < 3)
                 return;
             s.setDestination(Destination(Destination::Kind::machines));
             s.popovers().setOpeningLiveSession(OpenSession{w[1], w[2]});
         }},
        {"follow", [](AppState& s, const Words& w) {
             s.goals().setFollowing(ZezuzozData::goalNamed(s.liveData(), w[1]), word(w, 2) != "off");
         }},
        {"opening", [](AppState& s, const Words& w) {
             if (w[1] == "fullView" || w[1] == "panel")
                 s.navigation().setTaskOpening(w[1] == "panel" ? Navigation::TaskOpening::panel : Navigation::TaskOpening::fullView);
         }},
        {"panel", [](AppState& s, const Words&) { s.toggleTaskPanel(); }},
        {"unfocus", [](AppState& s, const Words&) { s.navigation().setFocusedTask(std::nullopt); }},
        {"dblclick", [](AppState& s, const Words& w) { s.openFocus(w[1]); }},
        {"sidebar", [](AppState& s, const Words& w) {
             if ((w[1] == "collapse") != s.windowLayout().sidebarCollapsed())
                 s.windowLayout().toggleSidebar();
         }},
        {"merged", [](AppState& s, const Words& w) { s.preferences().setTimelineShowsMerged(DemoScript::flag(w[1])); }},
        {"older", [](AppState& s, const Words& w) {
             s.goals().loadOlderTasks(ZezuzozData::goalNamed(s.liveData(), DemoScript::rest(w, 1)));
         }},
        {"boardempty", [](AppState& s, const Words& w) { s.preferences().setBoardHidesEmptyColumns(DemoScript::flag(w[1])); }},
        {"goaltasks", [](AppState& s, const Words& w) {
             if (const auto filter = goalTaskFilterFromArgument(w[1]))
                 s.preferences().setGoalTaskFilter(*filter);
         }},
        {"calrange", [](AppState& s, const Words& w) {
             if (const auto days = parseInteger(w[1]))
                 s.appDefaults().setString("mergeCalendarDays", std::to_string(*days));
         }},
        {"dock", [](AppState& s, const Words& w) { s.appDefaults().setBool("dockShowsZezuzozIcon", DemoScript::flag(w[1])); }},
        {"zezuzoz", switchFactory},
        {"ui", ui},
        {"title", [](AppState& s, const Words& w) {
             ComposeDraft draft = s.composer().draft();
             draft.title = DemoScript::rest(w, 1);
             s.composer().setDraft(std::move(draft));
         }},
        {"setup", [](AppState& s, const Words& w) {
             s.sheets().setMachineSheet(w[1] == "new" ? MachineSheet::makeNew() : MachineSheet::edit(w[1]));
         }},
        {"hand", answerHand},
        {"forecast", forecast},
        {"green", green},
        {"scoutitems", scoutItems},
        {"overbudget", [](AppState& s, const Words& w) {
             changePolicy(s, [&](RiskPolicy& policy) { policy.handOffOverBudget = w[1] == "handOff"; });
         }},
        {"autofix", [](AppState& s, const Words& w) {
             changePolicy(s, [&](RiskPolicy& policy) { policy.autoFixMerges = DemoScript::flag(w[1]); });
         }},
        {"automerge", [](AppState& s, const Words& w) {
             changePolicy(s, [&](RiskPolicy& policy) { policy.autoMerges = DemoScript::flag(w[1]); });
         }},
        {"area", area},
        {"reviews", reviews},
        {"accept", accept},
        {"seen", [](AppState& s, const Words& w) { s.inbox().markSeen(w[1]); }},
        {"theme", [](AppState& s, const Words& w) {
             if (const auto appearance = appearanceFromRaw(w[1]))
                 s.preferences().setAppearance(*appearance);
         }},
    };
    return verbs;
}

} // namespace ScriptVerbs
