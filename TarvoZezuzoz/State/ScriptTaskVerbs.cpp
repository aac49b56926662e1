// Demo script verbs that act on tasks, the board, the task popovers, the composer, docs,
// stop-the-line, the update toast and toasts.

#include <TarvoZezuzoz/State/ScriptVerbs.h>

#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Models/Demo/DemoScript.h>
#include <TarvoZezuzoz/Models/Demo/DemoTaskChanges.h>
#include <TarvoZezuzoz/Models/Palette.h>
#include <TarvoZezuzoz/Models/Machines/PauseEndText.h>
#include <TarvoZezuzoz/Models/SchedulePicks.h>
#include <TarvoZezuzoz/State/CommandPalette.h>
#include <TarvoZezuzoz/State/Composer.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/State/Sheets.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <iterator>
#include <limits>
#include <utility>

namespace ScriptVerbs {

std::optional<std::string> word(const Words& words, std::size_t index)
{
    return index < words.size() ? std::optional(words[index]) : std::nullopt;
}

std::optional<long long> parseInteger(std::string_view word)
{
    long long value = 0;
    const char* end = word.data() + word.size();
    const auto [stop, error] = std::from_chars(word.data(), end, value);
    return error == std::errc() && stop == end && !word.empty() ? std::optional(value) : std::nullopt;
}

long long integer(const std::optional<std::string>& word, long long fallback)
{
    return word ? parseInteger(*word).value_or(fallback) : fallback;
}

QVariant text(const std::string& word)
{
    return QString::fromStdString(word);
}

QVariant arguments(const Words& words)
{
    QStringList list;
    for (std::size_t n = 1; n < words.size(); ++n)
        list.append(QString::fromStdString(words[n]));
    return list;
}

namespace {

constexpr std::array<std::pair<const char*, TaskState>, 9> stateNames{{{"drafting", TaskState::drafting},
    {"planning", TaskState::planning}, {"awaitingApproval", TaskState::awaitingApproval},
    {"backlog", TaskState::backlog}, {"building", TaskState::building}, {"reviewing", TaskState::reviewing},
    {"merged", TaskState::merged}, {"cancelled", TaskState::cancelled}, {"closed", TaskState::closed}}};

TaskState stateNamed(const std::string& name)
{
    const auto found = std::ranges::find(stateNames, name, [](const auto& entry) { return std::string(entry.first); });
    return found == stateNames.end() ? TaskState::merged : found->second;
}

// One card of a long column, so a screen can be shown scrolled.
ZezuzozTask pagedCard(long long number, const Goal& goal, TaskState state, const ZezuzozTask* like)
{
    ZezuzozTask card;
    card.id = "FIL-";
    card.id += std::to_string(number);
    card.goalID = goal.id;
    card.goalName = goal.name;
    card.title = "Paged card #";
    card.title += std::to_string(number);
    card.state = state;
    card.owner = ZezuzozData::me();
    card.updated = "1h";
    if (like) {
        card.agent = like->agent;
        card.owner = like->owner;
        card.updated = like->updated;
    }
    return card;
}

// Appends `count` paged cards to the goal, each its own change of the task list; the cards take
// their agent, owner and age from the goal's tasks in turn.
void fill(AppState& s, const Words& w)
{
    if (w.size() < 4)
        return;
    const Goal goal = ZezuzozData::goalNamed(s.liveData(), w[1]);
    std::vector<ZezuzozTask> templates;
    std::ranges::copy_if(s.taskSource().tasks(), std::back_inserter(templates), [&](const ZezuzozTask& t) { return t.goalID == goal.id; });
    const TaskState state = stateNamed(w[3]);
    const long long count = integer(w[2], 0);
    for (long long number = 1; number <= count; ++number) {
        const ZezuzozTask* like =
            templates.empty() ? nullptr : &templates[static_cast<std::size_t>(number - 1) % templates.size()];
        std::vector<ZezuzozTask> list = s.taskSource().tasks();
        list.push_back(pagedCard(number, goal, state, like));
        s.setTasks(std::move(list));
    }
}

void schedule(AppState& s, const Words& w)
{
    s.popovers().setSchedulingTask(std::nullopt);
    using std::chrono::milliseconds;
    const auto sinceEpoch = std::chrono::duration_cast<milliseconds>(s.clock().wallNow().time_since_epoch());
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(sinceEpoch.count());
    const SchedulePick pick = SchedulePicks::matching(word(w, 2).value_or("tonight"), now);
    s.operations().schedule(w[1], Clock::Wall::time_point(milliseconds(pick.moment.toMSecsSinceEpoch())));
}

void model(AppState& s, const Words& w)
{
    if (w.size() < 3) {
        const ZezuzozTask* found = s.taskSource().task(w[1]);
        const ZezuzozTask& task = found ? *found : (s.taskSource().tasks().empty() ? ZezuzozTask::none() : s.taskSource().tasks().front());
        // A copy: the edit replaces the task list the builder's name lives in.
        const std::string builder = task.builder;
        return s.operations().setAgent(w[1], builder, std::nullopt);
    }
    s.operations().setAgent(w[1], w[2], word(w, 3));
}

void layout(AppState& s, const Words& w)
{
    std::string name = w[1];
    name.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(name.front())));
    s.setGoalLayout(goalLayoutFromRaw(name).value_or(s.preferences().layout()));
}

