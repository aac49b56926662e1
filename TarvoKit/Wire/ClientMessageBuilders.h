#pragma once

// Client messages built from what a person entered or chose: the trimming, fallbacks and
// normalisation each action applies before anything goes to the factory. A builder that returns
// no message means the action sends nothing; a Refusal also carries what the person is told.

#include <TarvoKit/Wire/ClientMessage.h>
#include <TarvoKit/Wire/Task.h>

#include <boost/json/fwd.hpp>

#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Wire {

struct Refusal {
    std::string notice;
    friend bool operator==(const Refusal&, const Refusal&) = default;
};
template <class Payload>
using Built = std::variant<Payload, Refusal>;

// Trims spaces and tabs, keeping line breaks.
std::string trimSpacesAndTabs(std::string_view text);
// Trims white space and line breaks.
std::string trimWhitespace(std::string_view text);

// Milliseconds since 1970 from seconds since 1970, truncated toward zero; none before 1970 or for
// a time beyond the unsigned 64-bit range.
std::optional<std::uint64_t> millisecondsSince1970(double seconds);

// Task creation and editing.

enum class TicketTracker { jira, linear };
struct DraftTicket {
    TicketTracker tracker = TicketTracker::linear;
    std::string key;
    std::string title;
    std::string status;
    bool asContext = false;
};
// The task composer's draft as the person left it.
struct TaskDraft {
    std::string title;
    std::string body;
    std::string goalName;
    bool shareable = false;
    std::vector<DraftTicket> tickets;
    std::optional<std::string> agent;
    std::optional<std::string> intake;
    std::optional<std::string> repo;
};
inline constexpr std::string_view noTitleNotice = "Give the task a title first";
inline constexpr std::string_view noGoalNotice = "Pick a goal first";
Built<ClientMessageTaskCreate> createTask(const TaskDraft& draft, bool toPlanning, const std::vector<Goal>& goals);

std::optional<ClientMessageTaskEdit> renameTask(const Task& task, std::string_view title);
// `effort` empty takes the task out of its effort.
std::optional<ClientMessageTaskEdit> setTaskEffort(const Task& task, std::string_view effort);
std::optional<ClientMessageTaskEdit> setTaskAfter(const Task& task, const std::vector<std::string>& after);
// `model` none or blank means the agent's default model.
std::optional<ClientMessageTaskEdit> setTaskAgent(const Task& task, const std::string& agent, std::optional<std::string_view> model);
ClientMessageTaskEdit setTaskShareable(const Task& task, bool shareable);

// Sessions.

ClientMessageSessionOpen openSession(const std::string& machine, const std::string& agent);
// Grants `login` typing or watching (added at the end when new), or drops it when `canType` is none.
ClientMessageSessionShare shareSession(const std::string& machine, const std::string& id,
    std::vector<ShareGrant> current, const std::string& login, std::optional<bool> canType);

// Task workflow.

// One message for a person's answer to a raised hand: the chosen option's title, if any, and a note.
ClientMessage answerHand(const Task& task, const std::optional<std::string>& option, const std::string& note);

enum class QueueAction { queue, moveToBottom, moveToTop, startNow, runNowSkippingSlotWait, unschedule };
ClientMessageTaskQueue queueTask(const std::string& id, QueueAction action);
// None for a date before 1970.
std::optional<ClientMessageTaskQueue> scheduleTask(const std::string& id, double secondsSince1970);
ClientMessageTaskRankDraft rankDraft(const std::string& id, bool toTop);
std::optional<ClientMessageTaskComment> replyToComment(const std::string& id, const std::string& commentId, std::string_view text);
ClientMessageTaskReview submitReview(const std::string& id, std::vector<ReviewNote> notes, std::string_view summary);
ClientMessageTaskApprovePlan approvePlan(const std::string& id, bool keepCurrentTitle);
std::optional<ClientMessageTaskRequestReview> requestReview(const std::string& id, std::string_view focus);

// Task checks, mockups and data requests.

