#pragma once

// What the sidebar shows, decided without a window: which navigation rows are there with which
// badge and count, the notification status line, where a dragged goal lands, how each person and
// machine reads. The sidebar widgets only draw what these return.
//
// Rows that only admins see are hidden here for a tidier sidebar; the factory decides what a member
// may read, whatever the app shows.

#include <TarvoZezuzoz/Models/Agent.h>
#include <TarvoZezuzoz/Models/Destination.h>
#include <TarvoZezuzoz/Models/GoalOrder.h>
#include <TarvoZezuzoz/Models/LiveData.h>
#include <TarvoZezuzoz/Models/LivePips.h>
#include <TarvoZezuzoz/Models/Machine.h>
#include <TarvoZezuzoz/Models/Notify/NotificationSnooze.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>

#include <TarvoKit/Wire/Machines.h>
#include <TarvoKit/Wire/Members.h>

#include <QByteArray>
#include <QLocale>
#include <QString>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The numbers the navigation rows are made of, read from the state and the client.
struct SidebarFacts {
    bool signedIn = false;
    bool isAdmin = false;
    // Inbox items waiting on the person shown as signed in: the factory's member when signed in.
    std::int64_t myInboxItems = 0;
    std::int64_t newIntake = 0;
    std::int64_t handRaises = 0;
    std::int64_t notes = 0;
    // Signed in only: the docs not archived and their open comment threads, the open decisions.
    std::int64_t activeDocs = 0;
    std::int64_t openThreads = 0;
    std::int64_t openDecisions = 0;

    friend bool operator==(const SidebarFacts&, const SidebarFacts&) = default;
};

struct SidebarNavRow {
    std::string title;
    // The symbol's name in the icon map.
    std::string_view symbol;
    Destination destination;
    // Items waiting on the person, drawn in the attention colour.
    std::optional<std::string> badge;
    // A plain number, drawn muted after the badge.
    std::optional<std::string> count;
    // Offers the notification menu on a secondary click.
    bool notificationMenu = false;

    friend bool operator==(const SidebarNavRow&, const SidebarNavRow&) = default;
};

namespace SidebarRules {

using TimePoint = std::chrono::system_clock::time_point;

// Demo mode has its one sample doc.
inline constexpr std::int64_t demoDocCount = 1;

// The navigation rows shown, in order.
std::vector<SidebarNavRow> navigationRows(const SidebarFacts& facts);
// Every navigation row that can be shown, in order, whatever the facts: the rows the sidebar builds.
std::vector<Destination::Kind> navigationKinds();

// The notification status line under the navigation rows.
struct NotificationStatus {
    enum class Kind { snoozed, quietHours };
    Kind kind = Kind::snoozed;
    TimePoint until;

    friend bool operator==(const NotificationStatus&, const NotificationStatus&) = default;
};
// A snooze still running wins, even with notifications off; quiet hours show only while
// notifications are on; otherwise there is no line.
std::optional<NotificationStatus> notificationStatus(const NotificationSnooze& snooze, const std::optional<TimePoint>& quietUntil,
                                                     TimePoint now);
// The time of day in the locale's short form, after the short weekday when it is not today.
QString untilText(TimePoint until, TimePoint now, const QLocale& locale = QLocale());
QString notificationStatusText(const NotificationStatus& status, TimePoint now, const QLocale& locale = QLocale());
QString notificationStatusTooltip(NotificationStatus::Kind kind);

// Goal drags carry the goal's id under the app's own type, so text dragged in from elsewhere is
// never read as a goal.
inline constexpr char goalDragType[] = "application/x-tarvo-zezuzoz-goal";
// The id of the "All goals" row as a drop target.
inline constexpr char allGoalsDropId[] = "All goals";
QByteArray goalDragPayload(const std::string& goalId);
// The listed goal a drag carries; none for anything else.
std::optional<std::string> draggedGoal(const QByteArray& payload, const std::vector<std::string>& listed);
// The move a drop on the row at `position` makes (the "All goals" row is the position after the
// last goal); none when the payload names no listed goal.
std::optional<GoalOrder::Move> goalDrop(const QByteArray& payload, std::size_t position, const std::vector<std::string>& listed);

// Which row a drag is over, shared by every drop target of the goals section so that one row at most
// shows the drop line.
class GoalDropTarget {
public:
    const std::optional<std::string>& row() const { return m_row; }
    // Each returns whether the row changed.
    bool enter(const std::string& row);
    // Leaving clears only this row's mark: another row may have taken it already.
    bool leave(const std::string& row);
    bool drop();

private:
    std::optional<std::string> m_row;
};

// One row of the people section.
struct SidebarPerson {
    // The login signed in, the person's name in demo mode: unique in the list.
    std::string key;
    Agent person;
    std::optional<std::string> viewing;
    bool online = false;
    bool mobile = false;
    std::optional<PersonStatus> status;
    // The person is the one signed in.
    bool isYou = false;
};
// A sidebar member as a person, with the login that names them.
struct SidebarMember {
    std::string login;
    Agent person;
};
// Signed in: the members in sidebar order, with the first presence of each login; "you" is the
// member signed in, by login.
std::vector<SidebarPerson> livePeople(const std::vector<SidebarMember>& members, const std::vector<Wire::Presence>& online,
                                      const std::optional<std::string>& myLogin);
// Demo mode: the presence list, everyone online and on a computer, statuses by name; "you" is the
// sample organisation's person.
std::vector<SidebarPerson> demoPeople(const std::vector<Presence>& presence, const std::map<std::string, PersonStatus>& statuses,
                                      const Agent& me);
// "Viewing <task>", "Online" or "Offline", with " · on mobile" when online on a phone.
std::string presenceText(const SidebarPerson& row);

// Live machine rows.
bool isMine(const Wire::Machine& machine, const std::optional<std::string>& myLogin);
std::string_view liveMachineSymbol(const Wire::Machine& machine);
// "Yours · 2 sessions", "Shared by Mira · 3 team slots", or "… · offline". The team slots are
// counted as the machine's pips count them, idle slots lent to the team included.
std::string liveMachineStatusLine(const Wire::Machine& machine, bool mine, const std::string& ownerFirstName,
                                  const LivePipRules::TaskOwner& ownerOf);
// The status line, then the update badge's line when there is one.
std::string liveMachineTooltip(const std::string& statusLine, const std::optional<std::string>& badgeLine);

// Demo machine rows.
bool isMine(const Machine& machine, const Agent& me);
// The person's own machines and those that share slots or lend idle ones, in model order.
std::vector<Machine> demoSidebarMachines(const std::vector<Machine>& machines, const Agent& me);
std::string_view demoMachineSymbol(Machine::Kind kind);
// "Your MacBook Pro · Online · 1 of 4 slots busy".
std::string demoMachineTooltip(const Machine& machine, bool mine);

// The one machine row selected while the machines page is open with no task on it: the row last
// clicked while it is listed, else the first row. None on any other page.
std::optional<std::string> selectedMachine(const Destination& destination, const std::optional<std::string>& focusedTask,
                                           const std::vector<std::string>& listed, const std::optional<std::string>& clicked);

} // namespace SidebarRules
