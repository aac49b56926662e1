#pragma once

// The sample organisation's own records and roads, kept while no factory is signed in: its tasks,
// risk policy and check logs, its intake and recurring runs, the local queue and machines model with
// its dispatcher, the scripted sessions and the records demo actions add. Members that have a
// signed-in road read the client and act exactly as the factory would have them act.

#include <TarvoZezuzoz/Models/CheckLog/CheckLog.h>
#include <TarvoZezuzoz/Models/Destination.h>
#include <TarvoZezuzoz/Models/IntakeRequest.h>
#include <TarvoZezuzoz/Models/Machine.h>
#include <TarvoZezuzoz/Models/Machines/MachineSheet.h>
#include <TarvoZezuzoz/Models/QueuedTask.h>
#include <TarvoZezuzoz/Models/RiskModel.h>
#include <TarvoZezuzoz/Models/Sessions/SessionScript.h>
#include <TarvoZezuzoz/Models/Sessions/SessionTranscript.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/Toast.h>

#include <TarvoKit/Wire/ClientMessage.h>
#include <TarvoKit/Wire/Goals.h>
#include <TarvoKit/Wire/Planning.h>

#include <QObject>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class Clock;
class Composer;
class DefaultsStore;
class GoalList;
class LiveData;
class Navigation;
class NotesAndDocs;
class ZezuzozClient;

class DemoOrganisation final : public QObject {
    Q_OBJECT

public:
    // What the whole state does and tells for this family, each named as on `AppState`. The task
    // source and the families it reaches are made after it, as they read its records, so it is handed
    // the state's way to each rather than the family itself.
    struct Moves {
        ShowToast showToast;
        std::function<bool(const Wire::ClientMessage&)> sendAction;
        std::function<void(std::vector<ZezuzozTask>)> setTasks;
        std::function<bool(const std::string&, const std::function<void(ZezuzozTask&)>&)> changeSampleInPlace;
        std::function<const ZezuzozTask*(std::string_view id, std::string_view action)> taskForAction;
        std::function<void(Destination)> setDestination;
        std::function<const TaskSource&()> taskSource;
        std::function<Composer&()> composer;
        std::function<NotesAndDocs&()> notesAndDocs;
        std::function<const Navigation&()> navigation;
        std::function<const GoalList&()> goals;
    };

    // `appDefaults` names the sample diagrams' source; `liveData` holds the goals the sample
    // organisation shows, which the scripted demo may empty; `clock` times the scripted replies.
    DemoOrganisation(const DefaultsStore& appDefaults, ZezuzozClient& client, Clock& clock, LiveData& liveData, Moves moves);

    // What the sample organisation holds in place of the factory's records. The family that shows a
    // record writes it and tells the change: the tasks `TaskSource::tasksChanged`, the policy and the
    // acceptances `TaskOperations::riskChanged`, the check logs `TaskOperations::checkLogsChanged`.
    struct Records {
        std::vector<ZezuzozTask> tasks;
        RiskPolicy policy;
        // Accepted risk by goal id.
        std::map<std::string, RiskAcceptance> acceptances;
        // By the request's id.
        std::map<std::string, CheckLogLoad> checkLogs;
    };
    const Records& records() const { return m_records; }
    Records& records() { return m_records; }

    // The scripted demo's switches ----------------------------------------------------------------------
    bool isEmpty() const { return m_empty; }
    bool hasNoGoals() const { return m_noGoals; }
    bool inboxTeamOnly() const { return m_inboxTeamOnly; }
    void setInboxTeamOnly(bool teamOnly);
    // Empties the sample organisation for the scripted demo; `goals` empties its goals too.
    void clear(bool goals);