void stopLine(AppState& s, const Words& w)
{
    const std::string& action = w[1];
    if (action == "open")
        s.sheets().setShowsStopTheLine(true);
    else if (action == "reason")
        s.sheets().setStopLineReason(DemoScript::rest(w, 2));
    else if (action == "repo")
        s.sheets().setStopLineTarget(LineStop::Target::ofRepo(DemoScript::rest(w, 2)));
    else if (action == "go" && s.sheets().showsStopTheLine())
        s.sheets().stopTheLine();
    else if (action == "liftask")
        s.script().post("LineStoppedBanner.demoLift", w.size() >= 3 ? text(DemoScript::rest(w, 2)) : QVariant());
    else if (action == "lift" && !s.client().feed().mergeHolds().empty())
        s.client().releaseMerges(s.client().feed().mergeHolds().front().repo);
}

void update(AppState& s, const Words& w)
{
    if (w[1] == "dismiss")
        return s.updater().dismissToast();
    if (w[1] != "notes")
        return s.updater().updateAndRestart();
    if (const auto address = s.updater().releaseNotesURL())
        s.operations().openInBrowser(*address);
}

// The first doc of the factory with exactly this title that is not archived.
const Wire::Doc* docTitled(const AppState& s, const std::string& title)
{
    for (const Wire::Doc& doc : s.client().feed().docs())
        if (doc.title == title && !doc.archived.value_or(false))
            return &doc;
    return nullptr;
}

void moveDoc(AppState& s, const Wire::Doc& doc, const std::string& goalName)
{
    std::optional<std::string> goalID;
    if (goalName != "-") {
        const Wire::Goal* goal = s.taskSource().factoryGoal(ZezuzozData::goalNamed(s.liveData(), goalName).id);
        if (!goal)
            return;
        goalID = goal->id;
    }
    s.client().moveDoc(doc.id, goalID);
}

void doc(AppState& s, const Words& w)
{
    if (w.size() < 3)
        return;
    const std::string& action = w[1];
    if (action == "create") {
        s.client().createDoc(w[2], std::nullopt);
        return;
    }
    const Wire::Doc* found = docTitled(s, w[2]);
    if (!found)
        return;
    if (action == "rename" && w.size() >= 4)
        s.client().renameDoc(found->id, w[3]);
    else if (action == "archive")
        s.client().archiveDoc(found->id, true);
    else if (action == "move" && w.size() >= 4)
        moveDoc(s, *found, w[3]);
    else if (action == "open")
        s.setDestination(Destination::doc(found->id));
}

void editDraft(AppState& s, std::string ComposeDraft::*field, std::string text)
{
    ComposeDraft draft = s.composer().draft();
    draft.*field = std::move(text);
    s.composer().setDraft(std::move(draft));
}

// Signs off the criterion with the reason typed into the form, which closes and empties; a
// criterion that is not there signs off nothing.
void attest(AppState& s, const Words& w)
{
    s.popovers().setAttestingItem(std::nullopt);
    const long long index = integer(word(w, 2), 0);
    const ZezuzozTask* task = s.taskSource().task(w[1]);
    if (task && index >= 0 && static_cast<unsigned long long>(index) < task->doneWhen.size()) {
        const auto item = static_cast<std::size_t>(index);
        s.operations().attest(w[1], item, task->doneWhen[item].text, s.popovers().attestReason());
    }
    s.popovers().setAttestReason({});
}

// The step names the goal as a person does; the move takes the goal's id, and a name that is no
// goal moves nothing.
void moveGoal(AppState& s, const Words& w)
{
    const Goal goal = ZezuzozData::goalNamed(s.liveData(), DemoScript::rest(w, 2));
    if (!goal.id.empty())
        s.operations().moveToGoal(w[1], goal.id);
}

