// The machines screen over the local model: its pills, which machines get a banner, and where its
// scroll view starts.

#include <TarvoZezuzoz/Models/Machines/LocalMachinesScreenRules.h>

#include <gtest/gtest.h>

namespace localmachinesscreenrulestest {

using namespace LocalMachinesScreenRules;

Machine machine(std::string id, Machine::Status status, std::vector<Session> sessions = {})
{
    Machine made;
    made.id = std::move(id);
    made.status = std::move(status);
    made.sessions = std::move(sessions);
    return made;
}

Session stranded(std::string task)
{
    return Session{std::move(task), Session::Kind::team, "20m", false, Stranded{"now", "Step 1 of 3", std::nullopt, std::nullopt}};
}

Session working(std::string task)
{
    return Session{std::move(task), Session::Kind::personal, "20m", false, std::nullopt};
}

TEST(LocalMachinesScreenRules, ThePillsCountRunningTeamQueuedAndOffline)
{
    struct Row {
        const char* name;
        FleetFigures fleet;
        std::size_t queued;
        std::size_t offline;
        std::vector<StatPill> pills;
    };
    const std::vector<Row> rows = {
        {"an empty fleet", {}, 2, 0,
         {{"0", "running", StatTone::running}, {"0/0", "team slots busy", StatTone::team}, {"2", "queued", StatTone::queued}}},
        {"the demo fleet with one machine offline", {11, 7, 10, 7}, 3, 1,
         {{"10", "running", StatTone::running}, {"7/7", "team slots busy", StatTone::team}, {"3", "queued", StatTone::queued},
          {"1", "offline", StatTone::offline}}},
        {"slots are not shown", {40, 4, 2, 1}, 0, 2,
         {{"2", "running", StatTone::running}, {"1/4", "team slots busy", StatTone::team}, {"0", "queued", StatTone::queued},
          {"2", "offline", StatTone::offline}}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(statPills(row.fleet, row.queued, row.offline), row.pills) << row.name;
}

TEST(LocalMachinesScreenRules, OnlyOfflineMachinesCountAsOffline)
{
    const std::vector<Machine> machines{machine("a", Machine::Online{}), machine("b", Machine::Offline{"7m"}), machine("c", Machine::Sleeping{}),
                                        machine("d", Machine::OnBattery{}), machine("e", Machine::Offline{"now"})};
    EXPECT_EQ(offlineCount(machines), 2u);
    EXPECT_EQ(offlineCount({}), 0u);
}

TEST(LocalMachinesScreenRules, AMachineWithSessionsLeftBehindGetsABannerWhateverItsStatus)
{
    const std::vector<Machine> machines{
        machine("offline-empty", Machine::Offline{"7m"}),
        machine("offline-stranded", Machine::Offline{"7m"}, {working("A-1"), stranded("A-2")}),
        machine("online-working", Machine::Online{}, {working("A-3")}),
        machine("online-stranded", Machine::Online{}, {stranded("A-4")}),
    };
    EXPECT_EQ(bannerMachines(machines), (std::vector<std::string>{"offline-stranded", "online-stranded"}));
}

TEST(LocalMachinesScreenRules, OnlyTheExactTextBottomStartsAtTheBottom)
{
    struct Row {
        std::optional<std::string> scroll;
        bool bottom;
    };
    const std::vector<Row> rows = {
        {"bottom", true}, {"Bottom", false}, {"bottom ", false}, {"", false}, {"top", false}, {std::nullopt, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(startsAtBottom(row.scroll), row.bottom) << row.scroll.value_or("(none)");
}

} // namespace localmachinesscreenrulestest
