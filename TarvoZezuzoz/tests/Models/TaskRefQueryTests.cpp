#include <TarvoZezuzoz/tests/Models/TextQueryPrinting.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace task_ref_query_tests {

ZezuzozTask task(std::string id, std::string title = {})
{
    ZezuzozTask made;
    made.id = std::move(id);
    made.title = std::move(title);
    return made;
}

std::vector<std::string> ids(const std::vector<ZezuzozTask>& tasks)
{
    std::vector<std::string> result;
    for (const auto& one : tasks)
        result.push_back(one.id);
    return result;
}

struct FindRow {
    const char* name;
    QString text;
    qsizetype cursor;
    std::optional<qsizetype> dismissedAt;
    std::optional<TaskRefQuery> expected;
};

class TaskRefFind : public ::testing::TestWithParam<FindRow> {};

TEST_P(TaskRefFind, FindsTheQueryEndingAtTheCursor)
{
    const auto& row = GetParam();
    EXPECT_EQ(TaskRefQuery::find(row.text, row.cursor, row.dismissedAt), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, TaskRefFind,
    ::testing::Values(FindRow{"AfterSpace", "See #we", 7, {}, TaskRefQuery{{4, 3}, "we"}},
        FindRow{"HtmlEntity", "&#12", 4, {}, std::nullopt}, FindRow{"AfterLetter", "a#b", 3, {}, std::nullopt},
        FindRow{"AfterHash", "##b", 3, {}, std::nullopt}, FindRow{"AfterDot", ".#b", 3, {}, std::nullopt},
        FindRow{"AtLineStart", "x\n#", 3, {}, TaskRefQuery{{2, 1}, ""}},
        FindRow{"AtTextStart", "#", 1, {}, TaskRefQuery{{0, 1}, ""}},
        FindRow{"SpaceTyped", "# ", 2, {}, std::nullopt},
        FindRow{"IdWithDash", "(#WEB-1", 7, {}, TaskRefQuery{{1, 6}, "WEB-1"}},
        FindRow{"Dismissed", "#WEB", 4, 0, std::nullopt},
        FindRow{"CursorBeyondText", "#WEB", 5, {}, std::nullopt}),
    [](const auto& info) { return info.param.name; });

struct ScoreRow {
    const char* name;
    ZezuzozTask task;
    QString query;
    std::optional<int> score;
};

class TaskRefScore : public ::testing::TestWithParam<ScoreRow> {};

TEST_P(TaskRefScore, ScoresByIdThenTitle)
{
    EXPECT_EQ(TaskRefQuery::score(GetParam().task, GetParam().query), GetParam().score);
}

INSTANTIATE_TEST_SUITE_P(Rows, TaskRefScore,
    ::testing::Values(ScoreRow{"SameId", task("WEB-1"), "web-1", 0},
        ScoreRow{"IdPrefix", task("WEB-120"), "web-1", 1},
        ScoreRow{"TitleWordPrefix", task("API-7", "Fix the web_hook"), "web_h", 2},
        ScoreRow{"TitleSplitsAtDash", task("API-7", "Fix web-1 crash"), "web-1", 3},
        ScoreRow{"TitleWordAfterEmoji", task("API-9", QString::fromUtf8("\xF0\x9F\x98\x80retry").toStdString()),
            "ret", 2},
        ScoreRow{"IdContains", task("API-17"), "i-1", 3},
        ScoreRow{"NoMatch", task("API-8", "Webhook retries"), "web-1", std::nullopt},
        ScoreRow{"EmptyQueryAnyId", task("OPS-4", "Anything"), "", 1}),
    [](const auto& info) { return info.param.name; });

struct NumberRow {
    const char* name;
    QString id;
    std::int64_t number;
};

class TaskNumber : public ::testing::TestWithParam<NumberRow> {};

TEST_P(TaskNumber, ReadsTheLastPiece)
{
    EXPECT_EQ(TaskRefQuery::taskNumber(GetParam().id), GetParam().number);
}

INSTANTIATE_TEST_SUITE_P(Rows, TaskNumber,
    ::testing::Values(NumberRow{"Plain", "WEB-12", 12}, NumberRow{"TrailingDash", "WEB-", 0},
        NumberRow{"NoDash", "WEB", 0}, NumberRow{"BareNumber", "42", 42}, NumberRow{"Empty", "", 0},
        NumberRow{"TooLarge", "WEB-99999999999999999999", 0}),
    [](const auto& info) { return info.param.name; });

TEST(TaskRefMatches, RanksByScoreThenNumberThenId)
{
    const std::vector<ZezuzozTask> tasks{task("API-8", "Webhook retries"), task("WEB-12"), task("API-7", "Fix web-1 crash"),
        task("WEB-120"), task("WEB-1")};
    EXPECT_EQ(ids(TaskRefQuery::matches(tasks, "web-1", 6)),
        (std::vector<std::string>{"WEB-1", "WEB-120", "WEB-12", "API-7"}));
    EXPECT_EQ(ids(TaskRefQuery::matches(tasks, "web-1", 1)), (std::vector<std::string>{"WEB-1"}));
}

TEST(TaskRefMatches, EmptyQueryGivesTheHighestNumbersWithEqualNumbersInIdOrder)
{
    const std::vector<ZezuzozTask> tasks{task("WEB-7"), task("API-3"), task("API-7"), task("WEB-9"), task("OPS-1"),
        task("OPS-2"), task("OPS-10")};
    EXPECT_EQ(ids(TaskRefQuery::matches(tasks, "", 6)),
        (std::vector<std::string>{"OPS-10", "WEB-9", "API-7", "WEB-7", "API-3", "OPS-2"}));
}

struct InsertRow {
    const char* name;
    QString text;
    qsizetype cursor;
    TextInsertion expected;
};

class TaskRefInserting : public ::testing::TestWithParam<InsertRow> {};

TEST_P(TaskRefInserting, WritesTheBareId)
{
    const auto& row = GetParam();
    const auto query = TaskRefQuery::find(row.text, row.cursor);
    ASSERT_TRUE(query);
    EXPECT_EQ(query->inserting(task("WEB-12"), row.text), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, TaskRefInserting,
    ::testing::Values(InsertRow{"AtEnd", "See #we", 7, {"See WEB-12 ", 11}},
        InsertRow{"BeforeMoreText", "See #we.", 7, {"See WEB-12 .", 11}}),
    [](const auto& info) { return info.param.name; });

struct ReferencesRow {
    const char* name;
    QString text;
    QSet<QString> known;
    std::vector<TaskReference> expected;
};

class TaskReferences : public ::testing::TestWithParam<ReferencesRow> {};

TEST_P(TaskReferences, FindsKnownIdsInTextOrder)
{
    const auto& row = GetParam();
    EXPECT_EQ(TaskRefQuery::references(row.text, row.known), row.expected);
}

const QSet<QString> webAndApi{"WEB-12", "API-3"};

INSTANTIATE_TEST_SUITE_P(Rows, TaskReferences,
    ::testing::Values(ReferencesRow{"BothKnown", "Fixed in WEB-12 and #API-3.", webAndApi,
                          {{{9, 6}, "WEB-12"}, {{20, 6}, "API-3"}}},
        ReferencesRow{"OneKnown", "Fixed in WEB-12 and #API-3.", {"WEB-12"}, {{{9, 6}, "WEB-12"}}},
        ReferencesRow{"NoneKnown", "Fixed in WEB-12 and #API-3.", {}, {}},
        ReferencesRow{"FollowedByLetter", "WEB-12x", webAndApi, {}},
        ReferencesRow{"LowerCase", "web-12", {"web-12"}, {}},
        ReferencesRow{"AfterDash", "a-WEB-12", webAndApi, {}},
        ReferencesRow{"FollowedByDash", "WEB-12-3", webAndApi, {}},
        ReferencesRow{"AfterUnicodeLetter", QString::fromUtf8("\xC3\xA9WEB-12"), webAndApi, {}},
        ReferencesRow{"InParentheses", "(WEB-12)", webAndApi, {{{1, 6}, "WEB-12"}}},
        ReferencesRow{"AfterEmoji", QString::fromUtf8("\xF0\x9F\x98\x80 #API-3"), webAndApi, {{{3, 6}, "API-3"}}}),
    [](const auto& info) { return info.param.name; });

TEST(TaskReference, AtAnOffsetInsideTheMatchOnly)
{
    const QString text = "Fixed in #API-3.";
    EXPECT_EQ(TaskRefQuery::reference(9, text, webAndApi), (TaskReference{{9, 6}, "API-3"}));
    EXPECT_EQ(TaskRefQuery::reference(14, text, webAndApi), (TaskReference{{9, 6}, "API-3"}));
    EXPECT_EQ(TaskRefQuery::reference(15, text, webAndApi), std::nullopt);
    EXPECT_EQ(TaskRefQuery::reference(8, text, webAndApi), std::nullopt);
}

struct LinkRow {
    const char* name;
    QString link;
    std::optional<QString> id;
};

class TaskLinkId : public ::testing::TestWithParam<LinkRow> {};

TEST_P(TaskLinkId, ReadsTheIdOfTaskLinksOnly)
{
    EXPECT_EQ(TaskRefQuery::id(GetParam().link), GetParam().id);
}

INSTANTIATE_TEST_SUITE_P(Rows, TaskLinkId,
    ::testing::Values(LinkRow{"TaskLink", "tarvo-task://WEB-12", "WEB-12"},
        LinkRow{"SchemeInCapitals", "TARVO-TASK://WEB-12", "WEB-12"},
        LinkRow{"NothingAfterScheme", "tarvo-task://", std::nullopt},
        LinkRow{"OtherScheme", "https://WEB-12", std::nullopt}, LinkRow{"NoScheme", "WEB-12", std::nullopt}),
    [](const auto& info) { return info.param.name; });

TEST(TaskLinkRoundTrip, RoundTripsTheLinkItMakes)
{
    EXPECT_EQ(TaskRefQuery::link("WEB-12"), "tarvo-task://WEB-12");
    EXPECT_EQ(TaskRefQuery::id(TaskRefQuery::link("WEB-12")), "WEB-12");
}

} // namespace task_ref_query_tests