    // Intake requests (DemoIntake.cpp). Signed in, an action goes to the factory as one message and
    // nothing changes here until the factory reports the request again; otherwise the sample request
    // changes and the factory's and the requester's answers are imitated.
    // The factory's intake while live, else the sample intake; assignment is ignored while live.
    const std::vector<IntakeRequest>& intake() const;
    void setIntake(std::vector<IntakeRequest> requests);
    const std::optional<std::string>& selectedIntake() const { return m_selectedIntake; }
    void setSelectedIntake(std::optional<std::string> id);
    const IntakeRequest* intakeRequest(std::string_view id) const;
    int newIntake() const;
    // Opens the composer on a task drafted from the request; the draft carries the request's
    // tickets and id only when the composer opened a new draft for it.
    void composeFromIntake(const std::string& id);
    void acceptIntake(const std::string& id, const std::string& taskID, const std::optional<std::string>& agent);
    void attachIntake(const std::string& id, const std::string& taskID);
    // An empty question is neither sent nor posted. True when it went out or was posted here.
    bool askInThread(const std::string& id, const std::string& text);
    static constexpr std::chrono::milliseconds replyDelay{2000};
    void declineIntake(const std::string& id);
    // Demo mode only: signed in, whether the agent reads a ticket is the factory's to say.
    bool canToggleTicketContext() const;
    void toggleTicketContext(const std::string& taskID, const std::string& key);
    // The state of the task with this id, for the intake filters; none for an unknown id.
    std::optional<TaskState> taskState(std::string_view id) const;

    // Recurring and one-off scheduled runs (DemoRecurring.cpp): the factory's while live; in demo mode
    // the sample runs, which change here as the factory would and tell `changed`.
    std::vector<Wire::Recurring> recurringRuns(const std::string& goalID) const;
    // The goal as the runs sheet reads it: the factory's while live, else made from the sample goal.
    std::optional<Wire::Goal> recurringGoal(const std::string& goalID) const;
    // False when a live save could not be sent (the offline toast says why).
    bool saveRecurring(const Wire::Recurring& run);
    void pauseRecurring(const std::string& id, bool paused);
    void runRecurringNow(const std::string& id);
    void deleteRecurring(const std::string& id);

    // The local queue and machines model ------------------------------------------------------------------
    const std::vector<QueuedTask>& queue() const { return m_queue; }
    void setQueue(std::vector<QueuedTask> queue);
    // For demo mode and while no factory is signed in; every assignment is told.
    const std::vector<Machine>& machines() const { return m_machines; }
    void setMachines(std::vector<Machine> machines);
    // The first machine with this id; none for an unknown id.
    const Machine* machine(std::string_view id) const;
    // What a set-up sheet starts from: the machine it edits, or this computer's sample description
    // for a new machine and for one no longer in the list.
    Machine setupMachine(const MachineSheet& sheet) const;
    // Changes one sample task; nothing while live or for an unknown id.
    void update(const std::string& id, const std::function<void(ZezuzozTask&)>& change);
    // The local dispatcher put the task on a free slot.
    void startQueued(const std::string& id);

    // The local machines model's operations (DemoMachines.cpp). An unknown machine id changes
    // nothing and shows nothing.
    // Starts queued tasks on free slots until nothing more can start.
    void dispatch();
    // The first usage limit the machine has reached, as shown; none when it is under them all.
    std::optional<std::string> limitHit(const Machine& machine) const;
    // Kept between none and the slots the machine's personal and lent sessions leave.
    void setTeamSlots(const std::string& id, int to);
    // Lending idle personal slots to teammates' shareable tasks when no team slot is free.
    void setLendIdle(const std::string& id, bool on);
    // `until` is the end as the person picked it, shown and never read as a time. With `handOff`,
    // teammates' working sessions leave the machine and go first in the queue.
    void pauseMachine(const std::string& id, std::optional<std::string> until, bool handOff);
    void resumeMachine(const std::string& id);
    // Stores the set-up sheet's machine: `editing` is the id the sheet opened on, none for a new
    // machine. Refused with its reason, changing nothing, for an empty id or one another machine has.
    std::optional<std::string> saveMachine(Machine machine, const std::optional<std::string>& editing);
    // Takes a machine offline or brings it back, for the scripted demo.
    void toggleOffline(const std::string& id);
    // Takes a stranded task off its machine and puts it first in the queue.
    void resumeElsewhere(const std::string& taskID);
    // Why a queued task still waits, as one sentence; an entry whose task is unknown never starts,
    // and its reason says so.
    std::string waitingReason(const QueuedTask& queued) const;
    FleetFigures fleet() const;
    // The task's first working (not review) session, machines in list order: `sessionPlacement`'s
    // walk, as values.
    std::optional<MachineSession> sessionFor(std::string_view taskID) const;
    std::set<std::string> queuedIDs() const;
    // The task's session when it is cut off on an offline machine; none while a factory is signed in.
    std::optional<MachineSession> stranded(std::string_view taskID) const;
    // Why a live task lost its machine; none while no factory is signed in.
    std::optional<LiveStranding> liveStranded(std::string_view taskID) const;