void teamSlots(AppState& s, const Words& w)
{
    if (w.size() < 3)
        return;
    const long long count = std::clamp<long long>(integer(word(w, 2), 1), std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    s.demo().setTeamSlots(w[1], static_cast<int>(count));
}

} // namespace

const Table& tasks()
{
    static const Table verbs{
        {"approve", [](AppState& s, const Words& w) { s.operations().approvePlan(w[1], false); }},
        {"request", [](AppState& s, const Words& w) {
             if (w.size() >= 3)
                 s.operations().requestReviewers(w[1], {w[2]}, {});
         }},
        {"backlog", [](AppState& s, const Words& w) { s.operations().sendToBacklog(w[1]); }},
        {"drive", [](AppState& s, const Words& w) { s.demo().takeWheel(w[1]); }},
        {"teamslots", teamSlots},
        {"offline", [](AppState& s, const Words& w) { s.demo().toggleOffline(w[1]); }},
        {"resume", [](AppState& s, const Words& w) { s.demo().resumeElsewhere(w[1]); }},
        {"pause", [](AppState& s, const Words& w) {
             s.demo().pauseMachine(w[1], PauseEndText::oneHourFrom(s.clock().wallNow()), false);
         }},
        {"handoff", [](AppState& s, const Words& w) { s.demo().pauseMachine(w[1], std::nullopt, true); }},
        {"plan", [](AppState& s, const Words& w) { s.operations().plan(w[1]); }},
        {"queued", [](AppState& s, const Words& w) {
             s.demo().update(w[1], [](ZezuzozTask& task) {
                 task.state = TaskState::planning;
                 task.queued = true;
             });
         }},
        {"review", [](AppState& s, const Words& w) { s.operations().approveChanges(w[1]); }},
        {"pass", [](AppState& s, const Words& w) { s.demo().update(w[1], [](ZezuzozTask& task) { DemoTaskChanges::passAutoReview(task); }); }},
        {"merge", [](AppState& s, const Words& w) { s.operations().merge(w[1], false); }},
        {"hold", [](AppState& s, const Words& w) { s.operations().holdMerge(w[1]); }},
        {"cancel", [](AppState& s, const Words& w) {
             s.popovers().setConfirmingCancel(std::nullopt);
             s.operations().cancel(w[1]);
         }},
        {"retry", [](AppState& s, const Words& w) { s.operations().retry(w[1]); }},
        {"top", [](AppState& s, const Words& w) { s.operations().queue(w[1], "top"); }},
        {"bottom", [](AppState& s, const Words& w) { s.operations().queue(w[1], std::nullopt); }},
        {"drop", [](AppState& s, const Words& w) { s.operations().queue(w[1], word(w, 2)); }},
        {"draftdrop", [](AppState& s, const Words& w) { s.operations().rankDraft(w[1], word(w, 2)); }},
        {"drafttop", [](AppState& s, const Words& w) { s.operations().rankDraft(w[1], "top"); }},
        {"draftbottom", [](AppState& s, const Words& w) { s.operations().rankDraft(w[1], std::nullopt); }},
        {"schedule", schedule},
        {"effortsave", [](AppState& s, const Words& w) {
             s.popovers().setNamingEffort(std::nullopt);
             s.operations().setEffort(w[1], s.popovers().effortDraft());
         }},
        {"effort", [](AppState& s, const Words& w) { s.operations().setEffort(w[1], DemoScript::rest(w, 2)); }},
        {"assign", [](AppState& s, const Words& w) {
             // "me", or no login, is the person at the keyboard; a person without a login is
             // given nothing rather than an empty login.
             const auto login = word(w, 2);
             const auto person = !login || *login == "me" ? s.taskSource().me().github : login;
             if (person)
                 s.operations().assign(w[1], *person);
         }},
        {"movegoal", moveGoal},
        {"model", model},
        {"startnow", [](AppState& s, const Words& w) { s.operations().startNow(w[1]); }},
        {"rerun", [](AppState& s, const Words& w) { s.operations().rerunFailedChecks(w[1]); }},
        {"recheck", [](AppState& s, const Words& w) { s.operations().recheckGitHub(w[1]); }},
        {"nochecks", [](AppState& s, const Words& w) {
             s.demo().update(w[1], [](ZezuzozTask& task) {
                 if (task.pr)
                     task.pr->checks.clear();
             });
         }},
        {"checklog", [](AppState& s, const Words& w) { s.operations().showCheckLog(w[1], DemoScript::rest(w, 2)); }},
        {"reruncheck", [](AppState& s, const Words& w) { s.operations().rerunCheck(w[1], DemoScript::rest(w, 2)); }},
        {"split", [](AppState& s, const Words& w) { s.operations().split(w[1], integer(word(w, 2), 2)); }},
        {"steer", [](AppState& s, const Words& w) { s.operations().steer(w[1], DemoScript::rest(w, 2), false); }},
        {"fill", fill},
        {"attest", attest},
        {"compose-intake", [](AppState& s, const Words& w) { s.demo().composeFromIntake(w[1]); }},
        {"attach", [](AppState& s, const Words& w) {
             if (w.size() >= 3)
                 s.demo().attachIntake(w[1], w[2]);
         }},
        {"signin", [](AppState& s, const Words& w) {
             s.client().machines().signIn(w[1], word(w, 2).value_or("codex"));
         }},
        {"cancelsignin", [](AppState& s, const Words& w) {
             s.client().machines().cancelSignIn(w[1], word(w, 2).value_or("codex"));
         }},
    };
    return verbs;
}

