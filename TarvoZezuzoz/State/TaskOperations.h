#pragma once

// Every action on a task: its life from start to merge, ranking and scheduling, the merge gate and
// risk, automatic merging, what a person writes to a task, edits, links, reviews, proofs, splitting
// and CI checks.
//
// Each action has a live road (one client message, sent only while connected; the success toast
// only when it went out) and a demo road (the sample tasks changed in place, the factory's part
// played here). An id that names no task is reported and changes nothing, in either mode.

#include <TarvoZezuzoz/Models/CheckLog/CheckLog.h>
#include <TarvoZezuzoz/Models/RiskModel.h>
#include <TarvoZezuzoz/Models/TaskParts/MergeGate.h>
#include <TarvoZezuzoz/Models/TaskRanks.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>
#include <TarvoZezuzoz/Platform/Clock.h>
#include <TarvoZezuzoz/State/InFlight.h>
#include <TarvoZezuzoz/State/PendingTaskEdits.h>
#include <TarvoZezuzoz/State/ReviewDraft.h>
#include <TarvoZezuzoz/State/Toast.h>

#include <TarvoKit/Wire/ClientMessage.h>
#include <TarvoKit/Wire/ClientMessageTasks.h>
#include <TarvoKit/Wire/OrgRepos.h>

#include <boost/unordered/unordered_flat_map.hpp>

#include <QObject>
#include <QUrl>

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class Composer;
class DefaultsStore;
class DemoOrganisation;
class ZezuzozRecords;
class LiveData;
class Sheets;
class TaskSource;
class ZezuzozClient;

class TaskOperations final : public QObject {
    Q_OBJECT

public:
    // What the whole state does and tells for this family, each named as on `AppState`.
    struct Moves {
        ShowToast showToast;
        std::function<void()> showOfflineToast;
        std::function<const ZezuzozTask*(std::string_view id, std::string_view action)> taskForAction;
        std::function<bool(const Wire::ClientMessage&)> sendAction;
        std::function<bool(const std::string& taskId, InFlight::Kind)> beginInFlight;
        std::function<void(const std::string& taskId)> endInFlight;
        std::function<bool(std::string_view taskId, InFlight::Kind)> isInFlight;
        std::function<bool(const std::string& taskId, InFlight::Kind, std::function<void()> action)> afterDemoDelay;
        std::function<void(std::vector<ZezuzozTask>)> setTasks;
        std::function<bool(const std::string& id, const std::function<void(ZezuzozTask&)>& change)> changeSampleInPlace;
        std::function<RiskPolicy()> policyInForce;
        // Looked up when used: the composer is made after this family, since it marks the inbox,
        // whose actions are this family's.
        std::function<Composer&()> composer;
    };

    // Steers the factory has not answered follow `factory`'s toasts and tasks; the sample records
    // and the demo's dispatcher are `demo`'s; a check log opened shows in `sheets`.
    TaskOperations(ZezuzozClient& client, const TaskSource& taskSource, const ZezuzozRecords& factory, const LiveData& liveData,
        Clock& clock, const DefaultsStore& appDefaults, DemoOrganisation& demo, Sheets& sheets, Moves moves);

    // Lifecycle (TaskOperationsLifecycle.cpp)
    void startNow(const std::string& id);
    // As startNow, and the factory starts it even when every slot is busy.
    void forceStart(const std::string& id);
    // Before the task `before` names, "top" for the head, none for the end.
    void queue(const std::string& id, const std::optional<std::string>& before);
    // `byZezuzoz`: the automatic merge fired rather than a person.
    void merge(const std::string& id, bool byZezuzoz);
    void sendToBacklog(const std::string& id);
    void retry(const std::string& id);
    void assign(const std::string& id, const std::string& login);
    // Whether the person may hand the task to someone else; false for an id that names no task. Only
    // for show: the factory enforces ownership and admin rights on every assignment.
    bool canReassign(const std::string& id) const;
    // The branch to show and copy.
    std::optional<std::string> branch(const std::string& id) const;
    bool isMerging(const ZezuzozTask& task, Clock::Wall::time_point now) const;
    // A live task action: when connected, the expected change shown at once and the message sent
    // (the change undone when it does not go out); otherwise the offline toast and no change.
    bool sendTaskAction(const std::string& id, const std::function<void(ZezuzozTask&)>& change,
                        const Wire::ClientMessage& message);
    // Demo mode: the sample task with this id changed in place; nothing for an unknown id.
    void changeSampleTask(const std::string& id, const std::function<void(ZezuzozTask&)>& change);

