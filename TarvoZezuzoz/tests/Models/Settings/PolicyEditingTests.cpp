#include <TarvoZezuzoz/Models/Settings/PolicyEditing.h>

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace policyeditingtest {

using SettingsRules::PolicyEditing;
using Mark = PolicyEditing::Mark;

Wire::RiskPolicy policyWith(bool autoMerges, int scout = 3)
{
    Wire::RiskPolicy policy;
    policy.autoMerges = autoMerges;
    policy.scoutItems = static_cast<std::uint32_t>(scout);
    return policy;
}

// A pane's change as steps: "send on", "send off" (automatic merges), "refuse", and the factory's
// policy arriving with "factory on" or "factory off"; the factory starts with merges on.
struct PolicyEditingCase {
    const char* name;
    std::vector<std::string_view> steps;
    bool shownOn;
    Mark mark;
    std::optional<std::string> text;
};

class PolicyEditingRows : public testing::TestWithParam<PolicyEditingCase> {};

TEST_P(PolicyEditingRows, ShowsTheChoiceUntilTheFactoryHoldsIt)
{
    PolicyEditing editing;
    Wire::RiskPolicy factory = policyWith(true);
    for (const std::string_view step : GetParam().steps) {
        if (step == "send on" || step == "send off") {
            Wire::RiskPolicy next = editing.shown(factory);
            next.autoMerges = step == "send on";
            editing.send(next);
        } else if (step == "refuse") {
            editing.refuse("You're offline: not sent");
        } else {
            factory = policyWith(step == "factory on");
            editing.take(factory);
        }
    }
    EXPECT_EQ(editing.shown(factory).autoMerges.value_or(true), GetParam().shownOn);
    EXPECT_EQ(editing.mark(), GetParam().mark);
    EXPECT_EQ(editing.text(), GetParam().text);
}

const std::string savingText = "Saving\u2026";
const std::string offlineText = "Not saved: You're offline: not sent";

INSTANTIATE_TEST_SUITE_P(
    Table, PolicyEditingRows,
    testing::Values(PolicyEditingCase{"Untouched", {}, true, Mark::none, std::nullopt},
                    PolicyEditingCase{"SentShowsTheChoiceAsSaving", {"send off"}, false, Mark::pending, savingText},
                    PolicyEditingCase{"TheEchoSavesIt", {"send off", "factory off"}, false, Mark::saved, "Saved"},
                    PolicyEditingCase{"AnotherChangeOfTheFactoryIsNoEcho", {"send off", "factory on"}, false, Mark::pending, savingText},
                    PolicyEditingCase{"TheFirstOfTwoEchoesStillWaits", {"send off", "send on", "factory off"}, true, Mark::pending, savingText},
                    PolicyEditingCase{"TheSecondEchoSaves", {"send off", "send on", "factory off", "factory on"}, true, Mark::saved, "Saved"},
                    PolicyEditingCase{"ARefusalKeepsTheChoice", {"send off", "refuse"}, false, Mark::refused, offlineText},
                    PolicyEditingCase{"ARefusalOutlivesOtherChanges", {"send off", "refuse", "factory on"}, false, Mark::refused, offlineText},
                    PolicyEditingCase{"ARefusedChoiceTheFactoryComesToHoldIsNotThisSave", {"send off", "refuse", "factory off"}, false,
                                      Mark::none, std::nullopt},
                    PolicyEditingCase{"SendingAgainAfterARefusalWaitsAgain", {"send off", "refuse", "send off"}, false, Mark::pending, savingText},
                    PolicyEditingCase{"ASavedMarkGoesWithTheNextChange", {"send off", "factory off", "send on"}, true, Mark::pending, savingText},
                    PolicyEditingCase{"NothingSentHasNothingToRefuse", {"refuse"}, true, Mark::none, std::nullopt},
                    PolicyEditingCase{"AFactoryChangeAloneIsNotSaved", {"factory off"}, false, Mark::none, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PolicyEditing, TheFirstReasonStays)
{
    PolicyEditing editing;
    editing.send(policyWith(false));
    editing.refuse("Only admins can change the policy.");
    editing.refuse("Couldn't send: the connection dropped");
    EXPECT_EQ(editing.text(), "Not saved: Only admins can change the policy.");
}

TEST(PolicyEditing, ComparesOnlyWhatThePanesEdit)
{
    Wire::RiskPolicy stricter = policyWith(true);
    stricter.maxFiles = 3;
    EXPECT_TRUE(SettingsRules::sameSettings(Wire::RiskPolicy{}, stricter)) << "absent switches read as on, an absent limit as 3";
    EXPECT_FALSE(SettingsRules::sameSettings(policyWith(true), policyWith(false)));
    EXPECT_FALSE(SettingsRules::sameSettings(policyWith(true, 3), policyWith(true, 4)));
}

// The risk policy editor's change waits for the whole policy, not only the panes' fields.
TEST(PolicyEditing, AChangeWaitsForWhatItsSenderCompares)
{
    const auto sameFiles = [](const Wire::RiskPolicy& factory, const Wire::RiskPolicy& chosen) {
        return SettingsRules::sameSettings(factory, chosen) && factory.maxFiles == chosen.maxFiles;
    };
    Wire::RiskPolicy stricter = policyWith(true);
    stricter.maxFiles = 3;
    PolicyEditing editing;
    editing.send(stricter, sameFiles);
    editing.take(policyWith(true));
    EXPECT_EQ(editing.mark(), Mark::pending) << "the panes' fields agree, the whole policy does not";
    editing.take(stricter);
    EXPECT_EQ(editing.mark(), Mark::saved);

    editing.send(policyWith(false), sameFiles);
    editing.send(policyWith(true));
    editing.take(stricter);
    EXPECT_EQ(editing.mark(), Mark::saved) << "a pane's later change compares only its own fields";
}

} // namespace policyeditingtest
