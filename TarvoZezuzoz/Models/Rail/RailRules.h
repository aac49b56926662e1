#pragma once

// What the collapsed sidebar rail shows, as plain values: its page items with their badges and
// details, the factory button's name, the usage line, the goal and machine items, the update item
// and the notifications item. The rail's widgets only draw these.

#include <TarvoZezuzoz/Models/Agent.h>
#include <TarvoZezuzoz/Models/Destination.h>
#include <TarvoZezuzoz/Models/InboxItem.h>
#include <TarvoZezuzoz/Models/Machine.h>
#include <TarvoZezuzoz/Models/Notify/NotificationSnooze.h>
#include <TarvoZezuzoz/Models/Sidebar/UpdatePhase.h>
#include <TarvoZezuzoz/Models/UsageAccount.h>

#include <TarvoKit/Wire/Machines.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace RailRules {

// The colour a badge or a dot is drawn in, named for its meaning; the views map it onto the theme.
enum class Tint { awaitingApproval, building, cancelled };

// What the page items count, read from the app state and the client.
struct Counts {
    int inboxMine = 0;
    int newIntake = 0;
    int handRaises = 0;
    std::size_t notes = 0;
    std::size_t docs = 0;
    std::optional<std::string> usage;
    bool signedIn = false;
    bool isAdmin = false;
};

struct PageItem {
    std::string title;
    std::string_view icon;
    Destination destination;
    // Below 1 shows no badge.
    int badge = 0;
    Tint badgeTint = Tint::awaitingApproval;
    std::optional<std::string> detail;

    friend bool operator==(const PageItem&, const PageItem&) = default;
};

// The inbox items waiting on the person, matched by login: in live mode the signed-in member, in
// demo mode the sample person. A display name never decides it.
int inboxBadge(const std::vector<InboxItem>& items, const Agent& me);
// "3 waiting" for a count of 1 or more, else none.
std::optional<std::string> waitingDetail(int count);
// The page items top to bottom. Statistics is left out for a signed-in member who is not an
// admin; that only tidies the rail, the factory refuses the page's data to non-admins itself.
std::vector<PageItem> pageItems(const Counts& counts);
bool showsStatistics(bool signedIn, bool isAdmin);
// A page item is selected on its page while no task is open in full and the composer is closed.
bool isPageSelected(const Destination& item, const Destination& shown, bool taskOpen, bool composing);
// The badge's text: the count as a whole number.
std::string badgeText(int count);

// The factory button's name: the display name, else the organisation's name; the sample
// organisation's name in demo mode.
std::string factoryName(bool signedIn, const std::optional<std::string>& displayName, const std::string& orgName);
inline constexpr const char* sampleOrganisation = "Studio Workspace";
inline constexpr const char* demoUsage = "34% session · 41% week";
// The busiest plan's line, the signed-in member's own plans first; none without a session window.
std::optional<std::string> usageDetail(const std::vector<UsageAccount>& accounts, const std::optional<std::string>& meLogin);

// Goal items.
std::string goalDetail(std::int64_t merged, std::int64_t total);
double goalProgress(std::int64_t merged, std::int64_t total);

// Machine items, live and demo.
struct MachineItem {
    std::string title;
    std::string detail;
    std::string_view icon;
    // Drawn in the faint text colour.
    bool faint = false;
    std::optional<Tint> dot;
    // The machine belongs to the person: its pips show every slot, not only the shared ones.
    bool mine = false;
    int used = 0;
    int slotCount = 0;

    friend bool operator==(const MachineItem&, const MachineItem&) = default;
};
MachineItem liveMachine(const Wire::Machine& machine, const std::optional<std::string>& meLogin);
MachineItem demoMachine(const Machine& machine, const Agent& me);

// The update item; none while the updater is idle.
struct UpdateItem {
    std::string title;
    std::optional<UpdatePhase::Action> action;
    std::optional<std::string> detail;
    // A ring with a down arrow; otherwise a single symbol.
    bool ring = false;
    // The ring's share; none spins.
    std::optional<double> fraction;
    std::string_view symbol;
    // The symbol is drawn in the accent colour, otherwise muted.
    bool accent = false;

    friend bool operator==(const UpdateItem&, const UpdateItem&) = default;
};
std::optional<UpdateItem> updateItem(const UpdatePhase& phase);

// The notifications item.
bool notificationsOn(const NotificationSnooze& snooze, NotificationSnooze::TimePoint now);
// A dot while a snooze runs.
bool notificationsDot(const NotificationSnooze& snooze, NotificationSnooze::TimePoint now);
// "Notifications on", "Notifications off" or "Snoozed until 09:00".
std::string notificationsStatus(const NotificationSnooze& snooze, NotificationSnooze::TimePoint now);

} // namespace RailRules
