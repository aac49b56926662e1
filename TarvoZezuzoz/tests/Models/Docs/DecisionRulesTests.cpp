#include <TarvoZezuzoz/Models/Docs/DecisionRules.h>
#include <TarvoZezuzoz/Models/Scratchpad/ScratchpadRules.h>

#include <gtest/gtest.h>

namespace decisionrules {

using namespace DecisionRules;
using std::chrono::system_clock;

const system_clock::time_point now = system_clock::time_point(std::chrono::milliseconds(1'800'000'000'000));

Wire::Decision decision(const char* status, std::optional<std::string> decidedBy = std::nullopt,
                        std::optional<std::uint64_t> decidedAt = std::nullopt)
{
    Wire::Decision d;
    d.id = "x";
    d.doc = "d1";
    d.question = "Which store?";
    d.options = {{"a", "Postgres", std::nullopt}, {"b", "SQLite", std::nullopt}};
    d.status = Wire::DecisionStatus::fromRaw(status);
    d.proposedBy = "ann";
    d.proposedAt = 1'800'000'000'000 - 7'200'000;
    d.decidedBy = std::move(decidedBy);
    d.decidedAt = decidedAt;
    return d;
}

TEST(DecisionRow, whoSaysEachStatusWithItsOwnVerbAndLeavesOutMissingTimes)
{
    Wire::Decision proposed = decision("proposed");
    proposed.agent = "claude";
    EXPECT_EQ(who(proposed, now), "proposed by @ann (claude) 2 hours ago");
    EXPECT_EQ(who(decision("rejected", "bo", 1'800'000'000'000 - 86'400'000), now), "rejected by @bo yesterday");
    EXPECT_EQ(who(decision("accepted", "bo", 1'800'000'000'000 - 60'000), now), "accepted by @bo 1 minute ago");
    EXPECT_EQ(who(decision("superseded", "cy", 1'800'000'000'000 - 3'600'000), now), "superseded by @cy 1 hour ago");
    EXPECT_EQ(who(decision("parked"), now), "parked by @?");
    EXPECT_EQ(who(decision("accepted"), now), "accepted by @?");
}

TEST(DecisionRow, badgeChoiceAndDoc)
{
    EXPECT_EQ(badgeText(decision("proposed")), "open");
    EXPECT_EQ(badgeText(decision("parked")), "parked");
    EXPECT_EQ(badgeTint(decision("parked")), Tint::grey);
    EXPECT_EQ(badgeTint(decision("superseded")), Tint::grey);
    EXPECT_EQ(badgeTint(decision("accepted")), Tint::green);
    Wire::Decision rejected = decision("rejected");
    rejected.chosen = "b";
    EXPECT_EQ(chosen(rejected), "→ SQLite");
    Wire::Decision open = decision("proposed");
    open.chosen = "b";
    EXPECT_EQ(chosen(open), std::nullopt);
    rejected.chosen = "zz";
    EXPECT_EQ(chosen(rejected), std::nullopt);
    Wire::Doc untitled;
    untitled.id = "d1";
    EXPECT_EQ(docPart(open, {untitled}), "· in Untitled doc");
    untitled.id = "d2";
    EXPECT_EQ(docPart(open, {untitled}), std::nullopt);
}

TEST(DecisionsFilter, peopleAndTexts)
{
    EXPECT_EQ(people({decision("accepted", "zed"), decision("proposed"), decision("rejected", "Bo")}),
              (std::vector<std::string>{"Bo", "ann", "zed"}));
    EXPECT_EQ(filterText(FeedState::DecisionFilter::open, 3), "Open 3");
    EXPECT_EQ(filterText(FeedState::DecisionFilter::rejected, 0), "Rejected 0");
    EXPECT_EQ(filterText(FeedState::DecisionFilter::all, 9), "All");
    EXPECT_EQ(emptyTitle(FeedState::DecisionFilter::open), "No open decisions");
    EXPECT_EQ(emptyTitle(FeedState::DecisionFilter::all), "No decisions match");
}

TEST(ScratchpadRows, previewAndDeleteTexts)
{
    EXPECT_EQ(ScratchpadRules::previewLine("\n  \n\t\n   indented line\nnext"), "   indented line");
    EXPECT_EQ(ScratchpadRules::previewLine("\n \n\t"), "");
    EXPECT_EQ(ScratchpadRules::previewLine("## Heading\nbody"), "## Heading");
    Note untitled{QUuid::createUuid(), "", "", "now", std::nullopt};
    EXPECT_EQ(ScratchpadRules::deleteTitle(untitled), "Delete \u201CUntitled note\u201D?");
    EXPECT_EQ(ScratchpadRules::deleteMessage(untitled), "This can't be undone.");
    untitled.taskID = "NEW-3";
    EXPECT_EQ(ScratchpadRules::deleteMessage(untitled), "This can't be undone. NEW-3 stays; only the note goes.");
    Note other{QUuid::createUuid(), "B", "", "now", std::nullopt};
    EXPECT_EQ(ScratchpadRules::repairedSelection({untitled, other}, other.id), other.id);
    EXPECT_EQ(ScratchpadRules::repairedSelection({untitled, other}, QUuid::createUuid()), untitled.id);
    EXPECT_EQ(ScratchpadRules::repairedSelection({}, other.id), std::nullopt);
}

} // namespace decisionrules