ClientMessageTaskWaiveCheck waiveCheck(const std::string& id, const std::string& command, std::string_view note);
ClientMessageTaskCheckedIt attestCriterion(const std::string& id, std::uint32_t item, const std::string& text, std::string_view note);
std::optional<ClientMessageTaskMockupChange> askMockupChange(const std::string& id, const std::string& mockup, std::string_view text);
ClientMessageStatsGet statsRequest(std::uint32_t days, const std::string& timeZone);
// The day holding `moment` in the host's calendar and time zone, from its start to the next day's.
std::optional<ClientMessageReportGet> dayReportRequest(std::time_t moment);

// Notes, intake and docs.

// None without a signed-in member. The id goes out exactly as the note has it.
std::optional<ClientMessageNoteSave> saveNote(const Note& note, const std::optional<std::string>& signedInLogin);
std::optional<ClientMessageIntakeAsk> askIntake(const std::string& id, const std::string& text);
std::optional<ClientMessageDocCreate> createDoc(std::string_view title, const std::optional<std::string>& goal);
std::optional<ClientMessageDocRename> renameDoc(const Doc& doc, std::string_view title);
// A command of the doc editor page read as a message, or none when it is not one of the doc and
// decision kinds the page may send or does not read; extra keys are not carried on.
std::optional<ClientMessage> readDocCommand(const boost::json::value& command);

// Memories.

// The tags of a comma-separated field: each piece trimmed of spaces and tabs, empty pieces dropped.
std::vector<std::string> memoryTags(std::string_view field);
ClientMessageMemoryEdit editMemory(const std::string& id, const std::string& text, MemoryKind kind, std::string_view tagsField);

// Goals, drafts, recurring runs, repository set-up and quiet hours.

inline constexpr std::string_view emptyIdeaNotice = "Write a line or two about what you want first";
// A random UUID in its 36-character lower-case form.
std::string newDraftId();
Built<ClientMessageDraftStart> startDraft(std::string_view title, std::string_view body,
    const std::optional<std::string>& goal, const std::optional<std::string>& agent);
// None unless the draft is still choosing or reading.
std::optional<ClientMessageDraftCancel> cancelDraft(const std::optional<Draft>& current);
ClientMessageRecurringPause toggleRecurringPause(const Recurring& entry);
// Cancels a running set-up of the repository, otherwise starts one.
ClientMessage repoSetupButton(const std::string& repo, const std::optional<RepoSetupRun>& run);
QuietHours quietHoursOn(const std::string& timeZone);
QuietHours withQuietWindowAdded(QuietHours quietHours);
// None when the goal has unfinished tasks and no choice was made for them.
std::optional<ClientMessageGoalArchive> archiveGoal(const std::string& id, bool hasUnfinishedTasks,
    std::optional<UnfinishedTasks> choice);
ClientMessageGoalArchive restoreGoal(const std::string& id);

// Machines and integrations.

enum class MachineWork { pause, resume, pauseNew };
ClientMessageMachineSettings setMachineWork(const std::string& machine, MachineSettings settings, MachineWork work);
// The saved values less those the factory's environment sets, with the person's edits laid over them.
ClientMessageIntegrationsSave saveIntegration(const Integration& integration, bool enabled,
    const std::map<std::string, std::string>& edits);

// Repositories and risk.

std::optional<ClientMessageReposAdd> addRepo(std::string_view typed);
// None when the login is blank or already approved, whatever its letter case.
std::optional<ClientMessageReposOwnersSet> approveOwner(std::vector<std::string> owners, std::string_view typed);
ClientMessageReposOwnersSet removeOwner(std::vector<std::string> owners, const std::string& login);
// None when no goal has that name; `upTo` none withdraws the acceptance.
std::optional<ClientMessageGoalAcceptRisk> acceptRisk(const std::vector<Goal>& goals, std::string_view goalName,
    std::optional<RiskLevel> upTo, std::optional<std::string> note);

} // namespace Wire