    // The factory's part in demo mode (TaskOperationsDemo.cpp)
    void approvePlanInMockup(const std::string& id, bool keepTitle);
    void mergeInMockup(const std::string& id, bool byZezuzoz);

    // Ranking and scheduling (TaskOperationsRanking.cpp)
    // The queued tasks in running order.
    std::vector<ZezuzozTask> queueOrder() const;
    void rankDraft(const std::string& id, const std::optional<std::string>& before);
    // A start before 1970 cannot be sent and is refused with a toast.
    void schedule(const std::string& id, Clock::Wall::time_point at);
    void unschedule(const std::string& id);

    // Merge gate and risk (TaskOperationsRisk.cpp)
    std::optional<RiskAssessment> risk(const ZezuzozTask& task) const;
    MergeGate mergeGate(const ZezuzozTask& task) const;
    // The task waits in Pending merge: the one test the board's columns and the goal's flow bar share.
    bool isPendingMerge(const ZezuzozTask& task) const;
    // While one lives, each task's answer to isPendingMerge is worked out once: a goal page asks it
    // of every task of the goal for its tally, then for its lists or columns, in one pass in which
    // neither the tasks nor the policy change. Passes nest; the outermost one keeps the answers.
    class ReadinessPass {
    public:
        explicit ReadinessPass(const TaskOperations& operations);
        ~ReadinessPass();
        ReadinessPass(const ReadinessPass&) = delete;
        ReadinessPass& operator=(const ReadinessPass&) = delete;

    private:
        const TaskOperations& m_operations;
        const bool m_outermost;
    };
    // Sent to the factory while signed in, which holds it once it sends it back; else kept as the
    // demo policy.
    void setPolicy(RiskPolicy policy);
    // The policy as the risk policy editor shows it: signed in, this person's change while the
    // factory does not hold it, else the policy in force.
    RiskPolicy editedPolicy() const;
    // Accepted risk by goal name.
    std::map<std::string, RiskAcceptance> acceptances() const;
    void setAcceptances(std::map<std::string, RiskAcceptance> acceptances);

