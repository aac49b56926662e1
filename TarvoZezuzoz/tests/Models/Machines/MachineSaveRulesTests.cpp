// Saving a machine from the set-up sheet: which saves are refused, and where a saved machine goes.

#include <TarvoZezuzoz/Models/Machines/MachineSaveRules.h>
#include <TarvoZezuzoz/tests/Models/LocalMachinesTesting.h>

#include <gtest/gtest.h>

namespace machinesaverulestest {
namespace {

using namespace localmachinestest;

std::vector<Machine> fleet()
{
    return {machine("mini", mine(), 4, 4), machine("mbp", mine(), 3, 1), machine("studio", mate(), 4, 2)};
}

std::vector<std::string> ids(const std::vector<Machine>& machines)
{
    std::vector<std::string> result;
    for (const Machine& m : machines)
        result.push_back(m.id);
    return result;
}

TEST(MachineSaveRules, ASaveNeedsANameNoOtherMachineHas)
{
    struct Row {
        const char* name;
        std::string id;
        std::optional<std::string> editing;
        std::optional<std::string> refusal;
    };
    const std::vector<Row> rows{
        {"NewWithAFreshName", "mbp-16", std::nullopt, std::nullopt},
        {"NewUnderAnExistingName", "mbp", std::nullopt, "Another machine is already called mbp."},
        {"NewWithoutAName", "", std::nullopt, "Give the machine a name."},
        {"NewWithABlankName", " \t ", std::nullopt, "Give the machine a name."},
        {"EditKeepingItsName", "mbp", "mbp", std::nullopt},
        {"EditRenamedToAFreshName", "mbp-14", "mbp", std::nullopt},
        {"EditRenamedToAnotherMachinesName", "mini", "mbp", "Another machine is already called mini."},
        {"EditClearingItsName", "", "mbp", "Give the machine a name."},
        {"EditOfAGoneMachineUnderATakenName", "studio", "gone", "Another machine is already called studio."},
        {"EditOfAGoneMachineUnderAFreshName", "gone", "gone", std::nullopt},
        {"NamesDifferingInCaseAreTwoNames", "MINI", std::nullopt, std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(MachineSaveRules::refusal(fleet(), machine(row.id, mine(), 2, 1), row.editing), row.refusal) << row.name;
}

TEST(MachineSaveRules, AnEditReplacesTheMachineItOpenedOnAndANewOneGoesLast)
{
    struct Row {
        const char* name;
        std::string id;
        std::optional<std::string> editing;
        std::vector<std::string> ids;
    };
    const std::vector<Row> rows{
        {"New", "mbp-16", std::nullopt, {"mini", "mbp", "studio", "mbp-16"}},
        {"EditInPlace", "mbp", "mbp", {"mini", "mbp", "studio"}},
        {"RenameInPlace", "mbp-14", "mbp", {"mini", "mbp-14", "studio"}},
        {"EditOfAGoneMachine", "gone", "gone", {"mini", "mbp", "studio", "gone"}},
    };
    for (const Row& row : rows) {
        const auto saved = MachineSaveRules::saved(fleet(), machine(row.id, mine(), 6, 2), row.editing);
        EXPECT_EQ(ids(saved), row.ids) << row.name;
        const auto stored = std::ranges::find(saved, row.id, &Machine::id);
        ASSERT_NE(stored, saved.end()) << row.name;
        EXPECT_EQ(stored->capacity, 6) << row.name;
    }
}

} // namespace
} // namespace machinesaverulestest
