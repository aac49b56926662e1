#include <TarvoZezuzoz/tests/Views/CheckLog/CheckLogFixture.h>
#include <TarvoZezuzoz/State/TaskOperations.h>

namespace checklogtest {
namespace {

using livetest::FakeSocket;

// The factory's organisation with task t1 in review: pull request #42 with e2e failed.
Wire::ServerToClientSnapshot organisation(std::optional<std::string> link = "https://github.com/acme/web/pull/42")
{
    Wire::ServerToClientSnapshot snapshot = livetest::snapshot();
    Wire::PullRequest pr;
    pr.number = 42;
    pr.url = std::move(link);
    pr.branch = "t1";
    pr.base = "main";
    pr.checks = {Wire::CICheck{"e2e", Wire::CheckStatus::failed, std::string("1m 12s"), true, std::nullopt}};
    snapshot.tasks.front().pr = std::move(pr);
    return snapshot;
}

class LiveSheet : public CheckLogFixture {
protected:
    // The messages of `type` the client has sent the factory so far, as JSON objects.
    std::vector<boost::json::object> sentOfType(const FakeSocket& socket, std::string_view type) const
    {
        std::vector<boost::json::object> found;
        for (const auto& frame : sent(socket)) {
            const auto* kind = frame.as_object().if_contains("type");
            if (kind && kind->is_string() && kind->as_string() == type)
                found.push_back(frame.as_object());
        }
        return found;
    }

    bool arrives(const FakeSocket& socket, std::string_view type, std::size_t count)
    {
        return waitUntil([&] { return sentOfType(socket, type).size() >= count; });
    }
};

TEST_F(LiveSheet, TheLogRequestReloadAndReRunArriveAsTheirMessages)
{
    FakeSocket socket = live(organisation());
    const CheckLogRequest request{"t1", "e2e"};
    state().operations().showCheckLog("t1", "e2e");
    ASSERT_TRUE(arrives(socket, "task.checkLog", 1));
    EXPECT_EQ(sentOfType(socket, "task.checkLog").front(), statetest::parsed(R"({"type":"task.checkLog","id":"t1","check":"e2e"})"));
    const auto sheet = sheetFor(request);
    EXPECT_TRUE(shows(*sheet, "CheckLogProgress"));

    deliver(socket, Wire::ServerToClientCheckLog{"t1", "e2e", std::nullopt, "##[group]Run npm test\nok\n##[error]boom\n##[endgroup]", true,
                                                 std::string("Run npm test")},
            [&] { return sheet->logView() != nullptr; });
    EXPECT_EQ(sheet->logView()->lines().size(), 3u);
    EXPECT_EQ(sheet->logView()->lines()[2].kind, CheckLogLines::Line::Kind::error);
    // The note joins a sheet already on screen: the layout shows it on the next pass of the loop.
    EXPECT_TRUE(waitUntil([&] { return shows(*sheet, "CheckLogTruncated"); }));

    button(*sheet, "checkLog.reload")->click();
    ASSERT_TRUE(arrives(socket, "task.checkLog", 2)) << "Reload asks the factory again";
    EXPECT_EQ(sheet->logView(), nullptr);

    button(*sheet, "checkLog.rerun")->click();
    ASSERT_TRUE(arrives(socket, "task.rerunCheck", 1));
    EXPECT_EQ(sentOfType(socket, "task.rerunCheck").front(), statetest::parsed(R"({"type":"task.rerunCheck","id":"t1","check":"e2e"})"));
    EXPECT_FALSE(sheet->isVisible());
}

struct FailureRow {
    const char* name;
    std::optional<std::string> link;
    bool offersPage;
};

class LiveFailure : public LiveSheet, public ::testing::WithParamInterface<FailureRow> {};

TEST_P(LiveFailure, ShowsTheMessageAndALinkOnlyToARealPage)
{
    FakeSocket socket = live(organisation(GetParam().link));
    const CheckLogRequest request{"t1", "e2e"};
    state().operations().loadCheckLog(request);
    ASSERT_TRUE(arrives(socket, "task.checkLog", 1));
    const auto sheet = sheetFor(request);
    deliver(socket, Wire::ServerToClientError{"GitHub kept the log to itself", std::string("checkLog:t1/e2e")},
            [&] { return shows(*sheet, "CheckLogFailed"); });
    const auto* failed = sheet->findChild<EmptyStateView*>(QStringLiteral("CheckLogFailed"));
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->state().title, QStringLiteral("No log here"));
    EXPECT_EQ(failed->state().detail, QStringLiteral("GitHub kept the log to itself"));
    EXPECT_EQ(failed->state().action.has_value(), GetParam().offersPage);
    EXPECT_EQ(showsButton(*sheet, "checkLog.openPage"), GetParam().offersPage);
    EXPECT_FALSE(showsButton(*sheet, "checkLog.copy"));
    EXPECT_TRUE(button(*sheet, "checkLog.reload")->isEnabled());
    if (GetParam().offersPage) {
        failed->state().action->run();
        EXPECT_EQ(opened, std::vector<QUrl>{QUrl(QStringLiteral("https://github.com/acme/web/pull/42/checks"))});
    }
}

INSTANTIATE_TEST_SUITE_P(CheckLogSheet, LiveFailure,
    ::testing::Values(FailureRow{"WithPage", "https://github.com/acme/web/pull/42", true}, FailureRow{"WithoutLink", std::nullopt, false},
                      FailureRow{"WithUnsafeLink", "javascript:alert(1)", false}),
    [](const auto& info) { return info.param.name; });

TEST_F(LiveSheet, AnUnknownTaskOffersNoReRunNorLink)
{
    FakeSocket socket = live(organisation());
    const auto sheet = sheetFor({"nope", "e2e"});
    EXPECT_FALSE(showsButton(*sheet, "checkLog.rerun"));
    EXPECT_FALSE(showsButton(*sheet, "checkLog.openPage"));
    EXPECT_EQ(subtitle(*sheet), QStringLiteral("nope · #0 · Queued"));
}

} // namespace
} // namespace checklogtest
