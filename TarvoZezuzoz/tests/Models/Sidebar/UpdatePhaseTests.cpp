#include <TarvoZezuzoz/Models/Sidebar/UpdatePhase.h>

#include <gtest/gtest.h>

#include <limits>

namespace {

using P = UpdatePhase;

TEST(UpdatePhase, TextsOfEveryPhase)
{
    const struct {
        const char* label;
        UpdatePhase phase;
        std::optional<std::string> detail;
        std::optional<std::string> toast;
    } rows[] = {
        {"offered", {P::Available{"2.4.0"}}, "Version 2.4.0", std::nullopt},
        {"size unknown", {P::Downloading{5, 0}}, std::nullopt, "Downloading\u2026"},
        {"half", {P::Downloading{24'000'000, 48'000'000}}, "50%", "Downloading 50%"},
        {"more than expected", {P::Downloading{60, 48}}, "100%", "Downloading 100%"},
        {"almost unpacked", {P::Extracting{0.999}}, "99%", "Preparing 99%"},
        {"negative", {P::Extracting{-0.5}}, "0%", "Preparing 0%"},
        {"not a number", {P::Extracting{std::numeric_limits<double>::quiet_NaN()}}, "0%", "Preparing 0%"},
        {"beyond whole", {P::Extracting{1.7}}, "100%", "Preparing 100%"},
        {"ready", {P::ReadyToRelaunch{"2.4.0"}}, "Relaunch for 2.4.0", "Restarting\u2026"},
        {"ready without a version", {P::ReadyToRelaunch{""}}, "Relaunch for ", "Restarting\u2026"},
        {"failed", {P::Failed{"The disk is full."}}, "The disk is full.", std::nullopt},
        {"up to date", {P::UpToDate{}}, "You have the latest version", std::nullopt},
        {"installing", {P::Installing{}}, std::nullopt, "Installing\u2026"},
        {"idle", {P::Idle{}}, std::nullopt, std::nullopt},
        {"checking", {P::Checking{}}, std::nullopt, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(row.phase.detail(), row.detail);
        EXPECT_EQ(row.phase.updateToastProgressLabel(), row.toast);
    }
}

TEST(UpdatePhase, EqualOnlyInCaseAndPayload)
{
    EXPECT_EQ(UpdatePhase{P::Failed{"a"}}, UpdatePhase{P::Failed{"a"}});
    EXPECT_NE(UpdatePhase{P::Failed{"a"}}, UpdatePhase{P::Failed{"b"}});
    EXPECT_NE(UpdatePhase{P::Available{"1"}}, UpdatePhase{P::ReadyToRelaunch{"1"}});
    EXPECT_EQ(UpdatePhase{}, UpdatePhase{P::Idle{}});
}

} // namespace
