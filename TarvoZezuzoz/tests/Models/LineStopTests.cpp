// The words of lifting merge holds.

#include <TarvoZezuzoz/Models/LineStop.h>

#include <gtest/gtest.h>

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
