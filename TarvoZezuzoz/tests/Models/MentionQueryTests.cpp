#include <TarvoZezuzoz/tests/Models/TextQueryPrinting.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace mention_query_tests {

Agent person(std::string name, std::optional<std::string> github, bool isHuman = true)
{
    Agent agent;
    agent.name = std::move(name);
    agent.github = std::move(github);
    agent.isHuman = isHuman;
    return agent;
}

std::vector<std::string> logins(const std::vector<Agent>& people)
{
    std::vector<std::string> result;
    for (const auto& agent : people)
        result.push_back(agent.github.value_or("-") + "/" + agent.name);
    return result;
}

struct FindRow {
    const char* name;
    QString text;
    qsizetype cursor;
    std::optional<qsizetype> dismissedAt;
    std::optional<MentionQuery> expected;
};

class MentionFind : public ::testing::TestWithParam<FindRow> {};

TEST_P(MentionFind, FindsTheQueryEndingAtTheCursor)
{
    const auto& row = GetParam();
    EXPECT_EQ(MentionQuery::find(row.text, row.cursor, row.dismissedAt), row.expected);
}

const QString fortyLetters = QString(40, u'k');
// "😀" is two UTF-16 code units; offsets count both.
const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");

INSTANTIATE_TEST_SUITE_P(Rows, MentionFind,
    ::testing::Values(FindRow{"AfterSpace", "Hi @ki", 6, {}, MentionQuery{{3, 3}, "ki"}},
        FindRow{"AfterWordCharacter", "mail x@ki", 9, {}, std::nullopt},
        FindRow{"AfterDot", ".@ki", 4, {}, std::nullopt}, FindRow{"AfterSlash", "/@ki", 4, {}, std::nullopt},
        FindRow{"AfterDash", "-@ki", 4, {}, std::nullopt}, FindRow{"AfterAt", "@@ki", 4, {}, std::nullopt},
        FindRow{"AfterParenthesis", "(@ki", 4, {}, MentionQuery{{1, 3}, "ki"}},
        FindRow{"AfterUnicodeLetter", QString::fromUtf8("caf\xC3\xA9@ki"), 7, {}, std::nullopt},
        FindRow{"AfterUnderscore", "a_@ki", 5, {}, std::nullopt},
        FindRow{"AloneAtStart", "@", 1, {}, MentionQuery{{0, 1}, ""}},
        FindRow{"ThirtyNineLetters", "@" + QString(39, u'k'), 40, {}, MentionQuery{{0, 40}, QString(39, u'k')}},
        FindRow{"FortyLetters", "@" + fortyLetters, 41, {}, std::nullopt},
        FindRow{"SpaceTyped", "@ki d", 5, {}, std::nullopt},
        FindRow{"UnderscoreTyped", "@ki_", 4, {}, std::nullopt},
        FindRow{"CursorInsideWord", "@kiro", 3, {}, MentionQuery{{0, 3}, "ki"}},
        FindRow{"CursorBeyondText", "@ki", 4, {}, std::nullopt},
        FindRow{"NegativeCursor", "@ki", -1, {}, std::nullopt},
        FindRow{"DismissedHere", "Hi @ki", 6, 3, std::nullopt},
        FindRow{"DismissedElsewhere", "@a @ki", 6, 0, MentionQuery{{3, 3}, "ki"}},
        FindRow{"AfterEmoji", emoji + "@ki", 5, {}, MentionQuery{{2, 3}, "ki"}},
        FindRow{"AfterEmojiAndSpace", emoji + " @k", 5, {}, MentionQuery{{3, 2}, "k"}},
        FindRow{"CursorInsideSurrogatePair", emoji + emoji, 3, {}, std::nullopt},
        FindRow{"AfterLineBreak", "x\n@ki", 5, {}, MentionQuery{{2, 3}, "ki"}},
        FindRow{"CursorAfterFinalLineBreak", "@ki\n", 4, {}, std::nullopt}),
    [](const auto& info) { return info.param.name; });

struct ScoreRow {
    const char* name;
    Agent person;
    std::optional<int> score;
};

class MentionScore : public ::testing::TestWithParam<ScoreRow> {};

TEST_P(MentionScore, ScoresByLoginThenNameWords)
{
    EXPECT_EQ(MentionQuery::score(GetParam().person, "ki"), GetParam().score);
}

