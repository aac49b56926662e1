#include <TarvoZezuzoz/Models/Sidebar/SidebarRules.h>

#include <gtest/gtest.h>

#include <QDateTime>

namespace sidebarrules {

using namespace SidebarRules;
using Kind = Destination::Kind;
using std::chrono::system_clock;

// The rows' titles, badges and counts in one line each, as a person reads them.
std::vector<std::string> shown(const SidebarFacts& facts)
{
    std::vector<std::string> lines;
    for (const SidebarNavRow& row : navigationRows(facts)) {
        std::string line = row.title;
        if (row.badge)
            line += " !" + *row.badge;
        if (row.count)
            line += " #" + *row.count;
        lines.push_back(line);
    }
    return lines;
}

struct NavCase {
    const char* name;
    SidebarFacts facts;
    std::vector<std::string> rows;
};

const std::vector<NavCase> navCases{
    {"demo with nothing waiting",
     SidebarFacts{},
     {"Inbox !0", "Requests", "My tasks", "Day report", "Needs a hand", "Activity", "Scratchpad #0", "Docs #1", "Usage",
      "Statistics"}},
    {"demo with work waiting",
     SidebarFacts{.myInboxItems = 3, .newIntake = 1, .handRaises = 2, .notes = 4, .activeDocs = 9, .openThreads = 5},
     {"Inbox !3", "Requests #1", "My tasks", "Day report", "Needs a hand !2", "Activity", "Scratchpad #4", "Docs #1", "Usage",
      "Statistics"}},
    {"signed in as a member",
     SidebarFacts{.signedIn = true, .activeDocs = 3, .openThreads = 2, .openDecisions = 0},
     {"Inbox !0", "Requests", "My tasks", "Day report", "Needs a hand", "Activity", "Scratchpad #0", "Docs !2 #3", "Decisions",
      "Usage"}},
    {"signed in as an admin",
     SidebarFacts{.signedIn = true, .isAdmin = true, .activeDocs = 3, .openThreads = 0, .openDecisions = 4},
     {"Inbox !0", "Requests", "My tasks", "Day report", "Needs a hand", "Activity", "Scratchpad #0", "Docs #3", "Decisions !4",
      "Usage", "Statistics"}},
};

TEST(SidebarNavigation, RowsBadgesAndCounts)
{
    for (const NavCase& row : navCases)
        EXPECT_EQ(shown(row.facts), row.rows) << row.name;
}

TEST(SidebarNavigation, DestinationsSymbolsAndMenus)
{
    const auto rows = navigationRows(SidebarFacts{.signedIn = true, .isAdmin = true});
    ASSERT_EQ(rows.size(), navigationKinds().size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].destination, Destination(navigationKinds()[i])) << rows[i].title;
        EXPECT_FALSE(rows[i].symbol.empty()) << rows[i].title;
        const bool menu = rows[i].destination.kind() == Kind::inbox || rows[i].destination.kind() == Kind::needsHand;
        EXPECT_EQ(rows[i].notificationMenu, menu) << rows[i].title;
    }
}

system_clock::time_point local(int year, int month, int day, int hour, int minute)
{
    const QDateTime at(QDate(year, month, day), QTime(hour, minute));
    return system_clock::time_point(std::chrono::milliseconds(at.toMSecsSinceEpoch()));
}

TEST(SidebarNotificationStatus, WhichLine)
{
    const auto now = local(2026, 3, 10, 14, 0);
    const auto later = local(2026, 3, 10, 16, 30);
    const auto past = local(2026, 3, 10, 13, 0);
    using K = NotificationStatus::Kind;
    struct Case {
        const char* name;
        NotificationSnooze snooze;
        std::optional<system_clock::time_point> quiet;
        std::optional<NotificationStatus> line;
    };
    const std::vector<Case> cases{
        {"snoozed", {true, later}, std::nullopt, NotificationStatus{K::snoozed, later}},
        {"snoozed while switched off", {false, later}, later, NotificationStatus{K::snoozed, later}},
        {"snooze over, quiet hours on", {true, past}, later, NotificationStatus{K::quietHours, later}},
        {"switched off in quiet hours", {false, std::nullopt}, later, std::nullopt},
        {"nothing paused", {true, std::nullopt}, std::nullopt, std::nullopt},
    };
    for (const Case& row : cases)
        EXPECT_EQ(notificationStatus(row.snooze, row.quiet, now), row.line) << row.name;
}