const Table& board()
{
    static const Table verbs{
        {"inbox", [](AppState& s, const Words& w) { s.script().post("InboxView.demo", text(w[1])); }},
        {"reviewersask", [](AppState& s, const Words& w) { s.script().post("ReviewersRow.demoOpen", text(w[1])); }},
        {"addmachine", [](AppState& s, const Words& w) { s.script().post("LiveMachinesView.demoAdd", text(w[1])); }},
        {"stopline", stopLine},
        {"cancelask", [](AppState& s, const Words& w) { s.popovers().setConfirmingCancel(w[1]); }},
        {"layout", layout},
        {"board", [](AppState& s, const Words& w) {
             if (w[1] == "bottom")
                 s.script().post("BoardColumns.demoScroll");
         }},
        {"reply", [](AppState& s, const Words& w) { s.script().post("TaskTimeline.demoReply", text(w[1])); }},
        {"goto", [](AppState& s, const Words& w) { s.setDestination(s.withGoalByID(Destination::goal(DemoScript::rest(w, 1)))); }},
        {"scheduleask", [](AppState& s, const Words& w) { s.popovers().setSchedulingTask(w[1]); }},
        {"assignask", [](AppState& s, const Words& w) {
             s.popovers().setAssignQuery({});
             s.popovers().setAssigningTask(w[1]);
         }},
        {"assignpick", [](AppState& s, const Words& w) { s.script().post("AssignPopover.demoPick", text(w[1])); }},
        {"linkask", [](AppState& s, const Words& w) {
             s.popovers().setLinkQuery({});
             s.popovers().setLinkingTask(w[1]);
         }},
        {"linkpick", [](AppState& s, const Words& w) { s.script().post("BuildsOnPopover.demoPick", text(w[1])); }},
        {"attestask", [](AppState& s, const Words& w) {
             s.popovers().setAttestReason({});
             std::string item = w[1];
             item += '#';
             item += word(w, 2).value_or("0");
             s.popovers().setAttestingItem(std::move(item));
         }},
        {"effortnew", [](AppState& s, const Words& w) {
             s.popovers().setEffortDraft({});
             s.popovers().setNamingEffort(w[1]);
         }},
        {"send", [](AppState& s, const Words&) { s.composer().submitDraft(true); }},
        {"idea", [](AppState& s, const Words& w) { editDraft(s, &ComposeDraft::title, DemoScript::rest(w, 1)); }},
        {"brief", [](AppState& s, const Words& w) { editDraft(s, &ComposeDraft::body, DemoScript::rest(w, 1)); }},
        {"update", update},
        {"about", [](AppState& s, const Words&) {
             if (s.palette().checkForUpdates)
                 s.palette().checkForUpdates();
         }},
        {"toast", [](AppState& s, const Words& w) { s.showToast(DemoScript::rest(w, 1), "number", Palette::accent); }},
        {"doc", doc},
    };
    return verbs;
}

const std::map<std::string, Typing, std::less<>>& typing()
{
    using std::chrono::milliseconds;
    static const std::map<std::string, Typing, std::less<>> verbs{
        {"assigntype", {&TaskPopovers::setAssignQuery, &TaskPopovers::assignQuery, milliseconds(120)}},
        {"linktype", {&TaskPopovers::setLinkQuery, &TaskPopovers::linkQuery, milliseconds(120)}},
        {"attesttype", {&TaskPopovers::setAttestReason, &TaskPopovers::attestReason, milliseconds(45)}},
        {"efforttype", {&TaskPopovers::setEffortDraft, &TaskPopovers::effortDraft, milliseconds(45)}},
    };
    return verbs;
}

} // namespace ScriptVerbs
