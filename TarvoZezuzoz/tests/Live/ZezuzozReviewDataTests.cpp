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

constexpr const char* commitsJSON =
    R"([{"sha":"abc1234567","subject":"Fix","author":"ada","at":1700000000000,"added":3,"removed":1,)"
    R"("files":[{"path":"a","added":3,"removed":1},{"path":"b","added":0,"removed":0}],"patch":"","truncated":false}])";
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

TEST_F(ZezuzozReviewDataTest, ATaskDiffIsFetchedOncePerKeyAndKeptWhenARefetchFails)
{
    factory.pushReply("GET", "/api/tasks/T-1/diff", fake::Reply::text(200, diffOf("a.txt")));
    settleParsed([&] { review.loadDiff("T-1", "k1", std::nullopt); }, &ZezuzozReviewData::diffsChanged);
    ASSERT_TRUE(review.diffs().contains("T-1"));
    EXPECT_EQ(review.diffs().at("T-1").key, "k1");
    EXPECT_EQ(pathsOf(review.diffs().at("T-1").value), std::vector<std::string>{"a.txt"});

    review.loadDiff("T-1", "k1", std::nullopt);
    EXPECT_EQ(requestCount(factory, "GET", "/api/tasks/T-1/diff"), 1);

    for (const auto& refusal : {fake::Reply::empty(204), fake::Reply::text(404, "gone")}) {
        factory.pushReply("GET", "/api/tasks/T-1/diff", refusal);
        settle([&] { review.loadDiff("T-1", "k2", std::nullopt); });
        EXPECT_EQ(review.diffs().at("T-1").key, "k1");
    }

    factory.pushReply("GET", "/api/tasks/T-1/diff", fake::Reply::text(200, diffOf("b.txt")));
    settleParsed([&] { review.loadDiff("T-1", "k2", std::nullopt); }, &ZezuzozReviewData::diffsChanged);
    EXPECT_EQ(review.diffs().at("T-1").key, "k2");
    EXPECT_EQ(pathsOf(review.diffs().at("T-1").value), std::vector<std::string>{"b.txt"});
}

TEST_F(ZezuzozReviewDataTest, ACommitsDiffIsFetchedOnceWhateverTheKey)
{
    factory.route("GET", "/api/tasks/T-1/diff", fake::Reply::text(200, diffOf("c.txt")));
    settleParsed([&] { review.loadDiff("T-1", "k1", "abc"); }, &ZezuzozReviewData::commitDiffsChanged);
    ASSERT_TRUE(review.commitDiffs().contains("T-1@abc"));
    EXPECT_EQ(pathsOf(review.commitDiffs().at("T-1@abc")), std::vector<std::string>{"c.txt"});
    review.loadDiff("T-1", "other key", "abc");
    EXPECT_EQ(requestCount(factory, "GET", "/api/tasks/T-1/diff"), 1);
    EXPECT_TRUE(review.diffs().empty());
}

TEST_F(ZezuzozReviewDataTest, InvalidTextInADiffBecomesReplacementCharacters)
{
    factory.route("GET", "/api/tasks/T-1/diff", fake::Reply::text(200, diffOf("caf\xe9.txt")));
    settleParsed([&] { review.loadDiff("T-1", "k", std::nullopt); }, &ZezuzozReviewData::diffsChanged);
    EXPECT_EQ(pathsOf(review.diffs().at("T-1").value), std::vector<std::string>{"caf\xef\xbf\xbd.txt"});
}

TEST_F(ZezuzozReviewDataTest, CommitsAndThreadsStoreListsNotNullAndRefetchOnlyForANewKeyOrWhenForced)
{
    factory.pushReply("GET", "/api/tasks/T-1/commits", fake::Reply::json(200, "null"));
    settle([&] { review.loadCommits("T-1", "k1"); });
    EXPECT_FALSE(review.commits().contains("T-1"));

    factory.pushReply("GET", "/api/tasks/T-1/commits", fake::Reply::json(200, commitsJSON));
    settle([&] { review.loadCommits("T-1", "k1"); });
    ASSERT_TRUE(review.commits().contains("T-1"));
    const auto& commits = review.commits().at("T-1").value;
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_EQ(commits[0].sha, "abc1234567");
    EXPECT_EQ(commits[0].fileCount, 2);
    review.loadCommits("T-1", "k1");
    EXPECT_EQ(requestCount(factory, "GET", "/api/tasks/T-1/commits"), 2);

    factory.pushReply("GET", "/api/tasks/T-1/threads", fake::Reply::json(200, "[]"));
    settle([&] { review.loadThreads("T-1", "k1", false); });
    ASSERT_TRUE(review.threads().contains("T-1"));
    EXPECT_TRUE(review.threads().at("T-1").value.empty());
    review.loadThreads("T-1", "k1", false);
    EXPECT_EQ(requestCount(factory, "GET", "/api/tasks/T-1/threads"), 1);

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
    factory.route("GET", "/api/tasks/T-1/commits", fake::Reply::json(200, commitsJSON));
    factory.route("GET", "/api/tasks/T-1/threads", fake::Reply::json(200, threadsJSON));
    settleParsed([&] { review.loadDiff("T-1", "k", std::nullopt); }, &ZezuzozReviewData::diffsChanged);
    settleParsed([&] { review.loadDiff("T-1", "k", "abc"); }, &ZezuzozReviewData::commitDiffsChanged);
    settle([&] { review.loadCommits("T-1", "k"); });
    settle([&] { review.loadThreads("T-1", "k", false); });
    review.loadCheckLog({"T-1", "build"});

    review.reset();
    EXPECT_TRUE(review.diffs().empty());
    EXPECT_TRUE(review.commitDiffs().empty());
    EXPECT_TRUE(review.commits().empty());
    EXPECT_TRUE(review.threads().empty());
    EXPECT_TRUE(review.checkLogs().empty());

    // The next factory's task of the same id is fetched afresh.
    review.loadCommits("T-1", "k");
    EXPECT_TRUE(waitUntil([this] { return requestCount(factory, "GET", "/api/tasks/T-1/commits") == 2; }));
}

TEST_F(ZezuzozReviewDataTest, ALoadAnsweredAfterASwitchStoresNothing)
{
    factory.route("GET", "/api/tasks/T-1/commits", fake::Reply::json(200, commitsJSON));
    factory.route("GET", "/api/tasks/T-1/diff", fake::Reply::text(200, diffOf("a.txt")));
    review.loadCommits("T-1", "k");
    review.loadDiff("T-1", "k", std::nullopt);
    link.nextGeneration();
    ASSERT_TRUE(waitUntil([this] { return link.answered() == 2; }));
    ASSERT_TRUE(executorDrained());
    EXPECT_TRUE(review.commits().empty());
    EXPECT_TRUE(review.diffs().empty());
}

}  // namespace
