// Reading a task brief: its summary, its "Done when" checklist and proof kinds, its sensitive areas
// and the people it mentions.

#include <TarvoZezuzoz/Models/Compose/BriefReading.h>

#include <gtest/gtest.h>

namespace {

using Proof = DoneCriterion::ProofKind;

std::vector<std::string> criterionTexts(const BriefReading& reading)
{
    std::vector<std::string> texts;
    for (const DoneCriterion& criterion : reading.doneWhen)
        texts.push_back(criterion.text);
    return texts;
}

TEST(BriefReading, ChecklistComesFromTheDoneWhenSectionOrEveryCheckbox)
{
    struct Row {
        const char* name;
        const char* brief;
        std::vector<std::string> items;
    };
    const std::vector<Row> rows{
        {"section items only",
         "Intro.\n\n## Done when\n- first bullet\n- second bullet\n- [ ] a checkbox\n\n## Later\n- [ ] elsewhere\n- [x] done elsewhere\n",
         {"first bullet", "second bullet", "a checkbox"}},
        {"no section: every checkbox, bullets ignored", "- a bullet\n- [ ] one\n\n## Notes\n- [x] two\n", {"one", "two"}},
        {"section of numbered items only", "## Done when\n1. first\n2. second\n", {}},
        {"heading case and surrounding words", "### Done When (acceptance)\n- in\n#### Notes\n- out\n", {"in"}},
        {"paragraphs leave the section open", "## Done when\n\nSome words.\n\n- still in\n", {"still in"}},
        {"empty section falls back to checkboxes", "- [ ] early\n## Done when\n## Next\n- [ ] late\n", {"early", "late"}},
        {"empty brief", "", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const BriefReading reading(row.brief, {});
        EXPECT_EQ(criterionTexts(reading), row.items);
        for (const DoneCriterion& criterion : reading.doneWhen) {
            EXPECT_EQ(criterion.status, DoneCriterion::Status::pending);
            EXPECT_FALSE(criterion.evidence.has_value());
            EXPECT_EQ(criterion.proof, BriefReading::proofKind(criterion.text));
        }
    }
}

TEST(BriefReading, ProofKindFollowsTheFirstMatchingKeywordGroup)
{
    const std::vector<std::pair<const char*, Proof>> rows{
        {"Record a screenshot of the page", Proof::video},
        {"The checkout FLOW works", Proof::video},
        {"Settings page shows the new toggle", Proof::screenshot},
        {"Button looks right", Proof::screenshot},
        {"Unit tests pass", Proof::tests},
        {"contest results load", Proof::tests},
        {"CLI prints the version", Proof::terminal},
        {"", Proof::terminal},
    };
    for (const auto& [text, proof] : rows)
        EXPECT_EQ(BriefReading::proofKind(text), proof) << text;
}

TEST(BriefReading, AreasAppearInTableOrderOnce)
{
    const std::vector<std::pair<const char*, std::vector<std::string>>> rows{
        {"Add a column to invoices", {"Billing"}},
        {"Create a new table for sessions", {"Auth", "Migrations"}},
        {"Backfill the Stripe PAYMENT ids after SSO login", {"Auth", "Billing", "Migrations"}},
        {"Fix the sign-in token and the password reset", {"Auth"}},
        {"Tidy the README", {}},
    };
    for (const auto& [brief, areas] : rows)
        EXPECT_EQ(BriefReading(brief, {}).areas, areas) << brief;
}

TEST(BriefReading, MentionsNeedAnAtSignAndKeepThePeopleOrder)
{
    const Agent kiro{"Kiro Tan", {}, true, "kiro"};
    const Agent ana{"Ana", {}, true, "AnaB"};
    const Agent builder{"Builder", {}, false, "builder-bot"};
    const Agent nobody{"No Login", {}, true, std::nullopt};
    const Agent emptyLogin{"Empty", {}, true, std::string()};
    const std::vector<Agent> people{kiro, ana, builder, nobody, emptyLogin};
    struct Row {
        const char* brief;
        std::vector<Agent> mentions;
    };
    const std::vector<Row> rows{
        {"Ask @Kiro about it", {kiro}},
        {"kiro knows", {}},
        {"@anab then @kiro", {kiro, ana}},
        {"cc @builder-bot", {builder}},
        {"@kiron is longer", {kiro}},
        {"just an @ sign", {}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(BriefReading(row.brief, people).mentions, row.mentions) << row.brief;
}

TEST(BriefReading, SummaryIsTheFirstParagraph)
{
    EXPECT_EQ(BriefReading("## Goal\n- a bullet\n\nThe first paragraph.\n\nThe second.", {}).summary, "The first paragraph.");
    EXPECT_EQ(BriefReading("## Only a heading\n- [ ] item", {}).summary, "");
    const BriefReading empty("", {});
    EXPECT_EQ(empty, BriefReading());
}

} // namespace