TEST(SidebarNotificationStatus, TimesNeverShowSeconds)
{
    const auto now = local(2026, 3, 10, 14, 0);
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::English, QLocale::UnitedStates)})
        EXPECT_FALSE(untilText(local(2026, 3, 10, 16, 30), now, locale).contains(QStringLiteral("00"))) << locale.name().toStdString();
}

TEST(SidebarNotificationStatus, TextsTodayAndTomorrow)
{
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    const auto now = local(2026, 3, 10, 14, 0);
    const auto today = local(2026, 3, 10, 16, 30);
    const auto tomorrow = local(2026, 3, 11, 9, 0);
    using K = NotificationStatus::Kind;
    const QString todayTime = locale.toString(QTime(16, 30), QLocale::ShortFormat);
    const QString tomorrowTime = locale.toString(QTime(9, 0), QLocale::ShortFormat);
    EXPECT_EQ(notificationStatusText({K::snoozed, today}, now, locale), QStringLiteral("Snoozed until ") + todayTime);
    EXPECT_EQ(notificationStatusText({K::snoozed, tomorrow}, now, locale), QStringLiteral("Snoozed until Wed ") + tomorrowTime);
    EXPECT_EQ(notificationStatusText({K::quietHours, today}, now, locale), QStringLiteral("Quiet hours until ") + todayTime);
    EXPECT_EQ(notificationStatusTooltip(K::snoozed), QStringLiteral("Resume notifications"));
    EXPECT_EQ(notificationStatusTooltip(K::quietHours), QStringLiteral("Your quiet hours, on every device: Settings \u203A Notifications"));
}

using Ids = std::vector<std::string>;

// The order after dropping `dragged` on the row at `position`; the list itself when refused.
Ids afterDrop(const Ids& listed, const std::string& dragged, std::size_t position)
{
    const auto move = goalDrop(goalDragPayload(dragged), position, listed);
    return move ? GoalOrder::move(dragged, *move, listed) : listed;
}

TEST(SidebarGoalDrop, WhereTheGoalLands)
{
    const Ids goals{"A", "B", "C"};
    struct Case {
        const char* name;
        std::string dragged;
        std::size_t position;
        Ids order;
    };
    const std::vector<Case> cases{
        {"first onto last", "A", 2, {"B", "A", "C"}},
        {"last onto first", "C", 0, {"C", "A", "B"}},
        {"onto All goals", "A", 3, {"B", "C", "A"}},
        {"onto its own row", "B", 1, {"A", "B", "C"}},
        {"onto the row below", "A", 1, {"A", "B", "C"}},
        {"a position past the end", "A", 99, {"B", "C", "A"}},
        {"no listed goal", "Z", 0, {"A", "B", "C"}},
        {"empty text", "", 0, {"A", "B", "C"}},
    };
    for (const Case& row : cases)
        EXPECT_EQ(afterDrop(goals, row.dragged, row.position), row.order) << row.name;
}

TEST(SidebarGoalDrop, OnlyListedIdsAreRead)
{
    EXPECT_EQ(draggedGoal(goalDragPayload("goal-1"), {"goal-1"}), "goal-1");
    EXPECT_EQ(draggedGoal(QByteArray("goal-1\n"), {"goal-1"}), std::nullopt);
    EXPECT_EQ(draggedGoal(QByteArray("\xff\xfe", 2), {"goal-1"}), std::nullopt);
    EXPECT_EQ(draggedGoal(QByteArray(), {"goal-1"}), std::nullopt);
}

TEST(SidebarGoalDrop, OneRowShowsTheLine)
{
    GoalDropTarget target;
    EXPECT_TRUE(target.enter("B"));
    EXPECT_TRUE(target.enter("C"));
    EXPECT_FALSE(target.leave("B")) << "B left after C took the line";
    EXPECT_EQ(target.row(), "C");
    EXPECT_TRUE(target.leave("C"));
    EXPECT_EQ(target.row(), std::nullopt);
    target.enter("A");
    EXPECT_TRUE(target.drop());
    EXPECT_EQ(target.row(), std::nullopt);
}

Agent person(std::string name, std::string login)
{
    return Agent{std::move(name), ColorPair{}, true, std::move(login), false};
}

