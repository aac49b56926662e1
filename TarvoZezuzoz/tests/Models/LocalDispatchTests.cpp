// The local dispatcher's walk as a table: placement, passes, lending, load caps, secrets, usage
// limits and the restart after every start.

#include <TarvoZezuzoz/Models/LocalDispatch.h>
#include <TarvoZezuzoz/Models/LocalOwnership.h>
#include <TarvoZezuzoz/tests/Models/LocalMachinesTesting.h>

#include <gtest/gtest.h>

#include <ostream>

namespace LocalDispatch {

void PrintTo(const Start& start, std::ostream* out)
{
    *out << start.taskID << " on " << start.machineID << " (" << static_cast<int>(start.kind) << ")";
}

} // namespace LocalDispatch

namespace localdispatchtest {
namespace {

using namespace localmachinestest;
using Kind = Session::Kind;
using LocalDispatch::Start;

// Tasks every row can queue: mine, the teammate's shareable ones and one the teammate keeps.
std::vector<ZezuzozTask> tasks()
{
    return {task("MINE-1", mine(), false), task("MINE-2", mine(), true), task("MATE-1", mate(), true),
            task("MATE-2", mate(), true), task("MATE-KEPT", mate(), false)};
}

struct DispatchRow {
    const char* name;
    std::vector<Machine> machines;
    std::vector<QueuedTask> queue;
    std::vector<Start> starts;
    std::vector<UsageAccount> accounts = {};
};

// My machine with one free personal and one free team slot; a teammate's task finds only team slots.
Machine roomy(std::string id = "mine-a")
{
    return machine(std::move(id), mine(), 2, 1);
}

// No free team slot, one idle personal slot it may lend.
Machine lender()
{
    return with(machine("lender", mine(), 2, 1), [](Machine& m) {
        m.sessions = {session("BUSY-1", Kind::team)};
        m.lendIdle = true;
    });
}

Machine limited(UsageLimit::Scope scope)
{
    return with(roomy(), [scope](Machine& m) {
        m.limits = {{"claude-x", 0.8, std::nullopt}};
        m.limitScope = scope;
    });
}

void PrintTo(const DispatchRow& row, std::ostream* out)
{
    *out << row.name;
}

class LocalDispatchTable : public ::testing::TestWithParam<DispatchRow> {};

TEST_P(LocalDispatchTable, StartsWhatTheRulesAllowInOrder)
{
    const DispatchRow& row = GetParam();
    const auto outcome = LocalDispatch::run(row.machines, row.queue, tasks(), row.accounts);
    EXPECT_EQ(outcome.starts, row.starts);
}

const std::vector<UsageAccount> reachedAccount{account("claude-x", 0.9, 0.1)};

INSTANTIATE_TEST_SUITE_P(Rules, LocalDispatchTable,
    ::testing::Values(
        DispatchRow{"OwnWorkBeforeTeammatesWorkWhateverTheQueueOrder", {roomy()}, {queued("MATE-1"), queued("MINE-1")},
                    {{"MINE-1", "mine-a", Kind::personal}, {"MATE-1", "mine-a", Kind::team}}},
        DispatchRow{"OwnWorkTakesATeamSlotWhenNoPersonalOneIsFree", {machine("mine-a", mine(), 1, 1)}, {queued("MINE-1")},
                    {{"MINE-1", "mine-a", Kind::team}}},
        DispatchRow{"OwnWorkNeedsNoShareableFlag", {machine("mine-a", mine(), 1, 0)}, {queued("MINE-1")},
                    {{"MINE-1", "mine-a", Kind::personal}}},
        DispatchRow{"ATeammatesKeptTaskNeverStartsHoweverManyTeamSlotsAreFree", {machine("mine-a", mine(), 8, 8)},
                    {queued("MATE-KEPT")}, {}},
        DispatchRow{"AKeptTaskIsPassedOverForTheNextShareableOne", {roomy()}, {queued("MATE-KEPT"), queued("MATE-1")},
                    {{"MATE-1", "mine-a", Kind::team}}},
        DispatchRow{"ATeammatesTaskNeverTakesAPersonalSlotWithoutLending", {machine("mine-a", mine(), 3, 0)}, {queued("MATE-1")},
                    {}},
        DispatchRow{"MyOwnMachinesOwnWorkIsNotTeamWorkThere", {machine("mate-a", mate(), 1, 0)}, {queued("MATE-KEPT")},
                    {{"MATE-KEPT", "mate-a", Kind::personal}}},
        DispatchRow{"ATeamPassThatCannotFitEndsThatMachinesTurn", {machine("full", mine(), 2, 0), roomy("mine-b")},
                    {queued("MATE-1"), queued("MATE-2")},
                    {{"MATE-1", "mine-b", Kind::team}}},
        DispatchRow{"EveryStartBeginsTheWalkAgainAtTheFirstMachine", {roomy(), machine("mine-b", mine(), 4, 4)},
                    {queued("MATE-1"), queued("MINE-1")},
                    {{"MINE-1", "mine-a", Kind::personal}, {"MATE-1", "mine-a", Kind::team}}},
        DispatchRow{"EarlierMachinesFillFirst", {machine("mine-a", mine(), 1, 0), machine("mine-b", mine(), 1, 0)},
                    {queued("MINE-1"), queued("MINE-2")},
                    {{"MINE-1", "mine-a", Kind::personal}, {"MINE-2", "mine-b", Kind::personal}}},
        DispatchRow{"LendsAnIdlePersonalSlotWhenNoTeamSlotIsFree", {lender()}, {queued("MATE-1")},
                    {{"MATE-1", "lender", Kind::lent}}},
        DispatchRow{"LendsNothingWithLendingOff", {with(lender(), [](Machine& m) { m.lendIdle = false; })}, {queued("MATE-1")}, {}},
        DispatchRow{"LendsNothingOnBattery", {with(lender(), [](Machine& m) { m.status = Machine::OnBattery{}; })},
                    {queued("MATE-1")}, {}},
        DispatchRow{"LendsNothingAtItsLoadCap", {with(lender(), [](Machine& m) { m.load = m.loadCap; })}, {queued("MATE-1")}, {}},
        DispatchRow{"LendsNothingWithoutAnIdlePersonalSlot",
                    {with(lender(), [](Machine& m) { m.sessions.push_back(session("BUSY-2", Kind::personal)); })},
                    {queued("MATE-1")}, {}},
        DispatchRow{"AFreeTeamSlotComesBeforeLending", {with(lender(), [](Machine& m) { m.teamSlots = 2; m.capacity = 3; })},
                    {queued("MATE-1")}, {{"MATE-1", "lender", Kind::team}}},
        DispatchRow{"AtItsLoadCapAMachineTakesOnlyItsOwnersWork", {with(roomy(), [](Machine& m) { m.load = 0.85; })},
                    {queued("MATE-1"), queued("MINE-1")}, {{"MINE-1", "mine-a", Kind::personal}}},
        DispatchRow{"OnBatteryAMachineStillTakesWork", {with(roomy(), [](Machine& m) { m.status = Machine::OnBattery{}; })},
                    {queued("MATE-1")}, {{"MATE-1", "mine-a", Kind::team}}},
        DispatchRow{"APausedMachineTakesNothing", {with(roomy(), [](Machine& m) { m.pause = Machine::Pause{}; })},
                    {queued("MINE-1")}, {}},
        DispatchRow{"AnOfflineMachineTakesNothing", {with(roomy(), [](Machine& m) { m.status = Machine::Offline{"2m"}; })},
                    {queued("MINE-1")}, {}},
        DispatchRow{"ASleepingMachineTakesNothing", {with(roomy(), [](Machine& m) { m.status = Machine::Sleeping{}; })},
                    {queued("MINE-1")}, {}},
        DispatchRow{"ASecretStartsOnlyWhereItIs",
                    {roomy(), with(roomy("keys"), [](Machine& m) { m.secrets = {"Litmus", "Stripe test keys"}; })},
                    {queued("MINE-1", "Stripe test keys")}, {{"MINE-1", "keys", Kind::personal}}},
        DispatchRow{"ASecretsNameMatchesExactly", {with(roomy(), [](Machine& m) { m.secrets = {"stripe test keys"}; })},
                    {queued("MINE-1", "Stripe test keys")}, {}},
        DispatchRow{"AReachedLimitForAllWorkStopsEveryTask", {limited(UsageLimit::Scope::all)}, {queued("MINE-1"), queued("MATE-1")},
                    {}, reachedAccount},
        DispatchRow{"AReachedLimitForTeamWorkStillStartsTheOwners", {limited(UsageLimit::Scope::team)},
                    {queued("MATE-1"), queued("MINE-1")}, {{"MINE-1", "mine-a", Kind::personal}}, reachedAccount},
        DispatchRow{"ALimitNotReachedStopsNothing", {limited(UsageLimit::Scope::all)}, {queued("MATE-1")},
                    {{"MATE-1", "mine-a", Kind::team}}, {account("claude-x", 0.5, 0.5)}},
        DispatchRow{"AnEntryWithoutATaskNeverStarts", {machine("mine-a", mine(), 4, 4)}, {queued("GONE-1"), queued("MINE-1")},
                    {{"MINE-1", "mine-a", Kind::team}}},
        DispatchRow{"NothingStartsWithoutAFreeSlot", {machine("mine-a", mine(), 0, 0)}, {queued("MINE-1")}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LocalDispatch, AStartAddsAFreshSessionAndTakesEveryEntryOfItsTaskOffTheQueue)
{
    const auto outcome = LocalDispatch::run({machine("mine-a", mine(), 1, 0)},
                                            {queued("GONE-1"), queued("MINE-1"), queued("MINE-1")}, tasks(), {});
    ASSERT_EQ(outcome.machines.size(), 1u);
    EXPECT_EQ(outcome.machines[0].sessions, (std::vector<Session>{Session{"MINE-1", Kind::personal, "now", false, std::nullopt}}));
    EXPECT_EQ(outcome.queue, (std::vector<QueuedTask>{queued("GONE-1")}));
}

TEST(LocalDispatch, TheToastNamesTheFirstStartAndCountsTheRest)
{
    struct Row {
        std::vector<Start> starts;
        std::optional<std::string> text;
    };
    const std::vector<Row> rows{
        {{}, std::nullopt},
        {{{"A-1", "mini", Kind::team}}, "A-1 started on mini"},
        {{{"A-1", "mini", Kind::team}, {"A-2", "mbp", Kind::lent}}, "A-1 started on mini · +1 more"},
        {{{"A-1", "mini", Kind::team}, {"A-2", "mbp", Kind::lent}, {"A-3", "mbp", Kind::team}}, "A-1 started on mini · +2 more"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(LocalDispatch::toastText(row.starts), row.text) << row.starts.size();
}

TEST(LocalOwnership, OwnersAreToldApartByNameAlone)
{
    Agent namesake = mine();
    namesake.github = "someone-else";
    EXPECT_TRUE(LocalOwnership::isOwnOn(namesake, machine("mine-a", mine(), 1, 0)));
    EXPECT_FALSE(LocalOwnership::isOwnOn(mate(), machine("mine-a", mine(), 1, 0)));
    EXPECT_TRUE(LocalOwnership::isMine(namesake));
    EXPECT_EQ(LocalOwnership::whose(mine()), "your");
    EXPECT_EQ(LocalOwnership::whose(mate()), mate().firstName() + "'s");
}

} // namespace
} // namespace localdispatchtest
