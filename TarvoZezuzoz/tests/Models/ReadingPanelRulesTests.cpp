// The reading panel's rules: the risk level of the areas a brief mentions, the policy entries that
// level reads (with their fallbacks), and the panel's texts with their plurals.

#include <TarvoZezuzoz/Models/Palette.h>
#include <TarvoZezuzoz/Models/ReadingPanelRules.h>

#include <gtest/gtest.h>

namespace {

using ReadingPanelRules::areaLevel;

RiskPolicy policyWith(std::vector<SensitiveArea> areas)
{
    RiskPolicy policy;
    policy.sensitiveAreas = std::move(areas);
    return policy;
}

SensitiveArea area(std::string name, RiskLevel level, bool enabled = true)
{
    SensitiveArea made;
    made.name = std::move(name);
    made.level = level;
    made.enabled = enabled;
    return made;
}

TEST(ReadingPanelRules, TheAreaLevelIsTheHighestEnabledAreaNamedExactly)
{
    const RiskPolicy policy = policyWith({area("Auth", RiskLevel::high), area("Billing", RiskLevel::medium),
                                          area("Migrations", RiskLevel::high, false), area("Search", RiskLevel::low)});
    struct Row {
        const char* name;
        std::vector<std::string> mentioned;
        RiskLevel level;
    };
    const std::vector<Row> rows{
        {"nothing mentioned", {}, RiskLevel::low},
        {"an enabled high area", {"Auth"}, RiskLevel::high},
        {"low and medium give medium", {"Search", "Billing"}, RiskLevel::medium},
        {"a disabled area raises nothing", {"Migrations"}, RiskLevel::low},
        {"an area the policy lacks raises nothing", {"Payments"}, RiskLevel::low},
        {"names match with their letter case", {"auth", "BILLING"}, RiskLevel::low},
        {"the highest wins in any order", {"Billing", "Auth"}, RiskLevel::high},
    };
    for (const Row& row : rows)
        EXPECT_EQ(areaLevel(policy, row.mentioned), row.level) << row.name;
}

TEST(ReadingPanelRules, MissingPolicyEntriesFallBackToOneApprovalOneReviewAndNoAutoMerge)
{
    RiskPolicy policy;
    policy.planApprovals = {{RiskLevel::low, 0}};
    policy.finalReviews = {{RiskLevel::low, 3}};
    policy.autoMerge = {{RiskLevel::low, true}};
    EXPECT_EQ(ReadingPanelRules::approvals(policy, RiskLevel::low), 0);
    EXPECT_EQ(ReadingPanelRules::reviews(policy, RiskLevel::low), 3);
    EXPECT_TRUE(ReadingPanelRules::autoMerges(policy, RiskLevel::low));
    for (const RiskLevel level : {RiskLevel::medium, RiskLevel::high}) {
        EXPECT_EQ(ReadingPanelRules::approvals(policy, level), 1);
        EXPECT_EQ(ReadingPanelRules::reviews(policy, level), 1);
        EXPECT_FALSE(ReadingPanelRules::autoMerges(policy, level));
    }
}

TEST(ReadingPanelRules, WhatHappensNextFollowsTheLevelsEntriesWithPlurals)
{
    struct Row {
        const char* name;
        std::map<RiskLevel, int> approvals;
        std::map<RiskLevel, int> reviews;
        std::map<RiskLevel, bool> autoMerge;
        std::string approvalStep;
        std::string mergeStep;
    };
    const std::vector<Row> rows{
        {"no entries", {}, {}, {}, "Plan needs 1 approval at high risk.", "1 review before someone merges."},
        {"two of each", {{RiskLevel::high, 2}}, {{RiskLevel::high, 2}}, {{RiskLevel::high, false}},
         "Plan needs 2 approvals at high risk.", "2 reviews before someone merges."},
        {"none needed", {{RiskLevel::high, 0}}, {{RiskLevel::high, 0}}, {}, "Plan builds without approval at high risk.",
         "Merges without a human review."},
        {"auto-merge wins over reviews", {{RiskLevel::high, 1}}, {{RiskLevel::high, 4}}, {{RiskLevel::high, true}},
         "Plan needs 1 approval at high risk.", "Auto-merges once proofs and CI pass."},
        {"other levels' entries are not read", {{RiskLevel::low, 0}}, {{RiskLevel::low, 0}}, {{RiskLevel::low, true}},
         "Plan needs 1 approval at high risk.", "1 review before someone merges."},
    };
    for (const Row& row : rows) {
        RiskPolicy policy;
        policy.planApprovals = row.approvals;
        policy.finalReviews = row.reviews;
        policy.autoMerge = row.autoMerge;
        const auto steps = ReadingPanelRules::nextSteps(policy, RiskLevel::high, "Planner");
        EXPECT_EQ(steps[0], "Planner drafts a plan: steps, files and estimated size.") << row.name;
        EXPECT_EQ(steps[1], row.approvalStep) << row.name;
        EXPECT_EQ(steps[2], "Planner builds, opens a PR and attaches proof for each check.") << row.name;
        EXPECT_EQ(steps[3], row.mergeStep) << row.name;
    }
}

TEST(ReadingPanelRules, LevelsHaveOneWordAndOneChipColour)
{
    EXPECT_EQ(ReadingPanelRules::levelWord(RiskLevel::low), "low");
    EXPECT_EQ(ReadingPanelRules::levelWord(RiskLevel::medium), "medium");
    EXPECT_EQ(ReadingPanelRules::levelWord(RiskLevel::high), "high");
    EXPECT_EQ(ReadingPanelRules::areaColor(RiskLevel::low), Palette::merged);
    EXPECT_EQ(ReadingPanelRules::areaColor(RiskLevel::medium), Palette::awaitingApproval);
    EXPECT_EQ(ReadingPanelRules::areaColor(RiskLevel::high), Palette::cancelled);
}

TEST(ReadingPanelRules, CountsAndNotesWriteTheirNumbersPlainly)
{
    EXPECT_EQ(ReadingPanelRules::checksCount(0), "0 checks");
    EXPECT_EQ(ReadingPanelRules::checksCount(1), "1 checks");
    EXPECT_EQ(ReadingPanelRules::checksCount(12000), "12000 checks");
    RiskPolicy policy;
    policy.maxFiles = 1200;
    policy.maxLines = 5000;
    EXPECT_EQ(ReadingPanelRules::sizeNote(policy),
              "Size is estimated once the plan lists files. Over 1200 files or 5000 lines and Tarvo will offer to split it.");
    EXPECT_EQ(ReadingPanelRules::plannerOption("Nova", 2), "Nova · 2 in flight");
}

TEST(ReadingPanelRules, PeopleAreNamedByTheirFirstWord)
{
    struct Row {
        const char* name;
        std::vector<std::string> names;
        std::string shown;
    };
    const std::vector<Row> rows{
        {"nobody", {}, ""},
        {"two people", {"Maya Chen", "Leo Park"}, "Maya, Leo"},
        {"a name without a space shows whole", {"Prince"}, "Prince"},
        {"an empty name shows empty", {"", "Ada Lovelace"}, ", Ada"},
    };
    for (const Row& row : rows) {
        std::vector<Agent> people;
        for (const std::string& name : row.names)
            people.push_back(Agent{name, Palette::accent, true, std::nullopt, false});
        EXPECT_EQ(ReadingPanelRules::firstNames(people), row.shown) << row.name;
    }
}

TEST(ReadingPanelRules, AnIntakeRequestIsFromItsRequesterAndSource)
{
    struct Row {
        IntakeSource source;
        std::string shown;
    };
    const std::vector<Row> rows{
        {IntakeSource{IntakeSource::Slack{"#support"}}, "Maya · Slack #support"},
        {IntakeSource{IntakeSource::Linear{}}, "Maya · Linear"},
        {IntakeSource{IntakeSource::Jira{}}, "Maya · Jira"},
        {IntakeSource{IntakeSource::Api{}}, "Maya · the API"},
    };
    for (const Row& row : rows) {
        IntakeRequest request;
        request.requester = Agent{"Maya Chen", Palette::accent, true, std::nullopt, false};
        request.source = row.source;
        EXPECT_EQ(ReadingPanelRules::fromText(request), row.shown);
    }
}

TEST(ReadingPanelRules, AgentKindsAndTicketSystemsHaveTheirOwnNamesAndColours)
{
    EXPECT_EQ(ReadingPanelRules::agentTitle("claude"), "Claude Code");
    EXPECT_EQ(ReadingPanelRules::agentTitle("codex"), "Codex");
    EXPECT_EQ(ReadingPanelRules::agentTitle("gemini"), "Gemini");
    EXPECT_EQ(ReadingPanelRules::agentTitle(""), "");
    EXPECT_NE(ReadingPanelRules::ticketColor(TicketLink::System::jira), ReadingPanelRules::ticketColor(TicketLink::System::linear));
}

} // namespace
