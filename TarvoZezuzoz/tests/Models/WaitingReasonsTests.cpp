// Why a queued task waits, as a table of situations and the sentences they read as.

#include <TarvoZezuzoz/Models/WaitingReasons.h>
#include <TarvoZezuzoz/tests/Models/LocalMachinesTesting.h>

#include <gtest/gtest.h>

namespace waitingreasonstest {
namespace {

using namespace localmachinestest;
using Kind = Session::Kind;

Machine full(std::string id, const Agent& owner)
{
    return with(machine(std::move(id), owner, 1, 1), [](Machine& m) { m.sessions = {session("BUSY", Kind::team)}; });
}

Machine withSecret(Machine machine)
{
    machine.secrets = {"Stripe test keys"};
    return machine;
}

// On battery with a free team slot, at 88% against a cap of 80%.
Machine loaded(std::string id = "mbp-14")
{
    return with(machine(std::move(id), mine(), 3, 2), [](Machine& m) {
        m.status = Machine::OnBattery{};
        m.sessions = {session("BUSY", Kind::team)};
        m.load = 0.88;
        m.loadCap = 0.8;
    });
}

const std::vector<UsageAccount> accounts{account("claude-x", 0.9, 0.1)};

struct ReasonRow {
    const char* name;
    std::vector<Machine> machines;
    QueuedTask queued;
    std::optional<ZezuzozTask> task;
    std::string reason;
};

class WaitingReasonsTable : public ::testing::TestWithParam<ReasonRow> {};

TEST_P(WaitingReasonsTable, ReadsAsOneSentence)
{
    const ReasonRow& row = GetParam();
    EXPECT_EQ(WaitingReasons::reason(row.queued, row.task ? &*row.task : nullptr, row.machines, accounts), row.reason);
}

INSTANTIATE_TEST_SUITE_P(Situations, WaitingReasonsTable,
    ::testing::Values(
        ReasonRow{"TheOneSecretHolderIsFull", {full("mbp", mine()), withSecret(full("zezuzoz-mini", mine()))},
                  queued("T", "Stripe test keys"), task("T", mate(), true),
                  "Only zezuzoz-mini has Stripe test keys, and it's full."},
        ReasonRow{"TheOneSecretHolderIsOffline",
                  {withSecret(with(full("zezuzoz-mini", mine()), [](Machine& m) { m.status = Machine::Offline{"7m"}; }))},
                  queued("T", "Stripe test keys"), task("T", mate(), true),
                  "Only zezuzoz-mini has Stripe test keys, and it's offline."},
        ReasonRow{"TheOneSecretHolderIsPaused",
                  {withSecret(with(full("zezuzoz-mini", mine()), [](Machine& m) { m.pause = Machine::Pause{"1:15 AM", false}; }))},
                  queued("T", "Stripe test keys"), task("T", mate(), true),
                  "Only zezuzoz-mini has Stripe test keys, and it's paused."},
        ReasonRow{"SeveralSecretHoldersEachSayWhy",
                  {withSecret(full("mini", mine())), withSecret(with(full("studio", mate()), [](Machine& m) { m.status = Machine::Sleeping{}; }))},
                  queued("T", "Stripe test keys"), task("T", mate(), true),
                  "Only mini, studio have Stripe test keys: mini is full, studio is asleep."},
        ReasonRow{"NobodyHoldsTheSecret", {full("mini", mine())}, queued("T", "Stripe test keys"), task("T", mate(), true),
                  "No machine has Stripe test keys, so it waits until one is set up with it."},
        ReasonRow{"MyKeptTaskWaitsForMyMachines",
                  {full("zezuzoz-mini", mine()), full("oskar-studio", mate()),
                   with(full("mbp-14", mine()), [](Machine& m) { m.limits = {{"claude-x", 0.8, std::nullopt}}; })},
                  queued("T"), task("T", mine(), false),
                  "Not shareable, so it waits for your machines: zezuzoz-mini is full, mbp-14 is at its usage limit."},
        ReasonRow{"ATeammatesKeptTaskNamesTheirMachines", {full("mini", mine()), full("oskar-studio", mate())}, queued("T"),
                  task("T", mate(), false), "Not shareable, so it waits for Oskar's machines: oskar-studio is full."},
        ReasonRow{"AShareableTaskNamesTheMachineHeldByItsLoad", {full("oskar-studio", mate()), loaded()}, queued("T"),
                  task("T", mate(), true),
                  "Shareable, but Oskar's machines are busy (oskar-studio is full). mbp-14 has a free team slot but is under "
                  "heavy load (88%), so it isn't taking team work."},
        ReasonRow{"APausedLoadedMachineIsNotHeldByItsLoad",
                  {full("oskar-studio", mate()), with(loaded(), [](Machine& m) { m.pause = Machine::Pause{}; })}, queued("T"),
                  task("T", mate(), true), "Shareable, but Oskar's machines are busy (oskar-studio is full) and every team slot is taken."},
        ReasonRow{"ALoadedMachineThatWouldLendIsHeldByItsLoad",
                  {full("oskar-studio", mate()), with(loaded("lender"), [](Machine& m) {
                       m.status = Machine::Online{};
                       m.teamSlots = 1;
                       m.lendIdle = true;
                   })},
                  queued("T"), task("T", mate(), true),
                  "Shareable, but Oskar's machines are busy (oskar-studio is full). lender has a free team slot but is under heavy "
                  "load (88%), so it isn't taking team work."},
        ReasonRow{"ALoadedMachineWithoutRoomIsNotNamed", {full("oskar-studio", mate()), with(full("mbp-14", mine()), [](Machine& m) {
                                                              m.load = 0.9;
                                                          })},
                  queued("T"), task("T", mate(), true),
                  "Shareable, but Oskar's machines are busy (oskar-studio is full) and every team slot is taken."},
        ReasonRow{"AnEntryWithoutATaskSaysSo", {full("mini", mine())}, queued("GONE-1"), std::nullopt,
                  "No task has the id GONE-1, so it can't start."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WaitingReasons, AMachinesReasonTakesTheFirstHoldupInOrder)
{
    const Machine limited = with(full("m", mine()), [](Machine& m) { m.limits = {{"claude-x", 0.5, std::nullopt}}; });
    struct Row {
        const char* name;
        Machine machine;
        std::string reason;
    };
    const std::vector<Row> rows{
        {"PausedAndOffline", with(limited, [](Machine& m) { m.pause = Machine::Pause{}; m.status = Machine::Offline{"1m"}; }), "m is offline"},
        {"PausedAndAsleep", with(limited, [](Machine& m) { m.pause = Machine::Pause{}; m.status = Machine::Sleeping{}; }), "m is asleep"},
        {"PausedAndAtItsLimit", with(limited, [](Machine& m) { m.pause = Machine::Pause{}; }), "m is paused"},
        {"AtItsLimit", limited, "m is at its usage limit"},
        {"OnBatteryAndBusy", with(full("m", mine()), [](Machine& m) { m.status = Machine::OnBattery{}; }), "m is full"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(WaitingReasons::machineReason(row.machine, accounts), row.reason) << row.name;
}

} // namespace
} // namespace waitingreasonstest
