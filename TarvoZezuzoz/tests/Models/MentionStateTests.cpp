#include <TarvoZezuzoz/Models/MentionState.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

std::optional<MentionQuery> queryAt(qsizetype location)
{
    return MentionQuery{{location, 2}, QStringLiteral("a")};
}

TEST(MentionState, KeysAreTakenOnlyWhileAQueryHasRows)
{
    struct Row {
        const char* name;
        MentionKey key;
        std::optional<MentionQuery> query;
        int count;
        int highlightedBefore;
        bool consumed;
        int highlightedAfter;
        std::optional<qsizetype> dismissedAt;
    };
    const std::vector<Row> rows = {
        {"up wraps to the last row", MentionKey::up, queryAt(3), 4, 0, true, 3, std::nullopt},
        {"down wraps to the first row", MentionKey::down, queryAt(3), 4, 3, true, 0, std::nullopt},
        {"down moves on", MentionKey::down, queryAt(3), 4, 1, true, 2, std::nullopt},
        {"pick changes nothing", MentionKey::pick, queryAt(3), 4, 2, true, 2, std::nullopt},
        {"close dismisses at the trigger", MentionKey::close, queryAt(3), 4, 2, true, 2, 3},
        {"no query", MentionKey::down, std::nullopt, 4, 1, false, 1, std::nullopt},
        {"no rows", MentionKey::close, queryAt(3), 0, 0, false, 0, std::nullopt},
    };
    for (const auto& row : rows) {
        MentionState state{row.highlightedBefore, std::nullopt};
        EXPECT_EQ(state.handle(row.key, row.query, row.count), row.consumed) << row.name;
        EXPECT_EQ(state.highlighted, row.highlightedAfter) << row.name;
        EXPECT_EQ(state.dismissedAt, row.dismissedAt) << row.name;
    }
}

TEST(MentionState, TaskQueriesFollowTheSameRules)
{
    MentionState state;
    const std::optional<TaskRefQuery> query = TaskRefQuery{{5, 3}, QStringLiteral("NE")};
    EXPECT_TRUE(state.handle(MentionKey::up, query, 6));
    EXPECT_EQ(state.highlighted, 5);
    EXPECT_TRUE(state.handle(MentionKey::close, query, 6));
    EXPECT_EQ(state.dismissedAt, 5);
    EXPECT_FALSE(state.handle(MentionKey::up, std::optional<TaskRefQuery>(), 6));
}

TEST(MentionState, TheRowShownStaysWithinTheRows)
{
    EXPECT_EQ((MentionState{5, std::nullopt}).row(3), 2);
    EXPECT_EQ((MentionState{1, std::nullopt}).row(3), 1);
}

TEST(MentionState, DemoWordsNameTheKeys)
{
    EXPECT_EQ(mentionKeyNamed(QStringLiteral("up")), MentionKey::up);
    EXPECT_EQ(mentionKeyNamed(QStringLiteral("close")), MentionKey::close);
    EXPECT_EQ(mentionKeyNamed(QStringLiteral("left")), std::nullopt);
}

}  // namespace
