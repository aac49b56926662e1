#pragma once

// The factory's side of a task carried out on a runner, over the runner's own protocol: a task of the
// sample goal that is created to be planned, or started later, goes to an online machine with a free
// slot as a session of its agent in a new worktree of the sample repository; the runner's questions for
// a repository token are answered; the agent's events reach the apps, its to-do list becomes the task's
// plan (a new version when its steps change), its permission prompt is the task's question while it
// waits on a person, and a person's answer to that prompt (or an option of the question picked) reaches
// it while that prompt is the one it waits on; a person's steer is the task's change request, typed into
// the agent's session as text once no permission prompt is open (an interrupt refuses the open one
// first) and taken once the agent's stream shows it as the person's words; once the agent is done the
// runner pushes the branch and runs the repository's checks, whose runs are the task's proof, and the
// branch's diff and commits become the task's changes, and the runner's merge check, asked again each
// time the base moves, its merge forecast; a person's approval signs the change off; merging has the
// runner merge into the base, and the task ends merged, while a failed merge raises its owner's hand
// until the merge is tried again or the task sent back to its agent to fix. A merged or cancelled task's
// session is ended and its worktree cleaned up on the runner, which frees its slot; a cancelled task asks
// nothing more, until it is retried on its branch. A runner back without the session of a task it never
// opened gets the task again, and one back with an order of a task unanswered gets the order again. A paused machine gets no task. The task's stage spans count the time it waits for a slot or for
// a person as waiting. Not thread-safe: its owner serialises every call.

#include "testing/SampleWork.h"

#include <TarvoKit/Wire/ClientMessage.h>
#include <TarvoKit/Wire/Goals.h>
#include <TarvoKit/Wire/Machines.h>
#include <TarvoKit/Wire/RunnerMessage.h>
#include <TarvoKit/Wire/ServerToClient.h>
#include <TarvoKit/Wire/ServerToRunner.h>
#include <TarvoKit/Wire/Task.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tarvo::fake {

// Where the loop's messages go.
struct LoopOutlets {
    std::function<void(const std::string& machine, const Wire::ServerToRunner&)> toRunner;
    std::function<void(const Wire::ServerToClient&)> toApps;
    // An answer of the factory's HTTP API from now on, such as a task's diff.
    std::function<void(const std::string& path, std::string body, std::string contentType)> publish;
    std::function<std::string()> newSessionId;
    std::function<std::uint64_t()> now;
};

class TaskLoop {
public:
    TaskLoop(std::string member, std::vector<Wire::Goal> goals, std::vector<Wire::Task> tasks, LoopOutlets outlets);

    const std::vector<Wire::Goal>& goals() const { return m_goals; }
    const std::vector<Wire::Task>& tasks() const { return m_tasks; }
    // Every permission prompt relayed to people, oldest first.
    const std::vector<RelayedPrompt>& prompts() const { return m_prompts; }

    // What an app sends; false for a message the loop does not take. A message it takes and cannot
    // carry out is answered with a toast that says why.
    bool fromApp(const Wire::ClientMessage& message);
    // What a runner sends about its tasks and their sessions.
    void fromRunner(const std::string& machine, const Wire::RunnerMessage& message);
    // The task a session works for, if it is one of the loop's.
    std::optional<std::string> taskOf(const std::string& session) const;
    // The organisation's machines as they stand now: tasks waiting for a slot go to free ones.
    void dispatch(const std::vector<Wire::Machine>& machines);
    // A runner said hello again with the sessions it holds and those that ended: the sessions of its tasks
    // that it still holds are followed again, a task whose session it never opened goes to a machine again,
    // one whose agent never started in its session is a task whose agent could not start, a session it no
    // longer holds has ended, and an order it left unanswered is given again.
    void reconnected(const std::string& machine, const std::vector<Wire::LiveSession>& sessions,
        const std::vector<Wire::SessionEnd>& ends);

private:
    // A task's work on one machine.
    struct Run {
        std::string machine;
        std::string session;
        std::string branch;
        std::string base = "main";
        std::string worktree;
        std::string repoDir;
        std::optional<Wire::Activity> activity;
        std::optional<Wire::SessionEventPrompt> prompt;
        // A person's answer not yet given to the agent.
        std::optional<Wire::ClientMessageTaskAnswerPrompt> answer;
        // Steers not typed yet, by their place in the task's change requests: the agent's permission menu
        // would take their keys as its answer, so they wait for the open prompt to close.
        std::vector<std::size_t> held;
        // True when a held steer asks to stop the agent at its open prompt.
        bool interrupt = false;
        // The prompt an interrupt refused, so that it is refused once.
        std::optional<std::string> interrupted;
        // Steers typed to the agent and not yet seen taken: the text typed and the requests it carries.
        std::vector<std::pair<std::string, std::vector<std::size_t>>> typed;
        // The commit the branch was pushed at.
        std::optional<std::string> head;
        bool finishing = false;
        bool sessionEnded = false;
        // Set once the task is done with: its session is ended, then its worktree cleaned up.
        std::optional<bool> tidyMerged;
        // The order given last whose answer has not come (a finish, a diff, a merge, the session's end, a
        // cleanup): a runner killed while it carried it out answers nothing, so the runner back gets it again.
        std::optional<Wire::ServerToRunner> order;
    };

