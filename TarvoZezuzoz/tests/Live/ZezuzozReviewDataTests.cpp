#include <TarvoZezuzoz/tests/Live/LiveFixture.h>

#include <TarvoKit/Wire/ClientMessageTasks.h>

namespace fake = tarvo::fake;

namespace {

std::string diffOf(const std::string& path)
{
    return "diff --git a/" + path + " b/" + path + "\n--- a/" + path + "\n+++ b/" + path +
           "\n@@ -1,2 +1,2 @@\n keep\n-old\n+new\n";
}

std::vector<std::string> pathsOf(const std::vector<DiffFile>& files)
{
    std::vector<std::string> paths;
    for (const auto& file : files)
        paths.push_back(file.path());
    return paths;
}

constexpr const char* threadsJSON =
    R"([{"id":"t1","path":"a.txt","line":3,"side":"new","resolved":false,"outdated":false,"comments":[{"author":"ada","body":"Why?","at":1}]}])";

class ZezuzozReviewDataTest : public LiveFixture {
protected:
    // Runs a load and waits until the fake answered it and its answer went through the client.
    void settle(const std::function<void()>& load)
    {
        const int before = link.answered();
        load();
        ASSERT_TRUE(waitUntil([&] { return link.answered() == before + 1; }));
        ASSERT_TRUE(executorDrained());
    }
    // Waits until a diff parsed away from the GUI thread has been stored.
    template <class Signal>
    void settleParsed(const std::function<void()>& load, Signal signal)
    {
        bool stored = false;
        const auto connection = QObject::connect(&review, signal, &review, [&stored] { stored = true; });
        load();
        EXPECT_TRUE(waitUntil([&stored] { return stored; }));
        QObject::disconnect(connection);
    }
};

TEST_F(ZezuzozReviewDataTest, ACommitsDiffIsFetchedOnceWhateverTheKey)
{
    factory.route("GET", "/api/tasks/T-1/diff", fake::Reply::text(200, diffOf("c.txt")));
    settleParsed([&] { review.loadCommitDiff("T-1", "abc"); }, &ZezuzozReviewData::commitDiffsChanged);
    ASSERT_TRUE(review.commitDiffs().contains("T-1@abc"));
    EXPECT_EQ(pathsOf(*review.commitDiffs().at("T-1@abc")), std::vector<std::string>{"c.txt"});
    review.loadCommitDiff("T-1", "abc");
    EXPECT_EQ(requestCount(factory, "GET", "/api/tasks/T-1/diff"), 1);
    EXPECT_EQ(factory.requests().back().query("commit"), "abc");
}

TEST_F(ZezuzozReviewDataTest, ACommitsDiffOnItsWayIsNotAskedForTwice)
{
    factory.route("GET", "/api/tasks/T-1/diff", fake::Reply::text(200, diffOf("c.txt")));
    settleParsed(
        [&] {
            review.loadCommitDiff("T-1", "abc");
            review.loadCommitDiff("T-1", "abc");
        },
        &ZezuzozReviewData::commitDiffsChanged);
    EXPECT_EQ(requestCount(factory, "GET", "/api/tasks/T-1/diff"), 1);
}

TEST_F(ZezuzozReviewDataTest, AFailedCommitsDiffIsMarkedFailedUntilAskedForAgain)
{
    for (const auto& refusal : {fake::Reply::empty(204), fake::Reply::text(500, "down")}) {
        factory.pushReply("GET", "/api/tasks/T-1/diff", refusal);
        settle([&] { review.loadCommitDiff("T-1", "abc"); });
        EXPECT_TRUE(review.failedCommitDiffs().contains("T-1@abc"));
        EXPECT_FALSE(review.commitDiffs().contains("T-1@abc"));
    }
    factory.pushReply("GET", "/api/tasks/T-1/diff", fake::Reply::text(200, diffOf("c.txt")));
    settleParsed([&] { review.loadCommitDiff("T-1", "abc"); }, &ZezuzozReviewData::commitDiffsChanged);
    EXPECT_FALSE(review.failedCommitDiffs().contains("T-1@abc")) << "asking again clears the mark at once";
    ASSERT_TRUE(waitUntil([&] { return review.commitDiffs().contains("T-1@abc"); }));
    EXPECT_EQ(pathsOf(*review.commitDiffs().at("T-1@abc")), std::vector<std::string>{"c.txt"});
}

TEST_F(ZezuzozReviewDataTest, InvalidTextInADiffBecomesReplacementCharacters)
{
    factory.route("GET", "/api/tasks/T-1/diff", fake::Reply::text(200, diffOf("caf\xe9.txt")));
    settleParsed([&] { review.loadCommitDiff("T-1", "abc"); }, &ZezuzozReviewData::commitDiffsChanged);
    EXPECT_EQ(pathsOf(*review.commitDiffs().at("T-1@abc")), std::vector<std::string>{"caf\xef\xbf\xbd.txt"});
}

TEST_F(ZezuzozReviewDataTest, ThreadsStoreListsNotNullAndRefetchOnlyForANewKeyOrWhenForced)
{
    factory.pushReply("GET", "/api/tasks/T-1/threads", fake::Reply::json(200, "null"));
    settle([&] { review.loadThreads("T-1", "k1", false); });
    EXPECT_FALSE(review.threads().contains("T-1"));

    factory.pushReply("GET", "/api/tasks/T-1/threads", fake::Reply::json(200, "[]"));
    settle([&] { review.loadThreads("T-1", "k1", false); });
    ASSERT_TRUE(review.threads().contains("T-1"));
    EXPECT_TRUE(review.threads().at("T-1").value.empty());
    review.loadThreads("T-1", "k1", false);
    EXPECT_EQ(requestCount(factory, "GET", "/api/tasks/T-1/threads"), 2) << "a null answer stored nothing to keep";

    factory.pushReply("GET", "/api/tasks/T-1/threads", fake::Reply::json(200, threadsJSON));
    settle([&] { review.loadThreads("T-1", "k1", true); });
    ASSERT_EQ(review.threads().at("T-1").value.size(), 1u);
    EXPECT_EQ(review.threads().at("T-1").value[0].id, "t1");
    EXPECT_EQ(review.threads().at("T-1").key, "k1");

    factory.pushReply("GET", "/api/tasks/T-1/threads", fake::Reply::text(500, "broken"));
    settle([&] { review.loadThreads("T-1", "k2", false); });
    EXPECT_EQ(review.threads().at("T-1").key, "k1");
    EXPECT_TRUE(link.notices.empty());
}

TEST_F(ZezuzozReviewDataTest, CheckLogsGoFromLoadingToLoadedOrFailedAndForgottenOnesIgnoreLateAnswers)
{
    const CheckLogRequest build{"T-1", "build"};
    const CheckLogRequest lint{"T-1", "lint"};
    review.loadCheckLog(build);
    review.loadCheckLog(lint);
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent[0], Wire::ClientMessage(Wire::ClientMessageTaskCheckLog{"T-1", "build"}));
    EXPECT_EQ(review.checkLogs().at("T-1/build"), CheckLogLoad(CheckLogLoading{}));