Wire::Presence presence(std::string login, std::optional<std::string> viewing, std::optional<bool> mobile)
{
    return Wire::Presence{std::move(login), std::move(viewing), 0, mobile};
}

TEST(SidebarPeople, LivePresenceAndTheSignedInMember)
{
    // One member shares the sample person's name; the signed-in member does not.
    const std::vector<SidebarMember> members{
        {"mira", person("Mira Holt", "mira")},
        {"ldorvan2", person(ZezuzozData::me().name, "ldorvan2")},
        {"otto", person("Otto Berg", "otto")},
    };
    const std::vector<Wire::Presence> online{presence("otto", "T-9", true), presence("mira", std::nullopt, true),
                                             presence("otto", std::nullopt, false)};
    const auto rows = livePeople(members, online, std::string("mira"));
    ASSERT_EQ(rows.size(), 3U);
    struct Expect {
        std::string key;
        bool you;
        std::string presence;
    };
    const std::vector<Expect> expected{
        {"mira", true, "Online \u00B7 on mobile"},
        {"ldorvan2", false, "Offline"},
        {"otto", false, "Viewing T-9 \u00B7 on mobile"},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].key, expected[i].key);
        EXPECT_EQ(rows[i].isYou, expected[i].you) << expected[i].key;
        EXPECT_EQ(presenceText(rows[i]), expected[i].presence) << expected[i].key;
        EXPECT_FALSE(rows[i].status) << expected[i].key;
    }
    EXPECT_FALSE(rows[1].online);
    EXPECT_EQ(rows[2].viewing, "T-9") << "the first presence of a login counts";
}

TEST(SidebarPeople, NoSignedInMemberMarksNobody)
{
    const auto rows = livePeople({{"mira", person("Mira Holt", "mira")}}, {}, std::nullopt);
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_FALSE(rows[0].isYou);
}

TEST(SidebarPeople, DemoEveryoneOnlineWithSampleStatuses)
{
    const Agent me = ZezuzozData::me();
    const Agent other = ZezuzozData::oskar();
    std::map<std::string, PersonStatus> statuses{{other.name, PersonStatus{"🌴", "Away", std::nullopt, PersonStatus::Kind::outOfOffice}}};
    const auto rows = demoPeople({Presence{me, std::nullopt}, Presence{other, "T-2"}}, statuses, me);
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_TRUE(rows[0].isYou);
    EXPECT_FALSE(rows[1].isYou);
    for (const auto& row : rows) {
        EXPECT_TRUE(row.online);
        EXPECT_FALSE(row.mobile);
    }
    EXPECT_FALSE(rows[0].status);
    ASSERT_TRUE(rows[1].status);
    EXPECT_EQ(rows[1].status->emoji, "🌴");
    EXPECT_EQ(presenceText(rows[1]), "Viewing T-2");
}

Wire::Machine liveMachine(std::string owner, bool online, std::size_t sessions, std::uint32_t teamSlots)
{
    Wire::Machine machine;
    machine.id = "m-" + owner;
    machine.name = owner + "'s box";
    machine.owner = std::move(owner);
    machine.online = online;
    machine.sessions.resize(sessions);
    machine.settings = Wire::MachineSettings{};
    machine.settings->teamSlots = teamSlots;
    return machine;
}

TEST(SidebarMachines, LiveStatusLines)
{
    struct Case {
        const char* name;
        Wire::Machine machine;
        std::optional<std::string> me;
        std::string line;
    };
    Wire::Machine lending = liveMachine("mira", true, 1, 1);
    lending.settings->lendIdle = true;
    lending.capacity = 4;
    const std::vector<Wire::Task> tasks;
    const std::vector<Case> cases{
        {"mine offline", liveMachine("tester", false, 0, 0), "tester", "Yours \u00B7 offline"},
        {"shared lending idle slots, counted as its pips", lending, "tester", "Shared by Mira \u00B7 4 team slots"},
        {"mine with one session", liveMachine("tester", true, 1, 0), "tester", "Yours \u00B7 1 session"},
        {"shared offline", liveMachine("mira", false, 0, 2), "tester", "Shared by Mira \u00B7 offline"},
        {"shared online", liveMachine("mira", true, 3, 2), "tester", "Shared by Mira \u00B7 2 team slots"},
        {"no member known", liveMachine("tester", true, 1, 0), std::nullopt, "Shared by Mira \u00B7 0 team slots"},
    };
    for (const Case& row : cases)
        EXPECT_EQ(liveMachineStatusLine(row.machine, isMine(row.machine, row.me), "Mira", LivePipRules::ownersIn(tasks)), row.line) << row.name;
    EXPECT_EQ(liveMachineTooltip("Yours \u00B7 offline", std::nullopt), "Yours \u00B7 offline");
    EXPECT_EQ(liveMachineTooltip("Yours \u00B7 1 session", std::string("Updating its runner…")),
              "Yours \u00B7 1 session\nUpdating its runner…");
}