    // Scripted sessions (DemoSessions.cpp) ------------------------------------------------------------------
    // Who drives each demo task's scripted session, and the lines added to it during this run, by task id.
    const std::map<std::string, SessionDriver>& sessionDrivers() const { return m_sessionDrivers; }
    void setSessionDrivers(std::map<std::string, SessionDriver> drivers);
    const std::map<std::string, std::vector<TermLine>>& sessionLines() const { return m_sessionLines; }
    void setSessionLines(std::map<std::string, std::vector<TermLine>> lines);
    // Driving a task's scripted session while no factory is signed in. Only the app's own state
    // changes: nothing goes to a factory, and the agent's replies are scripted. The agent drives a
    // task that has no entry.
    SessionDriver driver(std::string_view taskID) const;
    // Whether `me()` drives the task's session.
    bool iDrive(std::string_view taskID) const;
    void takeWheel(const std::string& taskID);
    void handBack(const std::string& taskID);
    // Adds the person's line, trimmed of spaces and tabs (nothing for a blank one), and the agent's
    // scripted reply a moment later.
    void sendToSession(const std::string& taskID, const std::string& text);
    // Adds the picked option, takes the task's question as answered and adds the agent's follow-up
    // a moment later.
    void answerInSession(const std::string& taskID, const std::string& option);
    // The machine and slot that run the task's (non-review) session in the machines model.
    SessionScript::Placement sessionPlacement(std::string_view taskID) const;

    // Demo records ----------------------------------------------------------------------------------------
    // Change requests and comments recorded by demo steering and commenting, oldest first.
    const std::map<std::string, std::vector<ChangeRequest>>& steering() const { return m_steering; }
    void setSteering(std::map<std::string, std::vector<ChangeRequest>> steering);
    // Asks the agent for a change to one of the task's mockups: signed in, the factory is told; in
    // demo mode the request is recorded and the mockup marked. False when nothing was handed over or
    // recorded (blank text, or the message refused), so the person's draft is kept.
    bool requestMockupChange(const std::string& id, const Mockup& mockup, const std::string& text);
    const std::map<std::string, std::vector<Comment>>& postedComments() const { return m_postedComments; }
    void setPostedComments(std::map<std::string, std::vector<Comment>> comments);

signals:
    void changed();
    void machinesChanged();
    void sessionsChanged();

private:
    void appendSessionLine(const std::string& taskID, TermLine line);
    void recordSessionActivity(const std::string& taskID, std::string text);
    void answerSampleQuestion(const std::string& id, const std::string& text);
    std::vector<Wire::Recurring> sampleRecurringRuns() const;

    ZezuzozClient& m_client;
    Clock& m_clock;
    LiveData& m_liveData;
    Moves m_moves;
    Records m_records;
    bool m_noGoals = false;
    bool m_empty = false;
    bool m_inboxTeamOnly = false;
    std::vector<IntakeRequest> m_mockIntake;
    std::vector<Wire::Recurring> m_mockRecurring = sampleRecurringRuns();
    std::optional<std::string> m_selectedIntake;
    std::vector<QueuedTask> m_queue;
    std::vector<Machine> m_machines;
    std::map<std::string, SessionDriver> m_sessionDrivers;
    std::map<std::string, std::vector<TermLine>> m_sessionLines;
    std::map<std::string, std::vector<ChangeRequest>> m_steering;
    std::map<std::string, std::vector<Comment>> m_postedComments;
};