INSTANTIATE_TEST_SUITE_P(Rows, MentionScore,
    ::testing::Values(ScoreRow{"LoginPrefix", person("Kiro", "kiro"), 0},
        ScoreRow{"LoginPrefixAnyCase", person("Kiro", "KiRo"), 0},
        ScoreRow{"NameWordPrefix", person("Lu Kindle", "pq"), 1},
        ScoreRow{"NameWordAfterDoubleSpace", person("Lu  Kindle", "pq"), 1},
        ScoreRow{"LoginContains", person("Nils", "niki"), 2}, ScoreRow{"NameContains", person("Loki", "lo"), 2},
        ScoreRow{"NoMatch", person("Ann", "ann"), std::nullopt},
        ScoreRow{"Agent", person("Kite", "kite", false), std::nullopt},
        ScoreRow{"NoLogin", person("Kim", std::nullopt), std::nullopt}),
    [](const auto& info) { return info.param.name; });

TEST(MentionMatches, RanksByScoreThenLoginInScalarOrderKeepingInputOrder)
{
    const std::vector<Agent> people{person("Nils", "niki"), person("Lu Kindle", "pq"), person("Kiro", "kiro"),
        person("Agent Ki", "kibot", false), person("Kim", std::nullopt), person("Loki", "lo"),
        person("Kip One", "kip"), person("Kip Two", "kip")};
    EXPECT_EQ(logins(MentionQuery::matches(people, "KI", 6)),
        (std::vector<std::string>{"kip/Kip One", "kip/Kip Two", "kiro/Kiro", "pq/Lu Kindle", "lo/Loki", "niki/Nils"}));
    EXPECT_EQ(logins(MentionQuery::matches(people, "ki", 2)), (std::vector<std::string>{"kip/Kip One", "kip/Kip Two"}));
    EXPECT_TRUE(MentionQuery::matches(people, "ki", 0).empty());
    EXPECT_TRUE(MentionQuery::matches({}, "ki", 6).empty());
}

TEST(MentionMatches, EmptyQueryListsLoginsCaseSensitively)
{
    const std::vector<Agent> people{person("Amy", "amy"), person("Zed", "Zed"), person("Bo", "bo")};
    EXPECT_EQ(logins(MentionQuery::matches(people, "", 6)),
        (std::vector<std::string>{"Zed/Zed", "amy/Amy", "bo/Bo"}));
}

TEST(MentionMatches, ComposedAndDecomposedLoginsSortAlike)
{
    // "é" typed as one code point or as "e" and a combining accent is the same login.
    const std::vector<Agent> people{person("One", QString::fromUtf8("e\xCC\x81z").toStdString()),
        person("Two", QString::fromUtf8("\xC3\xA9" "a").toStdString())};
    const auto found = MentionQuery::matches(people, "", 6);
    ASSERT_EQ(found.size(), 2U);
    EXPECT_EQ(found[0].name, "Two");
}

struct InsertRow {
    const char* name;
    QString text;
    qsizetype cursor;
    Agent person;
    TextInsertion expected;
};

class MentionInserting : public ::testing::TestWithParam<InsertRow> {};

TEST_P(MentionInserting, ReplacesTheQueryAndPlacesTheCursorAfterTheSpace)
{
    const auto& row = GetParam();
    const auto query = MentionQuery::find(row.text, row.cursor);
    ASSERT_TRUE(query);
    EXPECT_EQ(query->inserting(row.person, row.text), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, MentionInserting,
    ::testing::Values(InsertRow{"Login", "Hi @ki", 6, person("Kiro", "kiro"), {"Hi @kiro ", 9}},
        InsertRow{"DisplayNameWithoutLogin", "Hi @ki", 6, person("Kim Lee", std::nullopt), {"Hi @Kim Lee ", 12}},
        InsertRow{"TextAfterCursorKept", "Hi @kiro there", 6, person("Kiro", "kiro"), {"Hi @kiro ro there", 9}},
        InsertRow{"AfterEmoji", emoji + "@k", 4, person("Kiro", "kiro"), {emoji + "@kiro ", 8}}),
    [](const auto& info) { return info.param.name; });

TEST(MentionStaleQuery, AStaleQueryLeavesTheTextAlone)
{
    const MentionQuery stale{{4, 3}, "ki"};
    EXPECT_EQ(stale.inserting(person("Kiro", "kiro"), "Hi"), (TextInsertion{"Hi", 2}));
}

} // namespace mention_query_tests
