#pragma once

// The built-in sample organisation that demo mode shows, and the accessors that answer from the
// live organisation when there is one and from the samples otherwise. Every sample is built once, on
// first use, and never changes.

#include <TarvoZezuzoz/Models/AutoReview.h>
#include <TarvoZezuzoz/Models/Goal.h>
#include <TarvoZezuzoz/Models/HandRaise.h>
#include <TarvoZezuzoz/Models/InboxItem.h>
#include <TarvoZezuzoz/Models/IntakeRequest.h>
#include <TarvoZezuzoz/Models/Mockup.h>
#include <TarvoZezuzoz/Models/Note.h>
#include <TarvoZezuzoz/Models/LiveData.h>
#include <TarvoZezuzoz/Models/QueuedTask.h>
#include <TarvoZezuzoz/Models/RiskModel.h>
#include <TarvoZezuzoz/Models/TicketLink.h>
#include <TarvoZezuzoz/Models/UsageAccount.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <TarvoKit/Wire/Artifacts.h>

#include <QDateTime>
#include <QLocale>

#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// A person's status line in the sidebar.
struct PersonStatus {
    enum class Kind { custom, snoozed, outOfOffice };

    std::string emoji;
    std::string text;
    std::optional<std::chrono::system_clock::time_point> until;
    Kind kind = Kind::custom;
};

namespace ZezuzozData {

// The signed-in person of the sample organisation: "me" in demo mode only.
const Agent& me();
const Agent& oskar();
// The outside reviewer who comments on GitHub.
const Agent& pebblecat();
// The shared automated reviewer and the intake bot.
const Agent& reviewer();
const Agent& bot();
const std::vector<Agent>& agents();
const std::vector<Goal>& seedGoals();
const std::vector<ZezuzozTask>& seedTasks();
const std::vector<InboxItem>& seedInbox();
const std::vector<Note>& seedNotes();
const std::vector<Presence>& seedPresence();
// Keyed by display name.
const std::map<std::string, PersonStatus>& seedStatus();
// Keyed by goal id.
const std::map<std::string, RiskAcceptance>& seedAcceptances();
// Minutes since the signed-in person last opened a task, keyed by task id.
const std::map<std::string, int>& seedLastViewed();

// The work that waits for a machine: four more sample tasks, appended to the sample tasks, and the
// local queue of approved tasks.
const std::vector<ZezuzozTask>& queuedTasks();
const std::vector<QueuedTask>& seedQueue();
// The further sample tables the demo task list takes by task id.
const std::set<std::string>& seedShareable();
const std::map<std::string, std::string>& seedEfforts();
const std::map<std::string, std::vector<std::string>>& seedAfter();
const std::map<std::string, AutoReview>& seedReviews();
const std::map<std::string, HandRaise>& seedHands();
const std::map<std::string, std::vector<TicketLink>>& seedTicketLinks();
const std::map<std::string, std::vector<Mockup>>& seedMockups();
const std::map<std::string, std::vector<Wire::Diagram>>& seedDiagrams();
const std::map<std::string, std::vector<Wire::Artifact>>& seedArtifacts();

// The people who asked for work from outside, and their requests.
const Agent& requesterA();
const Agent& requesterB();
const Agent& requesterC();
const std::vector<IntakeRequest>& seedIntake();
// The sample organisation's connected intake sources.
const std::vector<IntakeIntegration>& integrations();

// The agent plan accounts of demo mode: the person's and the teammate's Claude Code accounts, the
// person's Codex account, and a Codex account nobody owns.
const std::vector<UsageAccount>& usageAccounts();

// The live people when present, even empty; otherwise the two sample people.
std::vector<Agent> people(const LiveData& live);
// Puts a sample task in the sample goal of this name.
void joinSampleGoal(ZezuzozTask& task, const std::string& name);
// The goal with this id, or a placeholder with this id, named "No goal".
Goal goal(const LiveData& live, const std::string& id);
// The first goal of exactly this name, or a placeholder of that name: for demo scripts, which people
// write with names.
Goal goalNamed(const LiveData& live, const std::string& name);
// The goals without the archived ones.
std::vector<Goal> activeGoals(const LiveData& live);
// Whether any goal is not archived, found without copying the goals.
bool hasActiveGoals(const LiveData& live);
// With a live organisation, today is this many days after day 0 of the timeline.
inline constexpr int liveToday = 11;

// Day 0 of every timeline: eleven days before today's midnight for a live organisation, a fixed day
// for the sample one.
QDateTime timelineStart(const LiveData& live, const QDateTime& now);
// The goal's due day as an abbreviated month and day ("Oct 20"); none without a due day.
std::optional<std::string> dueLabel(const Goal& goal, const LiveData& live, const QDateTime& now,
                                    const QLocale& locale = QLocale());

} // namespace ZezuzozData
