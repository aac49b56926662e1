#pragma once

// Turns the factory's protocol records into the app's view models: tasks with their status lines and
// attention flags, people and their colours, reviews, hands, proofs and mockups, the risk policy,
// usage accounts and intake requests. Pure functions: the only inputs besides the records are the
// time they are judged at and the local calendar and locale, and nothing here fails: an unknown
// protocol value takes a fixed fallback.

#include <TarvoZezuzoz/Models/Agent.h>
#include <TarvoZezuzoz/Models/AutoReview.h>
#include <TarvoZezuzoz/Models/ColorPair.h>
#include <TarvoZezuzoz/Models/HandRaise.h>
#include <TarvoZezuzoz/Models/IntakeRequest.h>
#include <TarvoZezuzoz/Models/Mockup.h>
#include <TarvoZezuzoz/Models/RiskModel.h>
#include <TarvoZezuzoz/Models/TaskCompanions.h>
#include <TarvoZezuzoz/Models/TaskState.h>
#include <TarvoZezuzoz/Models/UsageAccount.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <TarvoKit/Wire/Enums.h>
#include <TarvoKit/Wire/Goals.h>
#include <TarvoKit/Wire/Intake.h>
#include <TarvoKit/Wire/Machines.h>
#include <TarvoKit/Wire/Members.h>
#include <TarvoKit/Wire/RiskPolicy.h>
#include <TarvoKit/Wire/Task.h>

#include <QLocale>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace LiveAdapter {

using TimePoint = std::chrono::system_clock::time_point;
// Turns a login into the person or agent shown for it.
using PersonResolver = std::function<Agent(const std::string& login)>;

// The moment ages are judged at. It also keeps the first later moment at which one of the ages it
// gave would read differently, so a record made from them knows until when its texts are true.
class Ages {
public:
    // Implicit, so that a conversion handed a bare time judges its ages at that time.
    Ages(TimePoint now) : m_now(now) {}

    TimePoint now() const { return m_now; }
    std::string ago(std::uint64_t milliseconds) const;
    // Counts the age of a time that a text of another wording, stepping by the same minutes, hours
    // and days, shows.
    void keep(std::uint64_t milliseconds) const;
    TimePoint trueUntil() const { return m_trueUntil; }

private:
    TimePoint m_now;
    // Only ever moves earlier as ages are read; reading an age changes nothing else.
    mutable TimePoint m_trueUntil = TimePoint::max();
};

// Tasks.

// The app's task for a protocol task, with its goal found by id among `goals`, logins resolved among
// `members` and the attention flags judged for `me` (none while nobody is signed in). Ages and
// timeline days are counted from `now`; `agesTrueUntil` says when an age would first read otherwise.
// Viewers are left empty for the caller to fill from presence.
ZezuzozTask task(const Wire::Task& task, const std::vector<Wire::Goal>& goals, const std::vector<Wire::Member>& members,
    const std::optional<std::string>& me, TimePoint now);

// People and colours.

// The person or agent behind a login: the four agent logins give the factory's fixed agents, any
// other login a member shown by display name (or the login when there is none).
Agent person(const std::string& login, const std::vector<Wire::Member>& members);
// The agent working in a role: "planner", "builder", "reviewer"; any other word the factory itself.
Agent role(std::string_view roleName);
// The agent a task without a live worker shows for its state; none where no agent is involved.
std::optional<Agent> stageAgent(const Wire::TaskState& state, bool planned);
// The six colours people are told apart by.
const std::array<ColorPair, 6>& palette();
// A colour of the palette chosen by a stable hash of the text: the same login gets the same colour
// everywhere and on every run.
ColorPair color(std::string_view text);
// The opaque colour written as six hexadecimal digits, with any number of "#" at either end.
std::optional<Rgb> rgb(std::string_view hexString);

// Status lines and attention flags.

// What still stands between a reviewed task and its merge.
std::string mergeLine(const Wire::Task& task);
// The one line under a task's title saying where it stands.
std::string detail(const Wire::Task& task, const std::optional<std::string>& me);
// The task waits on the signed-in member.
bool needsYou(const Wire::Task& task, const std::optional<std::string>& me);
// The task waits in the queue for a free machine slot.
bool queued(const Wire::Task& task);
TaskState state(const Wire::TaskState& state);
// A short age: "now" (also for times ahead of `now`), then whole minutes, hours or days ("5m").
std::string ago(std::uint64_t milliseconds, TimePoint now);
// The first moment after `now` at which `ago` of the same time reads differently.
TimePoint agoChanges(std::uint64_t milliseconds, TimePoint now);
// The timeline day of a protocol time: with live data today is day 11, earlier days count down and
// go negative.
int day(std::uint64_t milliseconds, TimePoint now);
// The moment of a protocol time, clamped to what the system clock can hold.
TimePoint date(std::uint64_t milliseconds);
// The moment as seconds since 1970, fractions included.
double secondsSinceEpoch(TimePoint moment);
// The update brought a line comment from GitHub that the previous copy of the task did not have.
bool bringsGitHubLineComment(const Wire::Task* was, const Wire::Task& now);

// Reviews, hands, proofs and mockups.

// `taskID` is the reviewed task's, from which the findings take their identities.
AutoReview review(const Wire::AutoReview& review, std::string_view taskID, const PersonResolver& who, const Ages& ages);
HandRaise hand(const Wire::Hand& hand, Agent assignee, const Ages& ages);
DoneCriterion::Evidence evidence(const Wire::Evidence& evidence, const Ages& ages);
Mockup mockup(const Wire::Mockup& mockup);

// Risk policy.

// The factory's policy, completed from the built-in one where the factory left values out.
RiskPolicy policy(const Wire::RiskPolicy& policy);
// A protocol risk level; an unknown one counts as medium.
RiskLevel riskLevel(const Wire::RiskLevel& level);
// The policy as the factory stores it, for saving from the editor.
Wire::RiskPolicy wire(const RiskPolicy& policy);
// Whether two policies say the same once completed alike: a value left out and the same value
// written out agree.
bool samePolicy(const Wire::RiskPolicy& one, const Wire::RiskPolicy& other);

// Usage.

// One account per agent and sign-in account across all machines, with the newest reading, the
// machines reporting it and the tasks working on it; Claude Code accounts first, then by id.
std::vector<UsageAccount> usageAccounts(const std::vector<Wire::Machine>& machines,
    const std::vector<Wire::Member>& members, const std::vector<ZezuzozTask>& tasks, TimePoint now,
    const QLocale& locale = QLocale());
// One rate-limit window with its display texts, the share of its time gone, and when the plan runs
// out at the current pace.
UsageWindow window(const Wire::UsageReading& reading, TimePoint now, const QLocale& locale = QLocale());
// Until when the ages made from `machines` read true: an offline machine's time since it was last
// seen and each usage reading's age.
TimePoint agesTrueUntil(const std::vector<Wire::Machine>& machines, TimePoint now);
// A window length as days, hours or minutes, whichever divides it ("5h", "7d", "90m").
std::string windowSpan(std::uint32_t minutes);

// Intake.

IntakeRequest request(const Wire::IntakeRequest& request, const std::vector<Wire::Goal>& goals,
    const std::vector<Wire::Member>& members, const Ages& ages);
// A Jira ticket when the system says so in any letter case; every other system is Linear.
TicketLink ticket(const Wire::TicketLink& ticket);
// A goal's per-role prompt additions trimmed; none when all three are blank.
std::optional<Wire::PromptAdditions> prompts(const Wire::PromptAdditions& additions);

} // namespace LiveAdapter