    // Sends the run's machine an order that the run waits on the answer of.
    void give(Run& run, Wire::ServerToRunner order);
    // The answer to an order of that kind came: it is not given again.
    template <class Order>
    static void answered(Run& run)
    {
        if (run.order && run.order->get<Order>())
            run.order.reset();
    }

    void create(const Wire::ClientMessageTaskCreate& create);
    void start(const std::string& id);
    void follow(const Wire::ClientMessageSessionSubscribeEvents& follow);
    void retry(const std::string& id);
    void resolveHand(const Wire::ClientMessageTaskResolveHand& resolving);
    // Back to building after a failed merge: the agent is asked in its session to bring the base in.
    void sendBack(Wire::Task& task, Run& run);
    // The run's session never opened: the task waits for a machine again.
    void sendAgain(const std::string& id);
    // Whether the session ended before the run's agent started in it.
    static bool unstarted(const Run& run, const Wire::SessionEnd& end);
    // The agent could not start: the task says why, frees its slot and can be retried.
    void notStarted(Wire::Task& task, const std::string& why);
    void answer(const Wire::ClientMessageTaskAnswerPrompt& answer);
    void reply(const Wire::ClientMessageTaskAnswer& reply);
    void deliverAnswer(const std::string& id, Run& run);
    void steer(const Wire::ClientMessageTaskSteer& steer);
    void relaySteers(Wire::Task& task, Run& run);
    void steerTaken(Wire::Task& task, Run& run, const std::string& text);
    bool relayed(const Wire::Task& task, const Wire::SessionEventPrompt& prompt);
    void approve(const std::string& id);
    void merge(const std::string& id);
    void cancel(const std::string& id);
    // The task is done with: its session goes, then its worktree.
    void tidy(const std::string& id, Run& run, bool merged);
    void cleanup(const std::string& id, Run& run);
    void ended(Wire::Task& task, Run& run);
    void cleaned(Wire::Task& task, const Wire::RunnerMessageTaskCleaned& cleaned);
    // Why the tasks waiting for a slot wait, from the machines as they stand.
    std::string whyWaiting() const;

    void opened(Run& run, const Wire::SessionInfo& session);
    void activity(Wire::Task& task, Run& run, const Wire::Activity& activity);
    void events(Wire::Task& task, Run& run, const Wire::RunnerMessageSessionEvents& batch);
    void changes(Wire::Task& task, const Wire::RunnerMessageTaskDiff& diff);
    void finished(Wire::Task& task, Run& run, const Wire::RunnerMessageTaskFinished& finished);
    void merged(Wire::Task& task, const Wire::RunnerMessageTaskMerged& merged);
    // The runner tests whether the task's branch merges into its base now; its answer is the task's forecast.
    void checkMerge(const Wire::Task& task, const Run& run);
    void forecast(Wire::Task& task, const Run& run, const Wire::RunnerMessageTaskMergeCheck& checked);
    void mergeFailed(Wire::Task& task, const Run& run, const std::string& why);

    Wire::Task* task(const std::string& id);
    // The task of the loop with that id; none, and the person told why, for any other.
    Wire::Task* loopTask(const std::string& id, const std::string& verb);
    bool waitsForSlot(const std::string& id) const;
    std::string machineName(const std::string& machine) const;
    // The task and its run whose session that is.
    std::pair<Wire::Task*, Run*> bySession(const std::string& session);
    void moveTo(Wire::Task& task, Wire::TaskState state, std::optional<Wire::StageWait> wait = std::nullopt);
    // A new span of the same stage when what the task waits for changes.
    void waitFor(Wire::Task& task, std::optional<Wire::StageWait> wait);
    void note(Wire::Task& task, std::string text);
    void runnerNote(Wire::Task& task, std::string text);
    void changed(Wire::Task& task);
    void toast(const std::string& id, std::string text);
    void refuse(std::string text);

    std::string m_member;
    std::vector<Wire::Goal> m_goals;
    std::vector<Wire::Task> m_tasks;
    std::vector<RelayedPrompt> m_prompts;
    LoopOutlets m_out;
    std::map<std::string, Run> m_runs;  // by task id
    std::vector<std::string> m_waiting;  // task ids waiting for a slot, oldest first
    std::vector<Wire::Machine> m_machines;
    // The task merged last into each base branch, which brought any conflicts found since.
    std::map<std::string, std::string> m_lastMerged;
    std::uint32_t m_created = 0;
};

}  // namespace tarvo::fake
