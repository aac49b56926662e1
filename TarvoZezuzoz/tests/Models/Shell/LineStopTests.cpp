// The words of lifting merge holds.

#include <TarvoZezuzoz/Models/Shell/LineStop.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

Wire::MergeHold hold(std::string repo, std::string by, std::string reason)
{
    return Wire::MergeHold{std::move(repo), std::move(reason), std::move(by), 0};
}

TEST(LineStop, TitleAndButtonFollowTheNumberOfHolds)
{
    struct Row {
        std::vector<std::string> repos;
        std::string title;
        std::string button;
    };
    const std::vector<Row> rows{{{}, "Restart the line?", "Lift hold"},
                                {{"acme/api"}, "Lift the hold on acme/api?", "Lift hold"},
                                {{"acme/api", "acme/web"}, "Restart the line?", "Lift all 2 holds"}};
    for (const Row& row : rows) {
        EXPECT_EQ(LineStop::liftTitle(row.repos), row.title);
        EXPECT_EQ(LineStop::liftButton(row.repos.size()), row.button);
    }
}

TEST(LineStop, MessageSaysWhoHeldTheLineAndWhy)
{
    EXPECT_EQ(LineStop::liftMessage({hold("acme/api", "ana", "flaky deploys")}),
              "Merges into acme/api go again; the tasks waiting merge on their own. Held by ana: flaky deploys.");
    EXPECT_EQ(LineStop::liftMessage({hold("acme/api", "ana", "flaky deploys"), hold("acme/web", "bo", "release freeze")}),
              "Merges into acme/api, acme/web go again; the tasks waiting merge on their own.\n"
              "acme/api, held by ana: flaky deploys.\n"
              "acme/web, held by bo: release freeze.");
}

TEST(LineStop, PillAndBannerNameTheHolds)
{
    struct Row {
        std::vector<Wire::MergeHold> holds;
        std::optional<std::string> pill;
        std::string banner;
    };
    const std::vector<Row> rows{
        {{}, std::nullopt, "Merges into 0 repos are on hold"},
        {{hold("acme/api", "ana", "x")}, "Line stopped · acme/api", "Merges into acme/api are on hold"},
        {{hold("acme/api", "ana", "x"), hold("acme/web", "bo", "y")}, "Line stopped · 2 repos", "Merges into 2 repos are on hold"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(LineStop::pillLabel(row.holds), row.pill);
        EXPECT_EQ(LineStop::bannerTitle(row.holds), row.banner);
    }
    EXPECT_EQ(LineStop::detail(hold("acme/api", "ana", "bad deploy"), "now"), "bad deploy · ana, just now");
    EXPECT_EQ(LineStop::detail(hold("acme/api", "ana", "bad deploy"), "2d"), "bad deploy · ana, 2d ago");
}

} // namespace