TEST(SidebarMachines, LiveSymbolFollowsTheBattery)
{
    Wire::Machine machine = liveMachine("tester", true, 0, 0);
    EXPECT_EQ(liveMachineSymbol(machine), "desktopcomputer");
    machine.health = Wire::Health{};
    EXPECT_EQ(liveMachineSymbol(machine), "desktopcomputer");
    machine.health->battery = Wire::Battery{};
    EXPECT_EQ(liveMachineSymbol(machine), "laptopcomputer");
}

TEST(SidebarMachines, DemoListAndTooltips)
{
    const Agent me = ZezuzozData::me();
    const Agent other = ZezuzozData::oskar();
    Machine mine{.id = "studio", .kind = Machine::Kind::desktop, .model = "Mac Studio", .owner = me, .status = Machine::Online{}, .capacity = 4};
    mine.sessions.resize(1);
    Machine sharing{.id = "mini", .kind = Machine::Kind::mini, .model = "Mac mini", .owner = other,
                    .status = Machine::Offline{"2h"}, .capacity = 2, .teamSlots = 1};
    Machine lending{.id = "air", .kind = Machine::Kind::laptop, .model = "MacBook Air", .owner = other,
                    .status = Machine::Sleeping{}, .capacity = 2, .lendIdle = true};
    Machine privateOne{.id = "pro", .kind = Machine::Kind::laptop, .model = "MacBook Pro", .owner = other, .capacity = 2};
    const auto listed = demoSidebarMachines({mine, privateOne, sharing, lending}, me);
    std::vector<std::string> ids;
    for (const Machine& machine : listed)
        ids.push_back(machine.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"studio", "mini", "air"}));
    EXPECT_EQ(demoMachineTooltip(mine, isMine(mine, me)), "Your Mac Studio \u00B7 Online \u00B7 1 of 4 slots busy");
    EXPECT_EQ(demoMachineTooltip(sharing, isMine(sharing, me)), "Oskar's Mac mini \u00B7 Offline \u00B7 2h \u00B7 0 of 2 slots busy");
    EXPECT_EQ(demoMachineTooltip(lending, false), "Oskar's MacBook Air \u00B7 Asleep \u00B7 0 of 2 slots busy");
    EXPECT_EQ(demoMachineSymbol(Machine::Kind::laptop), "laptopcomputer");
    EXPECT_EQ(demoMachineSymbol(Machine::Kind::desktop), "macstudio");
    EXPECT_EQ(demoMachineSymbol(Machine::Kind::mini), "macmini");
}

TEST(SidebarMachines, OneRowIsSelectedOnlyOnTheMachinesPageWithoutATask)
{
    struct Row {
        const char* name;
        Kind page;
        std::optional<std::string> focused;
        std::vector<std::string> listed;
        std::optional<std::string> clicked;
        std::optional<std::string> selected;
    };
    const std::vector<std::string> four{"studio", "laptop", "mini", "air"};
    const Row rows[] = {
        {"the row clicked", Kind::machines, std::nullopt, four, "mini", "mini"},
        {"none clicked: the first", Kind::machines, std::nullopt, four, std::nullopt, "studio"},
        {"the clicked machine left the list", Kind::machines, std::nullopt, four, "gone", "studio"},
        {"a task open on the page", Kind::machines, "T-1", four, "mini", std::nullopt},
        {"another page", Kind::inbox, std::nullopt, four, "mini", std::nullopt},
        {"no machines", Kind::machines, std::nullopt, {}, std::nullopt, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(selectedMachine(Destination(row.page), row.focused, row.listed, row.clicked), row.selected);
    }
}

} // namespace sidebarrules