    // Automatic merging (TaskOperationsAutoMerge.cpp)
    static constexpr std::chrono::milliseconds defaultMergeGrace{10'000};
    static constexpr std::chrono::milliseconds mergingShown{1500};
    const std::set<std::string>& autoMerging() const { return m_autoMerging; }
    const std::set<std::string>& heldMerges() const { return m_heldMerges; }
    std::chrono::milliseconds mergeGrace() const { return m_mergeGrace; }
    void setMergeGrace(std::chrono::milliseconds grace) { m_mergeGrace = grace; }
    // Demo mode: starts the countdown of every task in review whose gate lets it merge itself.
    void sweepForAutoMerge();
    void holdMerge(const std::string& id);

    // Steering, comments, reviews and answers (TaskOperationsSteering.cpp)
    // Each returns whether what the person wrote went out (live) or was recorded (demo); the
    // composer keeps the text when it did not.
    bool steer(const std::string& id, const std::string& text, bool interruptNow);
    // A tweak of one plan step: signed in, a steer anchored to the step goes to the factory, whose
    // echo shows it; in demo mode it is recorded as a queued request under the step.
    bool tweakStep(const std::string& id, std::size_t step, const std::string& text);
    bool comment(const std::string& id, const std::string& text, const std::optional<std::string>& replyTo);
    // The task's unsent review, made empty on first use (or from what the last launch left unsent);
    // the same object while it holds anything or anyone holds it. Empty drafts nobody holds are
    // dropped, so the map does not grow with every task opened.
    std::shared_ptr<ReviewDraft> reviewDraft(const std::string& id);
    // Sends the review and empties the draft; a review that did not go out is kept, and one the
    // socket took and then failed to send comes back into the draft.
    bool submitReview(const std::string& id);
    // The socket failed to send `message`: a review it had taken comes back into its draft.
    void restoreUnsentReview(const Wire::ClientMessage& message);
    bool answer(const std::string& id, const std::string& text);

    // Plan approval (TaskOperationsPlanning.cpp)
    // `keepTitle` keeps the task's own title over the planner's suggestion.
    void approvePlan(const std::string& id, bool keepTitle);
    // Sends the task (back) to planning.
    void plan(const std::string& id);

    // Task edits (TaskOperationsEdits.cpp)
    void cancel(const std::string& id);
    // Trims the title; a blank or unchanged one sends nothing. False only when the rename could not
    // be sent, so the caller keeps what was typed.
    bool rename(const std::string& id, const std::string& title);
    // None or blank takes the task out of its effort.
    void setEffort(const std::string& id, const std::optional<std::string>& effort);
    void setAfter(const std::string& id, const std::vector<std::string>& after);
    // The tasks that build after the task, in the order people read ids (numbers by value).
    std::vector<ZezuzozTask> blocked(const std::string& id) const;
    // A model name other than letters, digits and . _ : - is refused with a toast. Signed in, the
    // change shows at once and stays pending until the factory's version of the task carries it; a
    // refusal from the factory puts back the agent and model the factory has.
    void setAgent(const std::string& id, const std::string& agent, const std::optional<std::string>& model);
    // Lets the task run on slots teammates share, or keeps it to the owner's. Signed in, one edit goes
    // to the factory; otherwise the sample task changes and the local dispatcher runs.
    void setShareable(const std::string& id, bool shareable);
    // The agent, model and builds-on edits sent and not yet carried by the factory's tasks.
    const PendingTaskEdits& pendingEdits() const { return m_pendingEdits; }
    void requestReviewers(const std::string& id, const std::vector<std::string>& add, const std::vector<std::string>& remove);
    // The hold on merges into the task's repository; none in demo mode.
    std::optional<Wire::MergeHold> mergeHold(const ZezuzozTask& task) const;

    // Goal moves and task links (TaskOperationsLinks.cpp)
    void moveToGoal(const std::string& id, const std::string& goalID);
    // Only an http or https page is opened.
    void openPullRequest(const std::string& id);
    void copyID(const std::string& id);
    void copyLink(const std::string& id);
    std::string link(const std::string& id) const;
    // The branch's page, or else the shell command that checks it out, quoted, on the clipboard.
    void openBranch(const std::string& id);
    // Every page the app opens goes through `openInBrowser`: to the browser, and when no browser
    // took it the person is told in a toast. Tests replace it to see what was opened, or `browser`
    // (the desktop's hand-off, true when a browser took the address) to see the toast.
    static bool handToDesktop(const QUrl& address);
    static void copyWithDesktop(const std::string& text);
    void openLink(const QUrl& address);
    std::function<bool(const QUrl&)> browser = &TaskOperations::handToDesktop;
    std::function<void(const QUrl&)> openInBrowser = [this](const QUrl& address) { openLink(address); };
    std::function<void(const std::string&)> copyToClipboard = &TaskOperations::copyWithDesktop;
    // The web host of the GitHub the factory's repositories live on.
    std::string githubHost = "github.com";

    // Review actions (TaskOperationsReview.cpp)
    static constexpr std::chrono::milliseconds secondReviewerDelay{3000};
    void approveChanges(const std::string& id);
    // A blank focus does nothing.
    // True when the request went out (live) or was played (demo); a refused one keeps nothing.
    bool requestReview(const std::string& id, const std::string& focus);
    // `option` is the picked option's position in the task's hand. True when the answer went out
    // (signed in) or was applied (demo mode); a position the hand has no option at answers nothing.
    bool resolveHand(const std::string& id, std::optional<std::size_t> option, const std::string& note);
    // True when the waiver went out (live) or was applied (demo); a refused one leaves the sheet open.
    bool waiveCheck(const std::string& id, const std::string& command, const std::string& note);
    void approveChangesInMockup(const std::string& id);

    // Proofs (TaskOperationsProofs.cpp)
    // Signs off the criterion at `item` in the person's name, only while it still reads `text`, so a
    // list that changed under the form never has another criterion signed off. Signed in: one
    // message, and the row changes when the factory reports the task; in demo mode it is proven at
    // once. True when sent or applied; otherwise the form stays open with its reason.
    bool attest(const std::string& id, std::size_t item, const std::string& text, const std::string& reason);

    // Splitting (TaskOperationsSplit.cpp)
    // A count the factory cannot take (below 2, or beyond 32 bits) is refused with a toast.
    void split(const std::string& id, long long parts);
    void keepWhole(const std::string& id);
    const std::set<std::string>& keptWhole() const { return m_keptWhole; }

    // CI check logs and re-runs (TaskOperationsChecks.cpp)
    // How long the sample log takes to arrive, and the demo's checks to finish again.
    static constexpr std::chrono::milliseconds sampleLogDelay{400};
    static constexpr std::chrono::milliseconds demoChecksDelay{2500};
    // Opens the log sheet of one check and loads its log.
    void showCheckLog(const std::string& taskID, const std::string& check);
    // Loads again, also a log already loaded.
    void loadCheckLog(const CheckLogRequest& request);
    // Loading until a log arrives; never starts a load.
    CheckLogLoad checkLog(const CheckLogRequest& request) const;
    void rerunCheck(const std::string& id, const std::string& check);
    void rerunFailedChecks(const std::string& id);
    // Sends the task back to its builder to make the failing checks pass.
    void fixFailedChecks(const std::string& id);
    // Has the factory read the check results from GitHub again.
    void recheckGitHub(const std::string& id);

signals:
    void autoMergeChanged();
    void riskChanged();
    void checkLogsChanged();

private:
    // An edit of a task on either road: live, the edit message sent with the change shown at once;
    // in demo mode, the change made with `demoLine` in the task's history. False when it did not go out.
    bool editTask(const std::string& id, const std::function<void(ZezuzozTask&)>& change,
                  const Wire::ClientMessageTaskEdit& message, const std::string& demoLine);
    // Signed in: the new builds-on list shown at once and sent, waiting as a pending edit; the toast
    // once the frame went out.
    void setAfterLive(const std::string& id, const std::vector<std::string>& after, const std::string& toast);
    // The live edit's toast in the next pass of the event loop, while the task still shows the edit;
    // otherwise the pending edit is let go.
    void toastOnceSent(const std::string& id, PendingTaskEdits::Field field,
                       std::function<bool(const ZezuzozTask&)> stillShown, std::string toast, std::string icon);
    void watchPendingEdits();
    void settlePendingEdits();
    void pendingEditsRefused();
    // The shared roads of startNow and forceStart.
    void startSampleNow(const std::string& id);
    void startLive(const std::string& id, bool force);
    // The queued tasks in order, by id and rank, without `moved`.
    std::vector<TaskRanks::Ranked> queueRanks(const std::string& moved) const;
    // The goal's drafts in order, by id and rank, without `moved`.
    std::vector<TaskRanks::Ranked> draftRanks(const std::string& goal, const std::string& moved) const;
    // Gives the other tasks the ranks they were spread out to (the client's copy while signed in).
    void spreadRanks(const std::vector<TaskRanks::Ranked>& renumbered, double ZezuzozTask::*rank);
    void startCountdown(const std::string& id);
    void endCountdown(const std::string& id);
    void clearCountdown(const std::string& id);
    void setAutoMerging(std::set<std::string> ids);

    // A steer the factory has not answered yet: its text, and how many of the task's change
    // requests already carried that text when it went out.
    struct UnansweredSteer {
        std::string text;
        std::size_t carriedBefore = 0;
    };
    void followSteerAnswers();
    // The factory's toast names a task whose steer it has not answered: it turned the steer down.
    void steerRefused();
    // The task's change requests carry the steer: the factory took it.
    void steersTaken();

    void addChangeRequest(const std::string& id, ChangeRequest request);
    void addComment(const std::string& id, Comment comment);

    void dropIdleReviewDrafts(const std::string& keep);
    void keepReviewAcrossLaunches(const std::string& id, const std::shared_ptr<ReviewDraft>& draft);

    struct UnsentReview {
        Wire::ClientMessageTaskReview message;
        std::vector<DraftNote> notes;
        std::string summary;
    };
    void playSecondReviewer(const std::string& id);
    void splitSampleTask(const std::string& id, std::size_t parts);

    // None removes the entry.
    void setMockCheckLog(const std::string& key, std::optional<CheckLogLoad> log);

    ZezuzozClient& m_client;
    const TaskSource& m_taskSource;
    const ZezuzozRecords& m_factory;
    const LiveData& m_liveData;
    Clock& m_clock;
    const DefaultsStore& m_appDefaults;
    DemoOrganisation& m_demo;
    Sheets& m_sheets;
    Moves m_moves;
    std::set<std::string> m_keptWhole;
    std::set<std::string> m_autoMerging;
    // The answers of the pass under way, by task; none outside a pass.
    mutable std::optional<boost::unordered_flat_map<const ZezuzozTask*, bool>> m_readiness;
    std::set<std::string> m_heldMerges;
    std::chrono::milliseconds m_mergeGrace = defaultMergeGrace;
    std::map<std::string, std::shared_ptr<ReviewDraft>> m_reviewDrafts;
    // By task, signed in: the text goes back to the composer when the factory turns the steer down.
    std::map<std::string, UnansweredSteer> m_unansweredSteers;
    // The last review handed to the socket per task, until the socket reports it lost.
    std::map<std::string, UnsentReview> m_unsentReviews;
    PendingTaskEdits m_pendingEdits;
    // Whether the client's task updates and refusals settle the pending edits yet.
    bool m_watchingPendingEdits = false;
};
