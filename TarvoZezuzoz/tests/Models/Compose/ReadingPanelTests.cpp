// The reading panel's rules: the area level under the policy, what the level asks for, and the texts
// and options of the panel's rows.

#include <TarvoZezuzoz/Models/Palette.h>
#include <TarvoZezuzoz/Models/Compose/ReadingPanel.h>

#include <gtest/gtest.h>

namespace {

using RP = RiskLevel;

SensitiveArea panelArea(std::string name, RiskLevel level, bool enabled = true)
{
    SensitiveArea area;
    area.name = std::move(name);
    area.level = level;
    area.enabled = enabled;
    return area;
}

RiskPolicy panelPolicy(std::vector<SensitiveArea> areas)
{
    RiskPolicy policy;
    policy.sensitiveAreas = std::move(areas);
    return policy;
}

TEST(ReadingPanel, AreaLevelIsTheHighestEnabledMentionedArea)
{
    const RiskPolicy policy = panelPolicy({panelArea("Auth", RP::high), panelArea("Billing", RP::medium),
                                           panelArea("Migrations", RP::low), panelArea("Payments", RP::high, false)});
    struct LevelCase {
        const char* name;
        std::vector<std::string> areas;
        RiskLevel level;
    };
    const std::vector<LevelCase> cases{
        {"nothing mentioned", {}, RP::low},
        {"high area", {"Auth"}, RP::high},
        {"low and medium give medium", {"Migrations", "Billing"}, RP::medium},
        {"disabled area does not count", {"Payments"}, RP::low},
        {"area the policy lacks does not count", {"Search"}, RP::low},
        {"names compare with case", {"auth"}, RP::low},
    };
    for (const LevelCase& row : cases) {
        SCOPED_TRACE(row.name);
        const RiskLevel level = ReadingPanel::areaLevel(policy, row.areas);
        EXPECT_EQ(level, row.level);
    }
    const std::vector<std::tuple<RiskLevel, ColorPair, const char*>> colours{
        {RP::low, Palette::merged, "low"}, {RP::medium, Palette::awaitingApproval, "medium"}, {RP::high, Palette::cancelled, "high"}};
    for (const auto& [level, colour, word] : colours) {
        EXPECT_EQ(ReadingPanel::areaColour(level), colour);
        EXPECT_EQ(ReadingPanel::levelWord(level), word);
    }
}

TEST(ReadingPanel, StepsFollowThePolicyAtTheLevel)
{
    RiskPolicy policy;
    policy.planApprovals = {{RP::low, 0}, {RP::high, 2}};
    policy.finalReviews = {{RP::low, 0}, {RP::high, 1}};
    policy.autoMerge = {{RP::medium, true}};
    struct StepCase {
        RiskLevel level;
        std::string approval;
        std::string merge;
    };
    const std::vector<StepCase> cases{
        {RP::low, "Plan builds without approval at low risk.", "Merges without a human review."},
        {RP::medium, "Plan needs 1 approval at medium risk.", "Auto-merges once proofs and CI pass."},
        {RP::high, "Plan needs 2 approvals at high risk.", "1 review before someone merges."},
    };
    for (const StepCase& row : cases) {
        const auto steps = ReadingPanel::steps("Planner", policy, row.level);
        EXPECT_EQ(steps[0], "Planner drafts a plan: steps, files and estimated size.");
        EXPECT_EQ(steps[1], row.approval);
        EXPECT_EQ(steps[2], "Planner builds, opens a PR and attaches proof for each check.");
        EXPECT_EQ(steps[3], row.merge);
    }
    RiskPolicy empty;
    empty.planApprovals.clear();
    empty.finalReviews.clear();
    empty.autoMerge.clear();
    const auto fallback = ReadingPanel::steps("Tess", empty, RP::high);
    EXPECT_EQ(fallback[1], "Plan needs 1 approval at high risk.");
    EXPECT_EQ(fallback[3], "1 review before someone merges.");
    policy.finalReviews[RP::high] = 3;
    EXPECT_EQ(ReadingPanel::steps("Tess", policy, RP::high)[3], "3 reviews before someone merges.");
    policy.autoMerges = false;
    EXPECT_EQ(ReadingPanel::steps("Tess", policy, RP::medium)[3], "1 review before someone merges.")
        << "with the factory's auto-merge off nothing merges by itself";
}

TEST(ReadingPanel, CountsSymbolsAndNotes)
{
    EXPECT_EQ(ReadingPanel::checkCount(0), "0 checks");
    EXPECT_EQ(ReadingPanel::checkCount(1), "1 check");
    const std::vector<std::pair<DoneCriterion::ProofKind, std::string_view>> symbols{
        {DoneCriterion::ProofKind::screenshot, "photo"}, {DoneCriterion::ProofKind::video, "play.rectangle"},
        {DoneCriterion::ProofKind::terminal, "terminal"}, {DoneCriterion::ProofKind::tests, "checklist"}};
    for (const auto& [proof, symbol] : symbols)
        EXPECT_EQ(ReadingPanel::proofSymbol(proof), symbol);
    RiskPolicy policy;
    policy.maxFiles = 12;
    policy.maxLines = 1500;
    EXPECT_EQ(ReadingPanel::sizeNote(policy),
              "Size is estimated once the plan lists files. Over 12 files or 1500 lines and Tarvo will offer to split it.");
}

TEST(ReadingPanel, NotifiesAndFromNameThePeople)
{
    EXPECT_EQ(ReadingPanel::notifiedNames({Agent{"Kiro Tan"}, Agent{"Prince"}, Agent{"  Ada  Lovelace"}, Agent{" "}}), "Kiro, Prince, Ada, ");
    EXPECT_EQ(ReadingPanel::notifiedNames({}), "");
    IntakeRequest request;
    request.requester = Agent{"Maya Lund"};
    const std::vector<std::pair<IntakeSource, std::string>> sources{
        {IntakeSource{IntakeSource::Slack{"#support"}}, "Maya \u00B7 Slack #support"},
        {IntakeSource{IntakeSource::Linear{}}, "Maya \u00B7 Linear"},
        {IntakeSource{IntakeSource::Jira{}}, "Maya \u00B7 Jira"},
        {IntakeSource{IntakeSource::Api{}}, "Maya \u00B7 the API"},
    };
    for (const auto& [source, text] : sources) {
        request.source = source;
        EXPECT_EQ(ReadingPanel::requestOrigin(request), text);
    }
}

TEST(ReadingPanel, PickerOptionsStartWithTheDefault)
{
    using Option = ReadingPanel::PickerOption;
    EXPECT_TRUE(ReadingPanel::repoOptions({}).empty());
    EXPECT_TRUE(ReadingPanel::repoOptions({"acme/app"}).empty());
    EXPECT_EQ(ReadingPanel::repoOptions({"acme/app", "acme/web", "acme/api"}),
              (std::vector<Option>{{"acme/app (default)", std::nullopt}, {"acme/web", "acme/web"}, {"acme/api", "acme/api"}}));
    EXPECT_EQ(ReadingPanel::plannerOptions("Builder", {{Agent{"Builder"}, 2}, {Agent{"Scout"}, 0}}),
              (std::vector<Option>{{"Auto \u00B7 Builder", std::nullopt}, {"Builder \u00B7 2 in flight", "Builder"}, {"Scout \u00B7 0 in flight", "Scout"}}));
}

} // namespace