    review.applyCheckLog({.id = "T-1", .check = "build", .url = "https://ci.example.com/run/1", .text = "ok", .truncated = true});
    EXPECT_EQ(review.checkLogs().at("T-1/build"),
              CheckLogLoad(CheckLog{"ok", true, std::nullopt, "https://ci.example.com/run/1"}));
    EXPECT_TRUE(review.applyError({"No log for lint.", "checkLog:T-1/lint"}));
    EXPECT_EQ(review.checkLogs().at("T-1/lint"), CheckLogLoad(CheckLogFailed{"No log for lint."}));
    EXPECT_FALSE(review.applyError({"Something else broke.", "task.get:T-1"}));
    EXPECT_FALSE(review.applyError({"Something else broke.", std::nullopt}));

    // An answer for a loaded entry does not replace it; a forgotten entry stays forgotten.
    review.applyCheckLog({.id = "T-1", .check = "build", .text = "again"});
    EXPECT_EQ(std::get<CheckLog>(review.checkLogs().at("T-1/build")).text, "ok");
    review.loadCheckLog(build);
    review.forgetCheckLog(build);
    review.applyCheckLog({.id = "T-1", .check = "build", .text = "late"});
    EXPECT_FALSE(review.checkLogs().contains("T-1/build"));
}

TEST_F(ZezuzozReviewDataTest, ACheckLogPageOpensOnlyOverHttpOrHttps)
{
    const std::vector<std::pair<std::string, bool>> rows = {
        {"https://ci.example.com/run/1", true},
        {"http://ci.example.com/run/1", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ci.example.com/run/1", false},
        {"https://", false},
    };
    for (const auto& [url, opens] : rows) {
        review.loadCheckLog({"T-1", "build"});
        review.applyCheckLog({.id = "T-1", .check = "build", .url = url, .text = "log"});
        EXPECT_EQ(review.checkLogPage({"T-1", "build"}).has_value(), opens) << url;
    }
}

TEST_F(ZezuzozReviewDataTest, GoalTimeReadsTheListAndGivesNothingOnFailure)
{
    factory.pushReply("GET", "/api/usage/goals",
                      fake::Reply::json(200, R"([{"goal":"g1","name":"Launch","ms":1500,"tasks":[{"id":"T-1","ms":1500}]}])"));
    const auto times = awaitResult<std::vector<ZezuzozGoalTime>>([&](auto done) { review.goalTime(done); });
    ASSERT_TRUE(times);
    ASSERT_EQ(times->size(), 1u);
    EXPECT_EQ((*times)[0].name, "Launch");
    ASSERT_EQ((*times)[0].tasks.size(), 1u);
    EXPECT_EQ((*times)[0].tasks[0].ms, 1500);

    for (const auto& reply : {fake::Reply::json(200, "null"), fake::Reply::text(500, "broken")}) {
        factory.pushReply("GET", "/api/usage/goals", reply);
        const auto none = awaitResult<std::vector<ZezuzozGoalTime>>([&](auto done) { review.goalTime(done); });
        ASSERT_TRUE(none);
        EXPECT_TRUE(none->empty());
    }
}

TEST_F(ZezuzozReviewDataTest, ResetLeavesNothingOfTheFactoryBehind)
{
    factory.route("GET", "/api/tasks/T-1/diff", fake::Reply::text(200, diffOf("a.txt")));
    factory.route("GET", "/api/tasks/T-1/threads", fake::Reply::json(200, threadsJSON));
    settleParsed([&] { review.loadCommitDiff("T-1", "abc"); }, &ZezuzozReviewData::commitDiffsChanged);
    factory.pushReply("GET", "/api/tasks/T-1/diff", fake::Reply::text(500, "down"));
    settle([&] { review.loadCommitDiff("T-1", "def"); });
    settle([&] { review.loadThreads("T-1", "k", false); });
    review.loadCheckLog({"T-1", "build"});

    review.reset();
    EXPECT_TRUE(review.commitDiffs().empty());
    EXPECT_TRUE(review.failedCommitDiffs().empty());
    EXPECT_TRUE(review.threads().empty());
    EXPECT_TRUE(review.checkLogs().empty());

    // The next factory's task of the same id is fetched afresh.
    review.loadThreads("T-1", "k", false);
    EXPECT_TRUE(waitUntil([this] { return requestCount(factory, "GET", "/api/tasks/T-1/threads") == 2; }));
}

TEST_F(ZezuzozReviewDataTest, ALoadAnsweredAfterASwitchStoresNothing)
{
    factory.route("GET", "/api/tasks/T-1/threads", fake::Reply::json(200, threadsJSON));
    factory.route("GET", "/api/tasks/T-1/diff", fake::Reply::text(200, diffOf("a.txt")));
    review.loadThreads("T-1", "k", false);
    review.loadCommitDiff("T-1", "abc");
    link.nextGeneration();
    ASSERT_TRUE(waitUntil([this] { return link.answered() == 2; }));
    ASSERT_TRUE(executorDrained());
    EXPECT_TRUE(review.threads().empty());
    EXPECT_TRUE(review.commitDiffs().empty());
}

}  // namespace
