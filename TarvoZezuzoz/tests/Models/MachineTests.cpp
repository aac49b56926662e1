// The local machines model: slot arithmetic, session identities, limit scopes and the samples.

#include <TarvoZezuzoz/Models/Machine.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>

#include <QString>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

Session session(Session::Kind kind, std::string task = "T-1")
{
    return Session{std::move(task), kind, "5m", false, std::nullopt};
}

TEST(Machine, SlotsCountByKindAndALentSessionTakesAPersonalSlot)
{
    struct Row {
        const char* name;
        std::vector<Session> sessions;
        int team;
        int lent;
        int personal;
    };
    using Kind = Session::Kind;
    const std::vector<Row> rows{
        {"empty", {}, 0, 0, 0},
        {"personalAndLent", {session(Kind::personal), session(Kind::lent)}, 0, 1, 2},
        {"mixed", {session(Kind::team), session(Kind::team), session(Kind::personal)}, 2, 0, 1},
    };
    for (const Row& row : rows) {
        Machine machine;
        machine.capacity = 3;
        machine.teamSlots = 1;
        machine.sessions = row.sessions;
        EXPECT_EQ(machine.teamUsed(), row.team) << row.name;
        EXPECT_EQ(machine.lentUsed(), row.lent) << row.name;
        EXPECT_EQ(machine.personalUsed(), row.personal) << row.name;
    }
}

TEST(Machine, StrandedKeepsOnlyCutOffSessionsInSlotOrder)
{
    Machine machine;
    Session first = session(Session::Kind::team, "A");
    first.stranded = Stranded{"7m ago", "Step 1", std::nullopt, std::nullopt};
    Session third = session(Session::Kind::personal, "C");
    third.stranded = Stranded{"just now", "Step 4", "~3 lines", "1m"};
    machine.sessions = {first, session(Session::Kind::team, "B"), third};
    const std::vector<Session> stranded = machine.stranded();
    ASSERT_EQ(stranded.size(), 2u);
    EXPECT_EQ(stranded[0].taskID, "A");
    EXPECT_EQ(stranded[1].taskID, "C");
}

TEST(Machine, AReviewSessionHasAnIdentityOfItsOwn)
{
    Session work = session(Session::Kind::team, "ATL-150");
    Session review = work;
    review.isReview = true;
    EXPECT_EQ(work.identity(), "ATL-150");
    EXPECT_EQ(review.identity(), "ATL-150-review");
}

TEST(Machine, OfflineStatusesDifferBySince)
{
    EXPECT_NE(Machine::Status(Machine::Offline{"7m"}), Machine::Status(Machine::Offline{"now"}));
    EXPECT_EQ(Machine::Status(Machine::Online{}), Machine::Status(Machine::Online{}));
    EXPECT_NE(Machine::Status(Machine::Online{}), Machine::Status(Machine::OnBattery{}));
}

TEST(Machine, ScopeReadsBackOnlyFromItsLabels)
{
    EXPECT_EQ(UsageLimit::scope("Only teammates' work"), UsageLimit::Scope::team);
    EXPECT_EQ(UsageLimit::scope("All factory work"), UsageLimit::Scope::all);
    EXPECT_EQ(UsageLimit::scope("all"), std::nullopt);
    EXPECT_EQ(UsageLimit::scope(""), std::nullopt);
}

TEST(SampleMachines, FourMachinesOfThePersonAndTheTeammate)
{
    const std::vector<Machine>& machines = ZezuzozData::seedMachines();
    ASSERT_EQ(machines.size(), 4u);
    const std::string teammate = QString::fromStdString(ZezuzozData::oskar().firstName()).toLower().toStdString();
    EXPECT_EQ(machines[0].id, "zezuzoz-mini");
    EXPECT_EQ(machines[1].id, "mbp-14");
    EXPECT_EQ(machines[2].id, teammate + "-studio");
    EXPECT_EQ(machines[3].id, teammate + "-mbp");
    EXPECT_EQ(machines[0].owner, ZezuzozData::me());
    EXPECT_EQ(machines[2].owner, ZezuzozData::oskar());
    const auto ids = [&] {
        std::vector<std::string> all;
        for (const Machine& machine : machines)
            all.push_back(machine.id);
        std::ranges::sort(all);
        return all;
    }();
    EXPECT_EQ(std::ranges::adjacent_find(ids), ids.end()) << "machine ids must be unique";
}

TEST(SampleMachines, TheSampleLaptopRunsAboveItsLoadCap)
{
    const Machine& laptop = ZezuzozData::seedMachines()[1];
    EXPECT_GE(laptop.load, laptop.loadCap);
    EXPECT_EQ(laptop.status, Machine::Status(Machine::OnBattery{}));
    EXPECT_TRUE(laptop.lendIdle);
    EXPECT_EQ(laptop.personalUsed(), 1);
    EXPECT_EQ(laptop.teamUsed(), 1);
}

TEST(SampleMachines, TheTeammatesLaptopIsOfflineWithAStrandedSession)
{
    const Machine& laptop = ZezuzozData::seedMachines()[3];
    EXPECT_EQ(laptop.status, Machine::Status(Machine::Offline{"7m"}));
    const std::vector<Session> stranded = laptop.stranded();
    ASSERT_EQ(stranded.size(), 1u);
    EXPECT_EQ(stranded.front().taskID, "DOC-7");
    EXPECT_EQ(stranded.front().stranded->autoResumeIn, "3m");
    ASSERT_EQ(laptop.limits.size(), 1u);
    EXPECT_FALSE(laptop.limits.front().session.has_value());
    EXPECT_EQ(laptop.limits.front().weekly, 0.9);
}

TEST(SampleMachines, LimitsNameTheOwnersClaudeAccounts)
{
    for (const Machine& machine : ZezuzozData::seedMachines()) {
        ASSERT_FALSE(machine.limits.empty()) << machine.id;
        EXPECT_EQ(machine.limits.front().accountID, ZezuzozData::claudeAccountID(machine.owner)) << machine.id;
    }
    EXPECT_NE(ZezuzozData::claudeAccountID(ZezuzozData::me()), ZezuzozData::claudeAccountID(ZezuzozData::oskar()));
}

TEST(SampleMachines, ThisMacIsANewLaptopOfThePersonWithoutSessions)
{
    const Machine& mac = ZezuzozData::thisMac();
    EXPECT_EQ(mac.id, "mbp-16");
    EXPECT_EQ(mac.owner, ZezuzozData::me());
    EXPECT_EQ(mac.capacity, 3);
    EXPECT_EQ(mac.teamSlots, 1);
    EXPECT_TRUE(mac.sessions.empty());
    ASSERT_EQ(mac.limits.size(), 2u);
    EXPECT_EQ(mac.limits[1].accountID, ZezuzozData::codexAccountID(ZezuzozData::me()));
    EXPECT_FALSE(mac.limits[1].session.has_value());
    EXPECT_EQ(std::ranges::find(ZezuzozData::seedMachines(), mac.id, &Machine::id), ZezuzozData::seedMachines().end());
}

} // namespace
