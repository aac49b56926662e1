// Every verb of the demo script player, each played once as a one-step script of a headless run,
// with a check of what it did.

#include <TarvoZezuzoz/tests/State/TaskActionFixture.h>

#include <TarvoZezuzoz/State/Composer.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/State/ScriptHost.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/State/ScriptVerbs.h>
#include <TarvoZezuzoz/State/CommandPalette.h>
#include <TarvoZezuzoz/State/Sheets.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/State/TaskPopovers.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/WindowLayout.h>

#include <set>

namespace statetest {
namespace {

class WalkHost final : public ScriptHost {
public:
    std::vector<std::string> calls;

    void click(QPointF) override { calls.emplace_back("click"); }
    void doubleClick(QPointF) override { calls.emplace_back("doubleclick"); }
    void rightClick(QPointF) override { calls.emplace_back("rightclick"); }
    void scroll(QPointF, QPointF, bool) override { calls.emplace_back("scroll"); }
    void press(const std::string&) override { calls.emplace_back("press"); }
    void pickMenuItem(const std::string&) override { calls.emplace_back("pick"); }
    void showMenuBarMenu(const std::string&) override { calls.emplace_back("menubar"); }
    void settleThenShoot(const std::string&, std::function<void()> done) override
    {
        calls.emplace_back("shot");
        done();
    }
    void stepFailed(const std::string&) override { calls.emplace_back("failed"); }
};

class EveryVerb : public TaskActionFixture {
public:
    // Plays the one step over the walk's tasks until the script ends.
    void playStep(const std::string& step)
    {
        launch({"TarvoZezuzoz", "-snapshot", "shots", "-actions", step});
        state().script().setHost(&host);
        notices.clear();
        host.calls.clear();
        QObject::connect(&state().script(), &ScriptPlayer::posted, &state(), [this](const QString& name) { notices.push_back(name.toStdString()); });
        // A toast goes after a few seconds: what it said is kept here.
        QObject::connect(&state(), &AppState::toastChanged, &state(), [this] {
            if (state().toast())
                notices.push_back(state().toast()->text == "Saved: all" ? "toast" : "other toast");
        });
        useTasks(walkTasks());
        for (int second = 0; second < 20 * 60 && !state().script().finished(); ++second)
            clock.advance(1s);
        // Demo actions land a moment after their step.
        clock.advance(10s);
    }

    bool posted(const std::string& name) const { return std::ranges::find(notices, name) != notices.end(); }
    bool asked(const std::string& call) const { return std::ranges::find(host.calls, call) != host.calls.end(); }
    const ZezuzozTask& task(const std::string& id) { return taskNamed(id); }
    AppState& app() { return state(); }
    DefaultsStore& settings() { return appDefaults(); }

    static std::vector<ZezuzozTask> walkTasks()
    {
        auto approving = sampleTask("A-1", TaskState::awaitingApproval);
        approving.plan = {planStep("Write it"), planStep("Test it")};
        auto reviewing = sampleTask("A-2", TaskState::reviewing);
        reviewing.pr = PullRequest{.number = 7, .checks = {CICheck{"unit", CICheck::Status::failed, "1:00", true, std::nullopt}}};
        reviewing.checksFailing = true;
        reviewing.doneWhen = {DoneCriterion{}};
        reviewing.doneWhen[0].text = "Works";
        auto building = sampleTask("A-3", TaskState::building);
        building.builder = "claude";
        return {approving, reviewing, building, sampleTask("D-1", TaskState::drafting)};
    }

