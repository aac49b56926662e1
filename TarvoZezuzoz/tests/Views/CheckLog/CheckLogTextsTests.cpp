#include <TarvoZezuzoz/tests/Views/CheckLog/CheckLogFixture.h>

namespace checklogtest {
namespace {

using Status = CICheck::Status;

struct SubtitleRow {
    const char* name;
    std::vector<CICheck> checks;
    bool hasPR;
    std::string asked;
    QString subtitle;
};

class Subtitle : public ::testing::TestWithParam<SubtitleRow> {};

TEST_P(Subtitle, NamesTheTaskThePullRequestAndHowTheCheckEnded)
{
    ZezuzozTask task = reviewedTask();
    task.pr->checks = GetParam().checks;
    if (!GetParam().hasPR)
        task.pr.reset();
    const CICheck* check = CheckLogTexts::resolvedCheck(&task, GetParam().asked);
    EXPECT_EQ(CheckLogTexts::subtitle(task.id, &task, check), GetParam().subtitle);
}

INSTANTIATE_TEST_SUITE_P(CheckLogTexts, Subtitle,
    ::testing::Values(
        SubtitleRow{"FailedWithDuration", {ciCheck("e2e", Status::failed)}, true, "e2e", QStringLiteral("T-7 · #42 · Failed after 1m 12s")},
        SubtitleRow{"FailedWithoutDuration", {ciCheck("e2e", Status::failed, "")}, true, "e2e", QStringLiteral("T-7 · #42 · Failed")},
        SubtitleRow{"PassedWithDuration", {ciCheck("e2e", Status::passed, "2:38")}, true, "e2e", QStringLiteral("T-7 · #42 · Passed in 2:38")},
        SubtitleRow{"PassedWithoutDuration", {ciCheck("e2e", Status::passed, "")}, true, "e2e", QStringLiteral("T-7 · #42 · Passed")},
        SubtitleRow{"Running", {ciCheck("e2e", Status::running)}, true, "e2e", QStringLiteral("T-7 · #42 · Running")},
        SubtitleRow{"Queued", {ciCheck("e2e", Status::queued)}, true, "e2e", QStringLiteral("T-7 · #42 · Queued")},
        SubtitleRow{"OtherCaseDoesNotResolve", {ciCheck("E2E", Status::failed)}, true, "e2e", QStringLiteral("T-7 · #42 · Queued")},
        SubtitleRow{"FirstOfTwoSameNames", {ciCheck("e2e", Status::passed, ""), ciCheck("e2e", Status::failed)}, true, "e2e",
                    QStringLiteral("T-7 · #42 · Passed")},
        SubtitleRow{"NoPullRequest", {}, false, "e2e", QStringLiteral("T-7 · #0 · Queued")}),
    [](const auto& info) { return info.param.name; });

TEST(CheckLogTexts, AnUnknownTaskHasNoCheck)
{
    EXPECT_EQ(CheckLogTexts::resolvedCheck(nullptr, "e2e"), nullptr);
    EXPECT_EQ(CheckLogTexts::subtitle("B-9", nullptr, nullptr), QStringLiteral("B-9 · #0 · Queued"));
}

struct PageRow {
    const char* name;
    std::optional<std::string> checkURL;
    std::optional<std::string> prLink;
    std::optional<QString> page;
};

class CheckPage : public ::testing::TestWithParam<PageRow> {};

TEST_P(CheckPage, IsAnHttpsAddressOrNone)
{
    PullRequest pr{.number = 42, .state = PullRequest::State::open, .checks = {}, .link = GetParam().prLink};
    const CICheck check = ciCheck("e2e", Status::failed, "", GetParam().checkURL);
    const auto page = CheckLogTexts::checkPage(pr, check);
    EXPECT_EQ(page ? std::optional(page->toString()) : std::nullopt, GetParam().page);
}

INSTANTIATE_TEST_SUITE_P(CheckLogTexts, CheckPage,
    ::testing::Values(
        PageRow{"OwnAddress", "https://github.com/acme/web/runs/9", "https://github.com/acme/web/pull/42",
                QStringLiteral("https://github.com/acme/web/runs/9")},
        PageRow{"PullRequestChecks", std::nullopt, "https://github.com/acme/web/pull/42",
                QStringLiteral("https://github.com/acme/web/pull/42/checks")},
        PageRow{"PullRequestWithTrailingSlash", std::nullopt, "https://github.com/acme/web/pull/42/",
                QStringLiteral("https://github.com/acme/web/pull/42/checks")},
        PageRow{"NoAddressAtAll", std::nullopt, std::nullopt, std::nullopt},
        PageRow{"PlainHttpCheckFallsBackToThePullRequest", "http://ci.example/runs/9", "https://github.com/acme/web/pull/42",
                QStringLiteral("https://github.com/acme/web/pull/42/checks")},
        PageRow{"ScriptAddressIsRefused", "javascript:alert(1)", std::nullopt, std::nullopt},
        PageRow{"FileAddressIsRefused", "file:///etc/passwd", "file:///home", std::nullopt},
        PageRow{"PlainHttpPullRequestIsRefused", std::nullopt, "http://github.com/acme/web/pull/42", std::nullopt}),
    [](const auto& info) { return info.param.name; });

struct RerunRow {
    const char* name;
    Status status;
    PullRequest::State prState;
    bool canRerun;
    std::optional<std::string> link = std::nullopt;
    std::optional<std::string> branch = std::nullopt;
};

class Rerun : public ::testing::TestWithParam<RerunRow> {};

TEST_P(Rerun, OnlyAFinishedCheckOfAnOpenPullRequest)
{
    const PullRequest pr{.number = 1, .state = GetParam().prState, .checks = {}, .link = GetParam().link, .branch = GetParam().branch};
    EXPECT_EQ(CheckLogTexts::canRerun(ciCheck("e2e", GetParam().status), pr), GetParam().canRerun);
}

INSTANTIATE_TEST_SUITE_P(CheckLogTexts, Rerun,
    ::testing::Values(RerunRow{"Failed", Status::failed, PullRequest::State::open, true},
                      RerunRow{"Passed", Status::passed, PullRequest::State::draft, true},
                      RerunRow{"Running", Status::running, PullRequest::State::open, false},
                      RerunRow{"Queued", Status::queued, PullRequest::State::open, false},
                      RerunRow{"Merged", Status::failed, PullRequest::State::merged, false},
                      RerunRow{"Closed", Status::failed, PullRequest::State::closed, false},
                      RerunRow{"LocalBranch", Status::failed, PullRequest::State::open, false, std::nullopt, "tarvo/atl-1"},
                      RerunRow{"BranchWithPage", Status::failed, PullRequest::State::open, true,
                               "https://github.com/acme/web/pull/4", "tarvo/atl-1"}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace checklogtest
