#include "testing/TaskLoop.h"

#include "testing/SampleWork.h"

#include <boost/json.hpp>

#include <algorithm>
#include <cctype>
#include <utility>

namespace tarvo::fake {

namespace {

// The token the sample repository's fetches and pushes carry; the repository is a local folder, which
// asks for none, but the runner asks the factory for one as it would for GitHub.
constexpr std::string_view kSampleToken = "sample-repository-token";
constexpr std::string_view kChecks = "sh checks.sh";
// The ways forward a failed merge offers, by the titles the task page picks them by.
constexpr std::string_view kSendBack = "Send it back to fix";
constexpr std::string_view kRetryMerge = "Try the merge again";

bool inLoop(const Wire::Task& task) { return task.goal == kSampleGoal; }

// A paused machine takes no new task, until the time its pause ends when it has one.
bool paused(const Wire::Machine& machine, std::uint64_t now)
{
    const auto& settings = machine.settings;
    return settings && settings->paused && (!settings->pausedUntil || *settings->pausedUntil > now);
}

// A worktree name from the task id: lower-case letters, digits and dashes.
std::string worktreeName(const std::string& id)
{
    std::string out;
    for (const char c : id)
        out += std::isalnum(static_cast<unsigned char>(c)) ? char(std::tolower(static_cast<unsigned char>(c))) : '-';
    return out;
}

// The agent's to-do list, from the input of its "TodoWrite" call, as the task's plan.
std::optional<std::vector<Wire::PlanStep>> planOf(const Wire::ToolCallInfo& call)
{
    if (call.name != "TodoWrite" || !call.input)
        return std::nullopt;
    const Wire::JSONValue* todos = call.input->member("todos");
    if (!todos || !todos->asArray())
        return std::nullopt;
    std::vector<Wire::PlanStep> plan;
    for (const Wire::JSONValue& todo : *todos->asArray()) {
        const Wire::JSONValue* content = todo.member("content");
        const Wire::JSONValue* status = todo.member("status");
        if (!content || !content->asString())
            continue;
        Wire::PlanStep step;
        step.text = *content->asString();
        const std::string state = status && status->asString() ? *status->asString() : "";
        step.progress = state == "completed" ? Wire::StepProgress::done
                        : state == "in_progress" ? Wire::StepProgress::active
                                                 : Wire::StepProgress::pending;
        plan.push_back(std::move(step));
    }
    return plan;
}

// The agent writes its whole to-do list again to tick a step off: only other steps make a new plan.
bool sameSteps(const std::vector<Wire::PlanStep>& one, const std::vector<Wire::PlanStep>& other)
{
    return std::ranges::equal(one, other, {}, &Wire::PlanStep::text, &Wire::PlanStep::text);
}

// A permission prompt the agent waits on, as the task's question to a person: its options are the
// answers the factory can carry back.
Wire::Question questionOf(const Wire::SessionEventPrompt& prompt)
{
    Wire::Question question;
    question.text = prompt.text;
    for (const Wire::PromptOption& option : prompt.options)
        if (option.choice)
            question.options.push_back(option.label);
    question.role = Wire::Role::builder;
    question.at = prompt.at;
    return question;
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

std::string trimmed(const std::string& text)
{
    const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    const auto first = std::ranges::find_if_not(text, space);
    const auto last = std::ranges::find_if_not(text.rbegin(), text.rend(), space).base();
    return first < last ? std::string(first, last) : std::string();
}

std::string commitsJson(const std::vector<Wire::DiffCommit>& commits)
{
    const auto text = Wire::encodeJSON(commits);
    return text ? *text : "[]";
}

}  // namespace

TaskLoop::TaskLoop(std::string member, std::vector<Wire::Goal> goals, std::vector<Wire::Task> tasks, LoopOutlets outlets)
    : m_member(std::move(member)), m_goals(std::move(goals)), m_tasks(std::move(tasks)), m_out(std::move(outlets))
{
}

bool TaskLoop::fromApp(const Wire::ClientMessage& message)
{
    if (const auto* made = message.get<Wire::ClientMessageTaskCreate>())
        create(*made);
    else if (const auto* plan = message.get<Wire::ClientMessageTaskPlan>())
        start(plan->id);
    // The trial keeps no order of its own among waiting tasks: a task is queued once, by being started.
    else if (const auto* queued = message.get<Wire::ClientMessageTaskQueue>())
        start(queued->id);
    else if (const auto* answered = message.get<Wire::ClientMessageTaskAnswerPrompt>())
        answer(*answered);
    else if (const auto* replied = message.get<Wire::ClientMessageTaskAnswer>())
        reply(*replied);
    else if (const auto* steering = message.get<Wire::ClientMessageTaskSteer>())
        steer(*steering);
    else if (const auto* approved = message.get<Wire::ClientMessageTaskApproveChanges>())
        approve(approved->id);
    else if (const auto* merging = message.get<Wire::ClientMessageTaskMerge>())
        merge(merging->id);
    else if (const auto* cancelling = message.get<Wire::ClientMessageTaskCancel>())
        cancel(cancelling->id);
    else if (const auto* retrying = message.get<Wire::ClientMessageTaskRetry>())
        retry(retrying->id);
    else if (const auto* resolving = message.get<Wire::ClientMessageTaskResolveHand>())
        resolveHand(*resolving);
    else if (const auto* following = message.get<Wire::ClientMessageSessionSubscribeEvents>())
        follow(*following);
    else
        return false;
    return true;
}

void TaskLoop::create(const Wire::ClientMessageTaskCreate& made)
{
    const auto goal = std::ranges::find(m_goals, made.goal, &Wire::Goal::id);
    if (goal == m_goals.end())
        return toast("", "Can't create the task: the trial has no goal \"" + made.goal + "\"");
    Wire::Task task;
    task.id = goal->prefix + "-" + std::to_string(++m_created + 100);
    task.goal = made.goal;
    task.title = made.title;
    task.brief = made.brief;
    task.owner = m_member;
    task.agent = made.agent.value_or("claude");
    task.repo = goal->repo;
    task.tickets = made.tickets;
    task.createdAt = task.updatedAt = m_out.now();
    task.stages.push_back({Wire::TaskState::drafting, std::nullopt, task.createdAt, std::nullopt, std::nullopt});
    note(task, "Created");
    m_tasks.push_back(std::move(task));
    if (made.plan)
        return start(m_tasks.back().id);
    changed(m_tasks.back());
}

void TaskLoop::start(const std::string& id)
{
    Wire::Task* found = loopTask(id, "start");
    if (!found)
        return;
    if (const auto run = m_runs.find(id); run != m_runs.end())
        return toast(id, "Can't start " + id + ": it already runs on " + machineName(run->second.machine));
    if (waitsForSlot(id))
        return toast(id, "Can't start " + id + " sooner: the trial gives waiting tasks a slot in the order they came");
    moveTo(*found, Wire::TaskState::building, Wire::StageWait::queued);
    found->waiting = whyWaiting();
    m_waiting.push_back(id);
    changed(*found);
    dispatch(m_machines);
}

// A session's events are asked of its runner while the runner is connected; otherwise the app is told
// at once that there are none to have.
void TaskLoop::follow(const Wire::ClientMessageSessionSubscribeEvents& following)
{
    const auto machine = std::ranges::find(m_machines, following.machine, &Wire::Machine::id);
    if (machine == m_machines.end() || !machine->online)
        return m_out.toApps(Wire::ServerToClient(Wire::ServerToClientError{
            "The session's events can't be had: its machine \"" + following.machine + "\" is not online", "events:" + following.id}));
    m_out.toRunner(following.machine, Wire::ServerToRunner(Wire::ServerToRunnerSessionEventsSubscribe{
                                          following.id, following.since, following.epoch, following.limit, std::nullopt, std::nullopt}));
}

std::string TaskLoop::whyWaiting() const
{
    std::vector<std::string> pausedNames;
    bool online = false;
    for (const Wire::Machine& machine : m_machines) {
        online = online || machine.online;
        if (machine.online && paused(machine, m_out.now()))
            pausedNames.push_back(machine.name);
    }
    if (!online)
        return "Waiting for a machine to come online";
    if (pausedNames.empty())
        return "Waiting for a free slot on a machine";
    std::string names;
    for (const std::string& name : pausedNames)
        names += (names.empty() ? "" : ", ") + name;
    return "Waiting for a free slot: " + names + (pausedNames.size() == 1 ? " is paused" : " are paused");
}

void TaskLoop::dispatch(const std::vector<Wire::Machine>& machines)
{
    m_machines = machines;
    while (!m_waiting.empty()) {
        const auto busy = [&](const Wire::Machine& machine) {
            return std::size_t(std::ranges::count(m_runs, machine.id, [](const auto& entry) { return entry.second.machine; }));
        };
        const auto free = std::ranges::find_if(m_machines, [&](const Wire::Machine& machine) {
            return machine.online && !paused(machine, m_out.now()) && machine.capacity.value_or(1) > busy(machine);
        });
        if (free == m_machines.end()) {
            // Said once each time the reason changes, not after every frame of every runner.
            const std::string why = whyWaiting();
            for (const std::string& waiting : m_waiting)
                if (Wire::Task* queued = task(waiting); queued && queued->waiting != why) {
                    queued->waiting = why;
                    changed(*queued);
                }
            return;
        }
        const std::string id = m_waiting.front();
        m_waiting.erase(m_waiting.begin());
        Wire::Task* found = task(id);
        if (!found)
            continue;
        Run run;
        run.machine = free->id;
        run.session = m_out.newSessionId();
        run.branch = "agent/" + worktreeName(id);
        Wire::ServerToRunnerSessionOpen open;
        open.id = run.session;
        open.agent = found->agent;
        open.cwd = "";
        open.prompt = found->title + (found->brief.empty() ? "" : "\n\n" + found->brief);
        open.cols = 120;
        open.rows = 36;
        open.worktree = Wire::WorktreeSpec{worktreeName(id), run.base, false};
        open.task = Wire::TaskStart{id, std::string(kSampleRepo), {}, std::nullopt};
        found->machine = run.machine;
        found->branch = run.branch;
        found->worker = Wire::Worker{Wire::Role::builder, found->agent, run.machine, run.session, m_out.now()};
        found->waiting = "Preparing its worktree on " + free->name;
        waitFor(*found, std::nullopt);
        note(*found, "Started on " + free->name);
        m_runs[id] = run;
        m_out.toRunner(run.machine, Wire::ServerToRunner(std::move(open)));
        changed(*found);
    }
}

void TaskLoop::answer(const Wire::ClientMessageTaskAnswerPrompt& answered)
{
    const auto found = m_runs.find(answered.id);
    if (found == m_runs.end())
        return toast(answered.id, "Nothing was sent to the agent of " + answered.id + ": its agent is not running on a machine");
    found->second.answer = answered;
    deliverAnswer(found->first, found->second);
}

// An answer to the task's question: while the agent waits on a permission prompt, the label of one of
// its options answers it as that option; other text reaches no one, and the person is told so.
void TaskLoop::reply(const Wire::ClientMessageTaskAnswer& replied)
{
    const auto found = m_runs.find(replied.id);
    const Wire::Task* asked = task(replied.id);
    if (found == m_runs.end() || !found->second.prompt || !found->second.activity || !asked || !asked->question)
        return toast(replied.id, "Nothing was sent to the agent of " + replied.id + ": it asks nothing now");
    const Run& run = found->second;
    const auto option = std::ranges::find(run.prompt->options, replied.text, &Wire::PromptOption::label);
    if (option == run.prompt->options.end() || !option->choice) {
        std::string labels;
        for (const std::string& label : asked->question->options)
            labels += (labels.empty() ? "" : " or ") + label;
        return toast(asked->id, "The agent of " + asked->id + " waits on a permission prompt: answer it with " + labels);
    }
    answer(Wire::ClientMessageTaskAnswerPrompt{replied.id, *option->choice, run.activity->at});
}

void TaskLoop::deliverAnswer(const std::string& id, Run& run)
{
    if (!run.answer || !run.prompt || !run.activity)
        return;
    // Only the prompt the agent waits on now is answered: a late answer never approves a later one. The
    // runner reports the wait before the prompt's event, so an answer may have to wait for the event.
    const bool current = run.activity->state == Wire::AgentState::waiting && run.answer->promptAt == run.activity->at;
    const Wire::ClientMessageTaskAnswerPrompt answered = *std::exchange(run.answer, std::nullopt);
    if (!current)
        return toast(id, "Nothing was sent to the agent of " + id + ": the prompt answered is not the one it waits on now");
    const auto option = std::ranges::find(run.prompt->options, std::optional(answered.choice), &Wire::PromptOption::choice);
    if (option == run.prompt->options.end())
        return toast(id, "Nothing was sent to the agent of " + id + ": its prompt has no such answer");
    m_out.toRunner(run.machine, Wire::ServerToRunner(Wire::ServerToRunnerSessionInput{
                                    run.session, Wire::SessionInputKey{run.prompt->id, option->key}, m_member}));
    const auto record = std::ranges::find_if(m_prompts, [&](const RelayedPrompt& prompt) { return prompt.task == id && prompt.id == run.prompt->id; });
    if (record != m_prompts.end())
        record->answer = answered.choice;
    if (Wire::Task* answeredTask = task(id)) {
        answeredTask->question.reset();
        note(*answeredTask, (answered.choice == Wire::PromptChoice::yes ? "Allowed: " : "Refused: ") + run.prompt->text);
        changed(*answeredTask);
    }
}

void TaskLoop::steer(const Wire::ClientMessageTaskSteer& steering)
{
    Wire::Task* found = task(steering.id);
    if (!found)
        return toast(steering.id, "Nothing was sent to the agent of \"" + steering.id + "\": the trial has no such task");
    const auto run = m_runs.find(steering.id);
    // Only an agent at work in its session takes a steer; a steer for any other reaches no one, and the
    // person is told so rather than left to wonder.
    std::optional<std::string> why;
    if (found->state != Wire::TaskState::building)
        why = "it is not building";
    else if (run == m_runs.end())
        why = "its agent is not running on a machine";
    else if (run->second.worktree.empty())
        why = "its agent is still starting";
    else if (run->second.finishing || run->second.sessionEnded || run->second.tidyMerged)
        why = "its agent is done";
    const std::string text = trimmed(steering.text);
    if (!why && text.empty())
        why = "the steer has no text";
    if (why)
        return toast(found->id, "Nothing was sent to the agent of " + found->id + ": " + *why);

    Run& working = run->second;
    Wire::ChangeRequest change;
    change.id = found->id + "-steer-" + std::to_string(found->changes.size() + 1);
    change.author = m_member;
    change.text = text;
    change.at = m_out.now();
    change.anchor = steering.anchor;
    found->changes.push_back(std::move(change));
    working.held.push_back(found->changes.size() - 1);
    working.interrupt = working.interrupt || steering.interrupt.value_or(false);
    relaySteers(*found, working);
    changed(*found);
}

// A steer reaches the agent as text typed into its session, as a person would type it. While the agent
// shows a permission prompt the steer waits for it to close; an interrupt closes it first, as No does,
// and the agent then takes the steer as what to do instead.
void TaskLoop::relaySteers(Wire::Task& task, Run& run)
{
    if (run.held.empty())
        return;
    if (run.prompt) {
        const bool refuse = run.interrupt && run.interrupted != run.prompt->id;
        for (const std::size_t held : run.held) {
            task.changes[held].status = Wire::ChangeStatus::queued;
            task.changes[held].timing =
                run.interrupt ? "Stopping the agent at its prompt first" : "Waits until the agent's prompt is answered";
        }
        if (!refuse)
            return;
        run.interrupted = run.prompt->id;
        const auto no = std::ranges::find(run.prompt->options, std::optional(Wire::PromptChoice::no), &Wire::PromptOption::choice);
        const std::string key = no == run.prompt->options.end() ? std::string("Escape") : no->key;
        m_out.toRunner(run.machine, Wire::ServerToRunner(Wire::ServerToRunnerSessionInput{
                                        run.session, Wire::SessionInputKey{run.prompt->id, key}, m_member}));
        const auto record = std::ranges::find_if(m_prompts, [&](const RelayedPrompt& prompt) { return prompt.task == task.id && prompt.id == run.prompt->id; });
        if (record != m_prompts.end())
            record->answer = Wire::PromptChoice::no;
        task.question.reset();
        run.answer.reset();
        note(task, "Interrupted to steer: " + run.prompt->text);
        return;
    }
    std::string text;
    for (const std::size_t held : run.held) {
        text += (text.empty() ? "" : "\n\n") + task.changes[held].text;
        task.changes[held].status = Wire::ChangeStatus::applying;
        task.changes[held].timing = "Typed into the agent's session";
    }
    m_out.toRunner(run.machine, Wire::ServerToRunner(Wire::ServerToRunnerSessionInput{run.session, Wire::SessionInputText{text}, m_member}));
    run.typed.emplace_back(std::move(text), std::exchange(run.held, {}));
    run.interrupt = false;
}

// The agent's stream shows the person's words once the agent took them in.
void TaskLoop::steerTaken(Wire::Task& task, Run& run, const std::string& text)
{
    const auto typed = std::ranges::find(run.typed, trimmed(text), [](const auto& sent) { return trimmed(sent.first); });
    if (typed == run.typed.end())
        return;
    for (const std::size_t taken : typed->second) {
        task.changes[taken].status = Wire::ChangeStatus::applied;
        task.changes[taken].timing = "Taken by the agent";
    }
    run.typed.erase(typed);
}

// A prompt counts once, however often a backfill sends its event again; true while it waits for a
// person's answer.
bool TaskLoop::relayed(const Wire::Task& task, const Wire::SessionEventPrompt& prompt)
{
    if (prompt.kind != Wire::PromptKind::permission)
        return false;
    const auto same = [&](const RelayedPrompt& known) { return known.task == task.id && known.id == prompt.id; };
    const auto known = std::ranges::find_if(m_prompts, same);
    if (known != m_prompts.end())
        return !known->answer;
    m_prompts.push_back(RelayedPrompt{task.id, prompt.id, m_out.now(), std::nullopt});
    return true;
}

void TaskLoop::approve(const std::string& id)
{
    Wire::Task* found = loopTask(id, "approve");
    if (!found)
        return;
    if (found->state != Wire::TaskState::reviewing)
        return refuse("Can't approve " + id + ": it is not in review");
    if (std::ranges::find(found->reviews, m_member) != found->reviews.end())
        return refuse("You approved " + id + " already");
    found->reviews.push_back(m_member);
    note(*found, "Approved the changes");
    changed(*found);
}

void TaskLoop::merge(const std::string& id)
{
    Wire::Task* found = loopTask(id, "merge");
    if (!found)
        return;
    const auto run = m_runs.find(id);
    if (found->state != Wire::TaskState::reviewing)
        return refuse("Can't merge " + id + ": it is not in review");
    if (run == m_runs.end())
        return refuse("Can't merge " + id + ": its worktree is gone");
    // Nothing merges a task again after a failed merge until someone picks a way forward.
    if (found->hand)
        return refuse("Can't merge " + id + ": its merge failed; send it back to fix or retry the merge");
    give(run->second, Wire::ServerToRunner(Wire::ServerToRunnerTaskMerge{
                          id, run->second.worktree, run->second.branch, run->second.base, found->title, false}));
    found->waiting = "Merging into " + run->second.base;
    changed(*found);
}

void TaskLoop::fromRunner(const std::string& machine, const Wire::RunnerMessage& message)
{
    if (const auto* asked = message.get<Wire::RunnerMessageTaskTokenRequest>()) {
        Wire::ServerToRunnerTaskToken token;
        token.reqId = asked->reqId;
        if (asked->owner + "/" + asked->repo == kSampleRepo && m_runs.contains(asked->taskId)) {
            token.token = std::string(kSampleToken);
        } else {
            token.error = "The sample organisation has no repository " + asked->owner + "/" + asked->repo + ".";
            token.code = "unknown_repo";
        }
        return m_out.toRunner(machine, Wire::ServerToRunner(std::move(token)));
    }
    if (const auto* started = message.get<Wire::RunnerMessageTaskStarted>()) {
        if (Wire::Task* found = task(started->taskId); found && m_runs.contains(started->taskId)) {
            Run& run = m_runs[started->taskId];
            run.repoDir = started->repoDir;
            run.base = started->base;
            found->waiting = "The agent is starting";
            runnerNote(*found, "Worktree ready from " + started->base + " of " + started->repoDir);
            changed(*found);
        }
        return;
    }
    if (const auto* opened = message.get<Wire::RunnerMessageSessionOpened>()) {
        if (auto [found, run] = bySession(opened->session.id); run)
            this->opened(*run, opened->session);
        return;
    }
    if (const auto* failed = message.get<Wire::RunnerMessageSessionError>()) {
        if (auto [found, run] = bySession(failed->id); found)
            notStarted(*found, failed->message);
        return;
    }
    if (const auto* reported = message.get<Wire::RunnerMessageSessionActivity>()) {
        if (auto [found, run] = bySession(reported->id); found)
            activity(*found, *run, reported->activity);
        return;
    }
    if (const auto* batch = message.get<Wire::RunnerMessageSessionEvents>()) {
        if (auto [found, run] = bySession(batch->id); found)
            events(*found, *run, *batch);
        return;
    }
    if (const auto* done = message.get<Wire::RunnerMessageTaskFinished>()) {
        if (Wire::Task* found = task(done->taskId); found && m_runs.contains(done->taskId))
            finished(*found, m_runs[done->taskId], *done);
        return;
    }
    if (const auto* diff = message.get<Wire::RunnerMessageTaskDiff>()) {
        if (Wire::Task* found = task(diff->taskId))
            changes(*found, *diff);
        return;
    }
    if (const auto* checked = message.get<Wire::RunnerMessageTaskMergeCheck>()) {
        if (Wire::Task* found = task(checked->taskId); found && m_runs.contains(checked->taskId))
            forecast(*found, m_runs[checked->taskId], *checked);
        return;
    }
    if (const auto* result = message.get<Wire::RunnerMessageTaskMerged>()) {
        if (Wire::Task* found = task(result->taskId))
            merged(*found, *result);
        return;
    }
    if (const auto* end = message.get<Wire::RunnerMessageSessionEnded>()) {
        if (auto [found, run] = bySession(end->end.id); found && unstarted(*run, end->end))
            notStarted(*found, *end->end.detail);
        else if (found)
            ended(*found, *run);
        return;
    }
    if (const auto* tidied = message.get<Wire::RunnerMessageTaskCleaned>()) {
        if (Wire::Task* found = task(tidied->taskId); found && m_runs.contains(tidied->taskId))
            cleaned(*found, *tidied);
        return;
    }
    if (const auto* line = message.get<Wire::RunnerMessageTaskProgress>()) {
        if (Wire::Task* found = task(line->taskId)) {
            found->liveLog = found->liveLog.value_or("") + line->text + "\n";
            changed(*found);
        }
    }
}

void TaskLoop::opened(Run& run, const Wire::SessionInfo& session)
{
    run.worktree = session.cwd;
    m_out.toRunner(run.machine, Wire::ServerToRunner(Wire::ServerToRunnerSessionEventsSubscribe{run.session}));
}

void TaskLoop::activity(Wire::Task& task, Run& run, const Wire::Activity& reported)
{
    run.activity = reported;
    if (run.tidyMerged)
        return;
    const bool waiting = reported.state == Wire::AgentState::waiting;
    task.waiting = waiting ? reported.message : std::nullopt;
    if (!waiting)
        task.question.reset();
    // An agent waiting on a person is not working, however long the person takes.
    if (task.state == Wire::TaskState::building)
        waitFor(task, waiting ? std::optional(Wire::StageWait::question) : std::nullopt);
    if (reported.state == Wire::AgentState::done && !run.finishing && !run.worktree.empty() &&
        task.state == Wire::TaskState::building) {
        run.finishing = true;
        task.waiting = "Pushing the branch and running the checks";
        Wire::ServerToRunnerTaskFinish finish;
        finish.taskId = task.id;
        finish.cwd = run.worktree;
        finish.repoDir = run.repoDir;
        finish.branch = run.branch;
        finish.base = run.base;
        finish.title = task.title;
        finish.checks = std::string(kChecks);
        give(run, Wire::ServerToRunner(std::move(finish)));
    }
    changed(task);
}

void TaskLoop::events(Wire::Task& task, Run& run, const Wire::RunnerMessageSessionEvents& batch)
{
    bool taskChanged = false;
    // A task done with asks nothing more, whatever its session still reports before it ends.
    const bool over = run.tidyMerged.has_value();
    for (const Wire::SessionEvent& event : batch.events) {
        if (const auto* prompt = event.get<Wire::SessionEventPrompt>()) {
            if (relayed(task, *prompt) && !over) {
                task.question = questionOf(*prompt);
                taskChanged = true;
            }
            run.prompt = *prompt;
            deliverAnswer(task.id, run);
            if (!run.held.empty()) {
                relaySteers(task, run);
                taskChanged = true;
            }
        }
        else if (const auto* resolved = event.get<Wire::SessionEventPromptResolved>(); resolved && run.prompt &&
                                                                                       resolved->promptId == run.prompt->id) {
            run.prompt.reset();
            taskChanged = taskChanged || task.question.has_value() || !run.held.empty();
            task.question.reset();
            relaySteers(task, run);
        }
        else if (const auto* said = event.get<Wire::SessionEventUser>(); said && !run.typed.empty()) {
            steerTaken(task, run, said->text);
            taskChanged = true;
        }
        else if (const auto* call = event.get<Wire::SessionEventToolCall>())
            if (auto plan = planOf(call->call)) {
                if (!sameSteps(task.plan, *plan))
                    ++task.planVersion;
                task.plan = std::move(*plan);
                taskChanged = true;
            }
    }
    m_out.toApps(Wire::ServerToClient(
        Wire::ServerToClientSessionEvents{run.machine, batch.id, batch.events, batch.backfill, batch.nextSeq, batch.epoch}));
    if (taskChanged)
        changed(task);
}

void TaskLoop::finished(Wire::Task& task, Run& run, const Wire::RunnerMessageTaskFinished& done)
{
    answered<Wire::ServerToRunnerTaskFinish>(run);
    if (!done.ok) {
        run.finishing = false;
        task.waiting = done.message.value_or("The runner could not finish the task");
        runnerNote(task, "Finishing failed: " + *task.waiting);
        return changed(task);
    }
    for (const Wire::CheckRun& check : done.checks.value_or(std::vector<Wire::CheckRun>{})) {
        Wire::Evidence evidence;
        evidence.kind = Wire::ProofKind::tests;
        evidence.summary = check.code == 0 ? "The checks pass" : "The checks fail";
        evidence.command = check.command;
        evidence.output = linesOf(check.output);
        evidence.passed = check.code == 0 ? 1 : 0;
        evidence.failed = check.code == 0 ? 0 : 1;
        evidence.by = task.agent;
        evidence.at = m_out.now();
        task.doneWhen.push_back(Wire::DoneItem{"The repository's checks pass", Wire::ProofKind::tests,
                                               check.code == 0 ? Wire::ProofStatus::proven : Wire::ProofStatus::failed,
                                               std::move(evidence)});
    }
    run.head = done.commit;
    runnerNote(task, "Pushed " + done.branch + (done.commit ? " at " + done.commit->substr(0, 12) : ""));
    task.waiting = "Reading the branch's changes";
    give(run, Wire::ServerToRunner(Wire::ServerToRunnerTaskDiff{task.id, run.worktree, run.base}));
    changed(task);
}

void TaskLoop::changes(Wire::Task& task, const Wire::RunnerMessageTaskDiff& diff)
{
    const auto run = m_runs.find(task.id);
    if (run != m_runs.end())
        answered<Wire::ServerToRunnerTaskDiff>(run->second);
    if (!diff.ok) {
        task.waiting = diff.message.value_or("The runner could not read the branch's changes");
        return changed(task);
    }
    Wire::Diff summary;
    for (const Wire::DiffStat& file : diff.files) {
        summary.added += file.added;
        summary.removed += file.removed;
        summary.files.push_back(file.path);
    }
    task.diff = std::move(summary);
    m_out.publish("/api/tasks/" + task.id + "/diff", diff.patch, "text/plain");
    m_out.publish("/api/tasks/" + task.id + "/commits", commitsJson(diff.commits.value_or(std::vector<Wire::DiffCommit>{})),
                  "application/json");
    task.waiting.reset();
    moveTo(task, Wire::TaskState::reviewing);
    runnerNote(task, "Ready for review");
    changed(task);
    if (run != m_runs.end())
        checkMerge(task, run->second);
}

void TaskLoop::merged(Wire::Task& task, const Wire::RunnerMessageTaskMerged& result)
{
    const auto run = m_runs.find(task.id);
    if (run != m_runs.end())
        answered<Wire::ServerToRunnerTaskMerge>(run->second);
    if (!result.ok && run != m_runs.end())
        return mergeFailed(task, run->second, result.message.value_or("The merge failed"));
    if (!result.ok) {
        runnerNote(task, "Merge failed: " + result.message.value_or("The merge failed"));
        return changed(task);
    }
    task.waiting.reset();
    task.worker.reset();
    task.mergeForecast.reset();
    moveTo(task, Wire::TaskState::merged);
    runnerNote(task, "Merged" + (result.commit ? " as " + result.commit->substr(0, 12) : std::string()));
    changed(task);
    if (run == m_runs.end())
        return;
    // The base moved: what else is in review may no longer merge as it did.
    m_lastMerged[run->second.base] = task.id;
    for (const auto& [id, other] : m_runs)
        if (Wire::Task* reviewed = this->task(id);
            reviewed && id != task.id && reviewed->state == Wire::TaskState::reviewing && other.base == run->second.base && !other.tidyMerged)
            checkMerge(*reviewed, other);
    tidy(task.id, run->second, true);
}

// A failed merge is a raised hand of the task's owner, with the two ways forward the task page offers;
// the forecast is asked again, so the conflicts show.
void TaskLoop::mergeFailed(Wire::Task& task, const Run& run, const std::string& why)
{
    task.waiting = why;
    Wire::Hand hand;
    hand.reason = Wire::HandReason::mergeFailed;
    hand.summary = why;
    hand.at = m_out.now();
    hand.assignee = task.owner;
    hand.options = {Wire::HandOption{std::string(kSendBack), "The agent brings " + run.base + " into its branch and resolves the conflicts", true},
        Wire::HandOption{std::string(kRetryMerge), "Merge the branch as it stands once more", false}};
    task.hand = std::move(hand);
    runnerNote(task, "Merge failed: " + why);
    refuse("Merging " + task.id + " failed: " + why);
    changed(task);
    checkMerge(task, run);
}

void TaskLoop::checkMerge(const Wire::Task& task, const Run& run)
{
    m_out.toRunner(run.machine, Wire::ServerToRunner(Wire::ServerToRunnerTaskMergeCheck{task.id, run.worktree, run.base}));
}

void TaskLoop::forecast(Wire::Task& task, const Run& run, const Wire::RunnerMessageTaskMergeCheck& checked)
{
    if (!checked.ok) {
        runnerNote(task, "Couldn't check the merge into " + run.base + ": " + checked.message.value_or("no reason given"));
        return changed(task);
    }
    Wire::MergeForecast forecast;
    forecast.conflicts = checked.conflicts;
    if (const auto since = m_lastMerged.find(run.base); since != m_lastMerged.end() && !checked.conflicts.empty())
        forecast.since = since->second;
    forecast.checkedAt = m_out.now();
    forecast.base = run.base;
    task.mergeForecast = std::move(forecast);
    changed(task);
}

void TaskLoop::resolveHand(const Wire::ClientMessageTaskResolveHand& resolving)
{
    const std::string& id = resolving.id;
    Wire::Task* found = loopTask(id, "resolve the hand of");
    if (!found)
        return;
    if (!found->hand)
        return toast(id, "Can't resolve the hand of " + id + ": it has none raised");
    const std::string option = resolving.option.value_or("");
    if (option != kSendBack && option != kRetryMerge)
        return toast(id, "Can't resolve the hand of " + id + ": the trial plays \"" + std::string(kSendBack) + "\" and \"" +
                             std::string(kRetryMerge) + "\"");
    const auto run = m_runs.find(id);
    if (run == m_runs.end())
        return toast(id, "Can't resolve the hand of " + id + ": its worktree is gone");
    found->hand.reset();
    note(*found, "Chose: " + option);
    if (option == kRetryMerge)
        return merge(id);
    sendBack(*found, run->second);
}

void TaskLoop::sendBack(Wire::Task& task, Run& run)
{
    moveTo(task, Wire::TaskState::building);
    task.waiting.reset();
    task.reviews.clear();
    task.doneWhen.clear();
    run.finishing = false;
    steer(Wire::ClientMessageTaskSteer{task.id,
        "The merge into " + run.base + " failed. Merge " + run.base +
            " into your branch, resolve the conflicts, and commit.",
        std::nullopt, std::nullopt});
}

// A cancelled task, or one whose agent never started, goes back into the loop; the runner carries its
// branch on from the copy it pushed, and gives back a worktree the task left on it.
void TaskLoop::retry(const std::string& id)
{
    Wire::Task* found = loopTask(id, "retry");
    if (!found)
        return;
    const bool failed = found->state == Wire::TaskState::building && !m_runs.contains(id) && !waitsForSlot(id);
    const bool ended = found->state == Wire::TaskState::cancelled || found->state == Wire::TaskState::closed;
    if (!failed && !ended)
        return toast(id, "Can't retry " + id + ": the trial retries a cancelled or failed task, and it is " +
                             std::string(found->state.rawValue()));
    if (m_runs.contains(id))
        return toast(id, "Can't retry " + id + " yet: its worktree is still being cleaned up");
    found->question.reset();
    found->hand.reset();
    found->reviews.clear();
    found->doneWhen.clear();
    found->diff.reset();
    found->mergeForecast.reset();
    note(*found, "Retried on its branch agent/" + worktreeName(id));
    start(id);
}

void TaskLoop::cancel(const std::string& id)
{
    Wire::Task* found = loopTask(id, "cancel");
    if (!found)
        return;
    if (found->state == Wire::TaskState::merged || found->state == Wire::TaskState::cancelled)
        return toast(id, "Can't cancel " + id + ": it is " + std::string(found->state.rawValue()) + " already");
    std::erase(m_waiting, id);
    found->hand.reset();
    found->waiting.reset();
    found->worker.reset();
    // Nobody is left to answer what the agent asked, so the task no longer asks it.
    found->question.reset();
    if (const auto run = m_runs.find(id); run != m_runs.end()) {
        run->second.prompt.reset();
        run->second.answer.reset();
        run->second.held.clear();
    }
    moveTo(*found, Wire::TaskState::cancelled);
    note(*found, "Cancelled");
    changed(*found);
    if (const auto run = m_runs.find(id); run != m_runs.end())
        tidy(id, run->second, false);
}

// The runner refuses to remove a worktree a session still works in, so the session goes first.
void TaskLoop::tidy(const std::string& id, Run& run, bool merged)
{
    if (run.tidyMerged)
        return;
    run.tidyMerged = merged;
    if (run.worktree.empty()) {
        m_runs.erase(id);
        return;
    }
    if (run.sessionEnded)
        return cleanup(id, run);
    give(run, Wire::ServerToRunner(Wire::ServerToRunnerSessionKill{run.session}));
}

void TaskLoop::cleanup(const std::string& id, Run& run)
{
    Wire::ServerToRunnerTaskCleanup order;
    order.taskId = id;
    order.cwd = run.worktree;
    order.repoDir = run.repoDir;
    order.branch = run.branch;
    order.merged = run.tidyMerged.value_or(false);
    if (run.head)
        order.heads.push_back(*run.head);
    order.repo = std::string(kSampleRepo);
    give(run, Wire::ServerToRunner(std::move(order)));
}

void TaskLoop::ended(Wire::Task& task, Run& run)
{
    answered<Wire::ServerToRunnerSessionKill>(run);
    run.sessionEnded = true;
    if (run.tidyMerged)
        cleanup(task.id, run);
}

void TaskLoop::cleaned(Wire::Task& task, const Wire::RunnerMessageTaskCleaned& result)
{
    const std::string said = result.message.value_or(result.ok ? "done" : "no reason given");
    runnerNote(task, (result.ok ? "Cleaned up: " : "Cleanup refused: ") + said);
    // Either way the task no longer holds the slot: what a refused cleanup left is the machine's owner's to look at.
    m_runs.erase(task.id);
    changed(task);
}

// A runner's hello lists only the sessions it holds: a run it lists is followed again (from the session
// as it lists it, when its opening was never reported), a run whose session never opened, whatever step
// of the opening the runner stopped at, is sent again, one whose opening was reported and whose session
// the runner ended as failed to open could not start its agent, and a session it no longer lists ended
// while it was away. What the run waited on the answer of is asked again: a killed runner lost what it had under way,
// and each order is one the runner carries out again from where its worktree stands.
void TaskLoop::reconnected(const std::string& machine, const std::vector<Wire::LiveSession>& sessions,
    const std::vector<Wire::SessionEnd>& ends)
{
    std::vector<std::string> unopened;
    std::vector<std::pair<std::string, std::string>> neverStarted;
    for (auto& [id, run] : m_runs) {
        if (run.machine != machine)
            continue;
        const auto live = std::ranges::find(sessions, run.session, [](const Wire::LiveSession& held) { return held.session.id; });
        const bool held = live != sessions.end();
        if (!held && run.worktree.empty()) {
            if (!run.tidyMerged)
                unopened.push_back(id);
            continue;
        }
        if (const auto end = std::ranges::find(ends, run.session, &Wire::SessionEnd::id); !held && end != ends.end() && unstarted(run, *end)) {
            neverStarted.emplace_back(id, *end->detail);
            continue;
        }
        const bool gone = !held && !run.sessionEnded;
        if (gone)
            answered<Wire::ServerToRunnerSessionKill>(run);
        if (held && run.worktree.empty())
            opened(run, live->session);
        else if (held)
            m_out.toRunner(machine, Wire::ServerToRunner(Wire::ServerToRunnerSessionEventsSubscribe{run.session}));
        if (run.order)
            m_out.toRunner(machine, *run.order);
        if (Wire::Task* found = task(id); found && gone)
            ended(*found, run);
    }
    for (const std::string& id : unopened)
        sendAgain(id);
    for (const auto& [id, why] : neverStarted)
        if (Wire::Task* found = task(id))
            notStarted(*found, why);
}

// The runner ends a session as failed to open when it went before the agent could start in it (before it
// let the agent start, or wrote the session down): the agent never got the task's words.
bool TaskLoop::unstarted(const Run& run, const Wire::SessionEnd& end)
{
    return !run.tidyMerged && end.detail && end.detail->starts_with("failed to open: ");
}

void TaskLoop::notStarted(Wire::Task& task, const std::string& why)
{
    runnerNote(task, "The runner could not start the agent: " + why);
    task.waiting = why;
    m_runs.erase(task.id);
    changed(task);
}

void TaskLoop::give(Run& run, Wire::ServerToRunner order)
{
    m_out.toRunner(run.machine, order);
    run.order = std::move(order);
}

void TaskLoop::sendAgain(const std::string& id)
{
    Wire::Task* found = task(id);
    m_runs.erase(id);
    if (!found)
        return;
    runnerNote(*found, "The runner restarted before the agent's session opened, so the task goes to a machine again");
    found->worker.reset();
    found->waiting = whyWaiting();
    waitFor(*found, Wire::StageWait::queued);
    m_waiting.insert(m_waiting.begin(), id);
    changed(*found);
}

std::optional<std::string> TaskLoop::taskOf(const std::string& session) const
{
    for (const auto& [id, run] : m_runs)
        if (run.session == session)
            return id;
    return std::nullopt;
}

Wire::Task* TaskLoop::task(const std::string& id)
{
    const auto found = std::ranges::find(m_tasks, id, &Wire::Task::id);
    return found == m_tasks.end() ? nullptr : &*found;
}

Wire::Task* TaskLoop::loopTask(const std::string& id, const std::string& verb)
{
    Wire::Task* found = task(id);
    if (!found) {
        toast(id, "Can't " + verb + " \"" + id + "\": the trial has no such task");
        return nullptr;
    }
    if (inLoop(*found))
        return found;
    const auto goal = std::ranges::find(m_goals, kSampleGoal, &Wire::Goal::id);
    toast(id, "Can't " + verb + " " + id + ": the trial carries out only the tasks of \"" +
                  (goal == m_goals.end() ? std::string(kSampleGoal) : goal->name) + "\"; the others are samples to look at");
    return nullptr;
}

bool TaskLoop::waitsForSlot(const std::string& id) const
{
    return std::ranges::find(m_waiting, id) != m_waiting.end();
}

std::pair<Wire::Task*, TaskLoop::Run*> TaskLoop::bySession(const std::string& session)
{
    for (auto& [id, run] : m_runs)
        if (run.session == session)
            return {task(id), &run};
    return {nullptr, nullptr};
}

void TaskLoop::moveTo(Wire::Task& task, Wire::TaskState state, std::optional<Wire::StageWait> wait)
{
    const std::uint64_t now = m_out.now();
    for (Wire::StageSpan& span : task.stages)
        if (!span.to)
            span.to = now;
    task.stages.push_back({state, wait, now, std::nullopt, std::nullopt});
    task.state = state;
}

void TaskLoop::waitFor(Wire::Task& task, std::optional<Wire::StageWait> wait)
{
    const auto open = std::ranges::find_if(task.stages, [](const Wire::StageSpan& span) { return !span.to; });
    if (open != task.stages.end() && open->stage == task.state && open->wait == wait)
        return;
    moveTo(task, task.state, wait);
}

void TaskLoop::note(Wire::Task& task, std::string text)
{
    task.events.push_back(Wire::TaskEvent{m_member, std::move(text), m_out.now(), {}});
}

// What the runner did is the work of its machine, named as the apps list it.
void TaskLoop::runnerNote(Wire::Task& task, std::string text)
{
    task.events.push_back(Wire::TaskEvent{machineName(task.machine.value_or(std::string())), std::move(text), m_out.now(), {}});
}

std::string TaskLoop::machineName(const std::string& machine) const
{
    const auto listed = std::ranges::find(m_machines, machine, &Wire::Machine::id);
    return listed == m_machines.end() ? machine : listed->name;
}

void TaskLoop::changed(Wire::Task& task)
{
    task.updatedAt = m_out.now();
    m_out.toApps(Wire::ServerToClient(Wire::ServerToClientTaskUpdated{task}));
}

// A refused approval or merge: the apps stop showing it as under way at once.
void TaskLoop::refuse(std::string text)
{
    m_out.toApps(Wire::ServerToClient(Wire::ServerToClientError{std::move(text), std::nullopt}));
}

void TaskLoop::toast(const std::string& id, std::string text)
{
    m_out.toApps(Wire::ServerToClient(Wire::ServerToClientToast{std::move(text), id.empty() ? std::nullopt : std::optional(id)}));
}

}  // namespace tarvo::fake