namespace {

Wire::Goal wireGoal(std::optional<std::string> repo, std::vector<std::string> repos, std::optional<bool> archived = std::nullopt)
{
    Wire::Goal made;
    made.repo = std::move(repo);
    made.repos = std::move(repos);
    made.archived = archived;
    return made;
}

TEST(LineStopTargets, GoalReposSkipArchivedGoalsEmptyNamesAndRepeatsInAnyCase)
{
    const std::vector<Wire::Goal> goals{wireGoal("acme/api", {"acme/web", "ACME/API", ""}), wireGoal("acme/old", {}, true),
                                        wireGoal(std::nullopt, {"Acme/Web", "acme/docs"}), wireGoal("", {}, false)};
    EXPECT_EQ(LineStop::goalRepos(goals), (std::vector<std::string>{"acme/api", "acme/web", "acme/docs"}));
    EXPECT_TRUE(LineStop::goalRepos({}).empty());
}

TEST(LineStopTargets, OfferedReposPutTheGoalInViewFirstThenGoalsThenTheOrganisation)
{
    const std::vector<Wire::Goal> goals{wireGoal("acme/api", {}), wireGoal("acme/web", {})};
    struct Row {
        const char* name;
        std::optional<std::string> current;
        std::vector<std::string> offered;
    };
    const std::vector<Row> rows{
        {"goalInView", "acme/web", {"acme/web", "acme/api", "acme/infra"}},
        {"noGoalInView", std::nullopt, {"acme/api", "acme/web", "acme/infra"}},
        {"anotherCase", "ACME/Web", {"ACME/Web", "acme/api", "acme/infra"}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(LineStop::offeredRepos(row.current, goals, {"acme/infra", "Acme/Api", ""}), row.offered) << row.name;
}

TEST(LineStopTargets, AGoalsRepoIsItsOwnElseItsFirstNamed)
{
    const Wire::Goal own = wireGoal("acme/api", {"acme/web"});
    const Wire::Goal named = wireGoal("", {"", "acme/web"});
    const Wire::Goal none = wireGoal(std::nullopt, {});
    const Wire::Goal archived = wireGoal("acme/old", {}, true);
    EXPECT_EQ(LineStop::repoOf(&own), "acme/api");
    EXPECT_EQ(LineStop::repoOf(&named), "acme/web");
    EXPECT_EQ(LineStop::repoOf(&none), std::nullopt);
    EXPECT_EQ(LineStop::repoOf(&archived), "acme/old");
    EXPECT_EQ(LineStop::repoOf(nullptr), std::nullopt);
}

TEST(LineStopTargets, AStopHoldsOnlyWhatIsNotHeldAlready)
{
    const std::vector<Wire::Goal> goals{wireGoal("acme/api", {"acme/web"}), wireGoal("acme/docs", {})};
    const std::vector<Wire::MergeHold> holds{hold("ACME/WEB", "ana", "incident")};
    using Target = LineStop::Target;
    EXPECT_EQ(LineStop::reposFor(Target::allGoalRepos(), goals, holds), (std::vector<std::string>{"acme/api", "acme/docs"}));
    EXPECT_EQ(LineStop::reposFor(Target::ofRepo("acme/web"), goals, holds), std::vector<std::string>{});
    EXPECT_EQ(LineStop::reposFor(Target::ofRepo("acme/infra"), goals, holds), std::vector<std::string>{"acme/infra"});
    EXPECT_EQ(LineStop::reposFor(Target::allGoalRepos(), {}, {}), std::vector<std::string>{});
}

TEST(LineStopTargets, AReasonIsOneToTwoHundredCharactersAsAPersonCountsThem)
{
    const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";
    std::string twoHundredFamilies;
    for (int index = 0; index < 200; ++index)
        twoHundredFamilies += family;
    struct Row {
        const char* name;
        std::string typed;
        std::optional<std::string> kept;
    };
    const std::vector<Row> rows{
        {"empty", "", std::nullopt},
        {"onlySpaces", " \n\t ", std::nullopt},
        {"trimmed", "  Incident #42: bad deploy \n", "Incident #42: bad deploy"},
        {"twoHundred", std::string(200, 'x'), std::string(200, 'x')},
        {"twoHundredOne", std::string(201, 'x'), std::nullopt},
        {"twoHundredClusters", twoHundredFamilies, twoHundredFamilies},
        {"twoHundredOneClusters", twoHundredFamilies + family, std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(LineStop::validReason(row.typed), row.kept) << row.name;
}

TEST(LineStopTargets, TheStopButtonCountsRepositoriesFromTwo)
{
    EXPECT_EQ(LineStop::stopButton(0), "Stop the line");
    EXPECT_EQ(LineStop::stopButton(1), "Stop the line");
    EXPECT_EQ(LineStop::stopButton(3), "Stop 3 repos");
}

TEST(LineStopTargets, AStopSendsEachHoldInOrderUntilOneCannotGoOut)
{
    const std::vector<std::string> repos{"acme/api", "acme/web", "acme/docs"};
    struct Row {
        const char* name;
        int accepted; // how many sends go out before the connection drops
        LineStop::Attempt attempt;
        bool partWay;
    };
    const std::vector<Row> rows{
        {"whole", 3, {repos, {}}, false},
        {"droppedAfterOne", 1, {{"acme/api"}, {"acme/web", "acme/docs"}}, true},
        {"droppedBeforeTheLast", 2, {{"acme/api", "acme/web"}, {"acme/docs"}}, true},
        {"offline", 0, {{}, repos}, false},
    };
    for (const Row& row : rows) {
        std::vector<std::string> tried;
        const LineStop::Attempt attempt = LineStop::holdEach(repos, [&](const std::string& repo) {
            tried.push_back(repo);
            return static_cast<int>(tried.size()) <= row.accepted;
        });
        EXPECT_EQ(attempt, row.attempt) << row.name;
        EXPECT_EQ(attempt.stoppedPartWay(), row.partWay) << row.name;
        EXPECT_EQ(tried.size(), std::min<std::size_t>(repos.size(), row.accepted + 1)) << row.name << ": nothing is tried after a failed send";
    }
}

TEST(LineStopTargets, AStopThatWentOutPartWayNamesEachRepositoryByTheFactorysHolds)
{
    const LineStop::Attempt partWay{{"acme/api"}, {"acme/web", "acme/docs"}};
    struct Row {
        const char* name;
        LineStop::Attempt attempt;
        std::vector<Wire::MergeHold> holds;
        std::optional<std::string> summary;
    };
    const std::vector<Row> rows{
        {"beforeTheEcho", partWay, {}, "Not on hold yet: acme/api, acme/web, acme/docs. Stop again to hold them."},
        {"theSentOneHeldInAnyCase", partWay, {hold("ACME/API", "ana", "incident")},
         "On hold: acme/api. Not on hold yet: acme/web, acme/docs. Stop again to hold them."},
        {"anOtherHoldCountsToo", partWay, {hold("acme/api", "ana", "incident"), hold("acme/docs", "mira", "flaky")},
         "On hold: acme/api, acme/docs. Not on hold yet: acme/web. Stop again to hold them."},
        {"everyOneHeld", partWay, {hold("acme/api", "a", "r"), hold("acme/web", "a", "r"), hold("acme/docs", "a", "r")}, std::nullopt},
        {"wentOutWhole", {{"acme/api", "acme/web"}, {}}, {}, std::nullopt},
        {"nothingWentOut", {{}, {"acme/api"}}, {}, std::nullopt},
        {"noStop", {}, {}, std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(LineStop::attemptSummary(row.attempt, row.holds), row.summary) << row.name;
}

} // namespace