    WalkHost host;
    std::vector<std::string> notices;
};

struct VerbRow {
    std::string step;
    std::function<bool(EveryVerb&)> did;
};

std::function<bool(EveryVerb&)> notice(std::string name)
{
    return [name = std::move(name)](EveryVerb& walk) { return walk.posted(name); };
}

std::function<bool(EveryVerb&)> asks(std::string call)
{
    return [call = std::move(call)](EveryVerb& walk) { return walk.asked(call); };
}

// Verbs whose effect lies outside the app state (the updater, a factory this walk has not signed in
// to) only have to run to the end without harm.
std::function<bool(EveryVerb&)> finishes()
{
    return [](EveryVerb& walk) { return walk.app().script().finished(); };
}

const std::vector<VerbRow>& verbRows()
{
    static const std::vector<VerbRow> rows{
        {"approve:A-1", [](EveryVerb& w) { return w.task("A-1").state != TaskState::awaitingApproval; }},
        {"inbox:team", notice("InboxView.demo")},
        {"empty:inbox", [](EveryVerb& w) { return w.app().demo().inboxTeamOnly(); }},
        {"request:A-2:rev-1", [](EveryVerb& w) { return !w.task("A-2").requested.empty(); }},
        {"reviewersask:A-2", notice("ReviewersRow.demoOpen")},
        {"addmachine:cloud-init", notice("LiveMachinesView.demoAdd")},
        {"backlog:D-1", [](EveryVerb& w) { return w.task("D-1").state == TaskState::backlog; }},
        {"plan:A-1", [](EveryVerb& w) { return w.task("A-1").state == TaskState::planning; }},
        {"queued:D-1", [](EveryVerb& w) { return w.task("D-1").queued && w.task("D-1").state == TaskState::planning; }},
        {"review:A-2", [](EveryVerb& w) { return !w.task("A-2").reviews.empty(); }},
        {"pass:A-2", finishes()},
        {"merge:A-2", finishes()},
        {"hold:A-2", finishes()},
        {"stopline:open", [](EveryVerb& w) { return w.app().sheets().showsStopTheLine(); }},
        {"cancelask:A-3", [](EveryVerb& w) { return w.app().popovers().confirmingCancel() == "A-3"; }},
        {"cancel:A-3", [](EveryVerb& w) { return w.task("A-3").state == TaskState::cancelled; }},
        {"retry:A-3", finishes()},
        {"top:D-1", finishes()},
        {"bottom:D-1", finishes()},
        {"drop:D-1:A-1", finishes()},
        {"draftdrop:D-1:A-1", finishes()},
        {"drafttop:D-1", finishes()},
        {"draftbottom:D-1", finishes()},
        {"layout:timeline", [](EveryVerb& w) { return w.app().preferences().layout() == GoalLayout::timeline; }},
        {"fill:Auth overhaul:3:building", [](EveryVerb& w) { return w.app().taskSource().task("FIL-3") && w.task("FIL-3").state == TaskState::building; }},
        {"board:bottom", notice("BoardColumns.demoScroll")},
        {"reply:open", notice("TaskTimeline.demoReply")},
        {"goto:Auth overhaul", [](EveryVerb& w) { return w.app().navigation().destination().kind() == Destination::Kind::goal; }},
        {"scheduleask:D-1", [](EveryVerb& w) { return w.app().popovers().schedulingTask() == "D-1"; }},
        {"assignask:A-3", [](EveryVerb& w) { return w.app().popovers().assigningTask() == "A-3"; }},
        {"assigntype:ma", [](EveryVerb& w) { return w.app().popovers().assignQuery() == "ma"; }},
        {"assignpick:A-3", notice("AssignPopover.demoPick")},
        {"linkask:A-3", [](EveryVerb& w) { return w.app().popovers().linkingTask() == "A-3"; }},
        {"linktype:pa", [](EveryVerb& w) { return w.app().popovers().linkQuery() == "pa"; }},
        {"linkpick:A-3", notice("BuildsOnPopover.demoPick")},
        {"schedule:D-1:in", [](EveryVerb& w) { return w.task("D-1").startAt.has_value(); }},
        {"attestask:A-2:0", [](EveryVerb& w) { return w.app().popovers().attestingItem() == "A-2#0"; }},
        {"attesttype:ok", [](EveryVerb& w) { return w.app().popovers().attestReason() == "ok"; }},
        {"attest:A-2:0", [](EveryVerb& w) { return w.task("A-2").doneWhen[0].status == DoneCriterion::Status::proven; }},
        {"effortnew:A-3", [](EveryVerb& w) { return w.app().popovers().namingEffort() == "A-3"; }},
        {"efforttype:Login", [](EveryVerb& w) { return w.app().popovers().effortDraft() == "Login"; }},
        {"effortsave:A-3", [](EveryVerb& w) { return !w.app().popovers().namingEffort(); }},
        {"effort:A-3:Login: revamp", [](EveryVerb& w) { return w.task("A-3").effort == "Login: revamp"; }},
        {"assign:A-3:rev-1", [](EveryVerb& w) { return w.task("A-3").owner.github == "rev-1"; }},
        {"movegoal:A-3:Billing v2", [](EveryVerb& w) { return w.task("A-3").goalName == "Billing v2"; }},
        {"movegoal:A-3:No such goal", [](EveryVerb& w) { return w.task("A-3").goalName == "Auth overhaul"; }},
        {"model:A-3:codex:o3", [](EveryVerb& w) { return w.task("A-3").builder == "codex" && w.task("A-3").model == "o3"; }},
        {"startnow:D-1", finishes()},
        {"rerun:A-2", [](EveryVerb& w) { return w.task("A-2").pr->checks[0].status != CICheck::Status::failed; }},
        {"recheck:A-2", finishes()},
        {"nochecks:A-2", [](EveryVerb& w) { return w.task("A-2").pr->checks.empty(); }},
        {"checklog:A-2:unit", [](EveryVerb& w) { return w.app().sheets().checkLogShown().has_value(); }},
        {"reruncheck:A-2:unit", [](EveryVerb& w) { return w.task("A-2").pr->checks[0].status != CICheck::Status::failed; }},
        {"split:A-3:3", finishes()},
        {"send:now", finishes()},
        {"steer:A-3:keep: it small", [](EveryVerb& w) { return w.app().demo().steering().count("A-3") == 1; }},
        {"idea:Faster login", [](EveryVerb& w) { return w.app().composer().draft().title == "Faster login"; }},
        {"brief:Make it: quick", [](EveryVerb& w) { return w.app().composer().draft().body == "Make it: quick"; }},
        {"update:dismiss", finishes()},
        {"about:x", finishes()},
        {"toast:Saved: all", notice("toast")},
        {"doc:open:Plan", finishes()},
        {"wait:0.5", finishes()},
        {"shot:board", asks("shot")},
        {"opensession:m-1:s-1", [](EveryVerb& w) { return w.app().popovers().openingLiveSession().has_value(); }},
        {"share:x", notice("SessionSharePopover.demoOpen")},
        {"native:think", notice("NativeSessionView.demo")},
        {"follow:Billing v2:off", finishes()},
        {"riskstep:2", notice("RiskPolicyEditor.demoStep")},
        {"recurring:new", notice("RecurringSheet.demoOpen")},
        {"requests:open", notice("IntakeView.demo")},
        {"overview:lane", notice("GoalOverview.demo")},
        {"findings:open", notice("AppState.demoFindings")},
        {"heat:open", notice("WhenWorkLands.demo")},
        {"calendar:open", notice("MergeCalendar.demo")},
        {"diff:open", notice("DiffView.demo")},
        {"tab:session", notice("TaskFocusView.demoTab")},
        {"planchanges:x", notice("PlanSection.demoToggle")},
        {"jump:proofs", notice("TaskFocusView.demoJump")},
        {"activity:open", notice("ActivityView.demo")},
        {"report:open", notice("DayReportView.demo")},
        {"ui:feedback", [](EveryVerb& w) { return w.app().sheets().showsFeedback(); }},
        {"title:Speed", [](EveryVerb& w) { return w.app().composer().draft().title == "Speed"; }},
        {"goalfill:name:Faster", notice("GoalEditorView.demoFill")},
        {"editgoal:Nope", [](EveryVerb& w) { return !w.app().sheets().goalSheet(); }},
        {"scout:Nope", finishes()},
        {"runnercheck:x", finishes()},
        {"scoutitems:4", finishes()},
        {"overbudget:handOff", [](EveryVerb& w) { return w.app().policyInForce().handOffOverBudget; }},
        {"paste:x", notice("MarkdownEditor.demoPaste")},
        {"connector:Linear", notice("ConnectorSettings.demoEdit")},
        {"integration:Slack", notice("IntegrationSettings.demoOpen")},
        {"play:x", notice("VideoProof.demoPlay")},
        {"lightbox:proof-1", notice("ProofLightboxView.demoOpen")},
        {"diagram:x", notice("DiagramsSection.demoOpen")},
        {"pageviewer:open", notice("PageViewerView.demoOpen")},
        {"scroll:10:20:0:40", asks("scroll")},
        {"doubleclick:10:20", asks("doubleclick")},
        {"key:cmd+k", asks("press")},
        {"click:10:20", asks("click")},
        {"rightclick:10:20", asks("rightclick")},
        {"menupick:Copy ID", asks("pick")},
        {"menubar:File", asks("menubar")},
        {"preview:x", notice("MarkdownEditor.demoPreview")},
        {"hand:A-3", finishes()},
        {"prompt:A-3:no", notice("PermissionPromptCard.demoAnswer")},
        {"teamslots:m-1:2", finishes()},
        {"offline:m-1", finishes()},
        {"resume:s-1", finishes()},
        {"pause:m-1", finishes()},
        {"handoff:m-1", finishes()},
        {"drive:s-1", finishes()},
        {"compose-intake:r-1", finishes()},
        {"attach:r-1:A-3", finishes()},
        {"setup:new", [](EveryVerb& w) { return w.app().sheets().machineSheet().has_value(); }},
        {"signin:m-1", finishes()},
        {"cancelsignin:m-1", finishes()},
        {"waitsignedin:m-1", finishes()},
        {"click:A-3", [](EveryVerb& w) { return w.app().navigation().selectedTask() == "A-3"; }},
        {"dblclick:A-3", [](EveryVerb& w) { return w.app().navigation().focusedTask() == "A-3"; }},
        {"unfocus:x", [](EveryVerb& w) { return !w.app().navigation().focusedTask(); }},
        {"panel:x", finishes()},
        {"opening:panel", [](EveryVerb& w) { return w.app().navigation().taskOpening() == Navigation::TaskOpening::panel; }},
        {"mention:@ma hi", notice("TaskComposer.demoType")},
        {"banner:A-3", notice("Notifier.demoOpen")},
        {"docpeer:ma:ff8800", notice("DocPage.demoPeer")},
        {"type:Hello", notice("MarkdownEditor.demoType")},
        {"pickerkey:down", notice("MentionKey.demo")},
        {"post:x", notice("TaskComposer.demoSend")},
        {"openref:A-3", notice("TaskRefQuery.demoOpen")},
        {"hoverref:A-3", notice("TaskRefHover.demoHover")},
        {"hoverrail:Inbox", notice("RailTooltip.demo")},
        {"hoverperson:rev-1", notice("PersonHover.demoHover")},
        {"ready:x", finishes()},
        {"merged:yes", [](EveryVerb& w) { return w.app().preferences().timelineShowsMerged(); }},
        {"older:Auth overhaul", finishes()},
        {"boardempty:on", [](EveryVerb& w) { return w.app().preferences().boardHidesEmptyColumns(); }},
        {"goaltasks:mine", [](EveryVerb& w) { return w.app().preferences().goalTaskFilter() == GoalTaskFilter::mine; }},
        {"go:inbox", [](EveryVerb& w) { return w.app().navigation().destination().kind() == Destination::Kind::inbox; }},
        {"calrange:14", [](EveryVerb& w) { return w.settings().string("mergeCalendarDays") == "14"; }},
        {"palette:open", [](EveryVerb& w) { return w.app().palette().showPalette(); }},
        {"secret:add", notice("SecretsSettings.demoAdd")},
        {"icon:bolt", notice("AppearanceSettings.demoPick")},
        {"name:Studio", notice("ZezuzozNameCard.demo")},
        {"admin:add:rev-1", notice("ZezuzozAdminsCard.demo")},
        {"zezuzoz:example.org", finishes()},
        {"dock:yes", [](EveryVerb& w) { return w.settings().boolValue("dockShowsZezuzozIcon"); }},
        {"sidebar:collapse", [](EveryVerb& w) { return w.app().windowLayout().sidebarCollapsed(); }},
        {"forecast:A-3:conflict", [](EveryVerb& w) { return w.task("A-3").mergeForecast.has_value(); }},
        {"autofix:on", [](EveryVerb& w) { return w.app().policyInForce().autoFixMerges; }},
        {"runnerupdate:m-1", finishes()},
        {"whatsnew:1.2:all", notice("RunnerChangesSheet.demoOpen")},
        {"automerge:off", [](EveryVerb& w) { return !w.app().policyInForce().autoMerges; }},
        {"area:Auth:off", [](EveryVerb& w) {
             const auto& areas = w.app().policyInForce().sensitiveAreas;
             return std::ranges::any_of(areas, [](const SensitiveArea& a) { return a.name == "Auth" && !a.enabled; });
         }},
        {"reviews:HIGH:3", [](EveryVerb& w) { return w.app().policyInForce().finalReviews.at(RiskLevel::high) == 3; }},
        {"green:A-2", [](EveryVerb& w) { return !w.task("A-2").checksFailing; }},
        {"accept:Auth overhaul:medium", [](EveryVerb& w) { return !w.app().operations().acceptances().empty(); }},
    };
    return rows;
}

TEST_F(EveryVerb, EachVerbDoesWhatItsStepSays)
{
    for (const VerbRow& row : verbRows()) {
        playStep(row.step);
        EXPECT_TRUE(state().script().finished()) << row.step;
        EXPECT_TRUE(row.did(*this)) << row.step;
    }
}

// The walk covers every verb the player knows.
TEST_F(EveryVerb, TheWalkReachesEveryVerb)
{
    std::set<std::string> walked;
    for (const VerbRow& row : verbRows())
        walked.insert(row.step.substr(0, row.step.find(':')));
    std::set<std::string> known;
    for (const auto* table : {&ScriptVerbs::tasks(), &ScriptVerbs::board(), &ScriptVerbs::input(), &ScriptVerbs::screens(), &ScriptVerbs::notices()})
        for (const auto& [verb, run] : *table)
            known.insert(verb);
    for (const auto& [verb, run] : ScriptVerbs::waiting())
        known.insert(verb);
    for (const auto& [verb, typing] : ScriptVerbs::typing())
        known.insert(verb);
    // Verbs this player knows beyond the chain: the appearance and marking a task seen.
    known.erase("theme");
    known.erase("seen");
    EXPECT_EQ(walked, known);
    EXPECT_EQ(walked.size(), 155u);
}

} // namespace
} // namespace statetest
