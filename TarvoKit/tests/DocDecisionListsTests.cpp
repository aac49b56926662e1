#include <TarvoKit/Client/FeedState.h>
#include <TarvoKit/Wire/ServerToClient.h>

#include <gtest/gtest.h>

namespace {

using Filter = FeedState::DecisionFilter;

Wire::Doc listedDoc(std::string id, std::uint64_t updatedAt, std::optional<bool> archived = std::nullopt,
    std::optional<std::string> goal = std::nullopt, std::optional<std::uint32_t> openThreads = std::nullopt)
{
    Wire::Doc d;
    d.id = std::move(id);
    d.updatedAt = updatedAt;
    d.archived = archived;
    d.goal = std::move(goal);
    d.openThreads = openThreads;
    return d;
}

Wire::Decision listedDecision(std::string id, Wire::DecisionStatus status, std::string proposedBy, std::uint64_t proposedAt,
    std::optional<std::string> goal = std::nullopt, std::optional<std::string> decidedBy = std::nullopt,
    std::optional<std::uint64_t> decidedAt = std::nullopt)
{
    Wire::Decision d;
    d.id = std::move(id);
    d.status = status;
    d.proposedBy = std::move(proposedBy);
    d.proposedAt = proposedAt;
    d.goal = std::move(goal);
    d.decidedBy = std::move(decidedBy);
    d.decidedAt = decidedAt;
    return d;
}

template <class Item>
std::vector<std::string> idsOf(const std::vector<Item>& items)
{
    std::vector<std::string> result;
    for (const auto& item : items)
        result.push_back(item.id);
    return result;
}

TEST(DocLists, ArchivedDocsLeaveEveryListAndTheThreadTotal)
{
    FeedState state;
    for (auto d : {listedDoc("old", 1, std::nullopt, "g", 2), listedDoc("gone", 9, true, "g", 5), listedDoc("open", 5, false, std::nullopt, 1)})
        state.apply(Wire::ServerToClientDocUpdated{d});

    EXPECT_EQ(idsOf(state.activeDocs()), (std::vector<std::string>{"open", "old"}));
    EXPECT_EQ(idsOf(state.docsOf("g")), std::vector<std::string>{"old"});
    EXPECT_EQ(idsOf(state.docsWithoutGoal()), std::vector<std::string>{"open"});
    EXPECT_EQ(FeedState::openThreadTotal(state.docs()), 3U);
}

TEST(DocLists, EqualUpdateTimesKeepTheirOrder)
{
    const auto a = listedDoc("a", 5);
    const auto b = listedDoc("b", 5, false);
    EXPECT_EQ(idsOf(FeedState::activeDocs({a, b, listedDoc("newer", 6)})), (std::vector<std::string>{"newer", "a", "b"}));
    EXPECT_EQ(idsOf(FeedState::activeDocs({b, a})), (std::vector<std::string>{"b", "a"}));
}

TEST(DocLists, ThreadBadgeAndNonZeroBadge)
{
    EXPECT_EQ(FeedState::threadBadge(listedDoc("d", 1)), std::nullopt);
    EXPECT_EQ(FeedState::threadBadge(listedDoc("d", 1, std::nullopt, std::nullopt, 0)), std::nullopt);
    EXPECT_EQ(FeedState::threadBadge(listedDoc("d", 1, std::nullopt, std::nullopt, 4)), 4U);
    EXPECT_EQ(FeedState::threadBadge(listedDoc("d", 1, true, std::nullopt, 4)), std::nullopt);
    EXPECT_EQ(nonZeroBadge(0), std::nullopt);
    EXPECT_EQ(nonZeroBadge(-2), std::nullopt);
    EXPECT_EQ(nonZeroBadge(12), "12");
}

TEST(DecisionLists, FilterByStatusPersonAndGoal)
{
    using Status = Wire::DecisionStatus;
    const std::vector<Wire::Decision> list{
        listedDecision("mine-proposed", Status::proposed, "ann", 10, "g1"),
        listedDecision("decided-by-ann", Status::proposed, "bob", 20, "g2", "ann"),
        listedDecision("bob-only", Status::proposed, "bob", 30, "g1"),
        listedDecision("accepted", Status::accepted, "ann", 5, std::nullopt, "bob", 50),
        listedDecision("no-goal-open", Status::proposed, "cat", 40),
    };
    struct Case {
        const char* name;
        Filter filter;
        std::optional<std::string_view> person;
        std::optional<std::string_view> goal;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"open for a person, any goal", Filter::open, "ann", std::nullopt, {"decided-by-ann", "mine-proposed"}},
        {"all sorts by decided time, else proposed", Filter::all, std::nullopt, std::nullopt,
            {"accepted", "no-goal-open", "bob-only", "decided-by-ann", "mine-proposed"}},
        {"a goal test drops decisions without a goal", Filter::open, std::nullopt, "g1", {"bob-only", "mine-proposed"}},
        {"accepted only", Filter::accepted, std::nullopt, std::nullopt, {"accepted"}},
        {"nothing superseded", Filter::superseded, std::nullopt, std::nullopt, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(idsOf(FeedState::filterDecisions(list, c.filter, c.person, c.goal)), c.expected) << c.name;
    EXPECT_EQ(FeedState::openDecisionCount(list, "g1"), 2U);
    EXPECT_EQ(FeedState::openDecisionCount(list, ""), 0U);
    EXPECT_EQ(FeedState::openDecisionTotal(list), 4U);
}

TEST(DecisionLists, FilterComesBackFromItsLabelOnlyExactly)
{
    for (Filter filter : {Filter::open, Filter::accepted, Filter::rejected, Filter::superseded, Filter::all})
        EXPECT_EQ(FeedState::decisionFilter(FeedState::label(filter)), filter);
    EXPECT_EQ(FeedState::label(Filter::superseded), "Superseded");
    for (std::string_view text : {"open", "All ", "", "Open\n"})
        EXPECT_EQ(FeedState::decisionFilter(text), std::nullopt) << text;
}

} // namespace
