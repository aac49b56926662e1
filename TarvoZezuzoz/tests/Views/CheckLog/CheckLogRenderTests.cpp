#include <TarvoZezuzoz/tests/Views/CheckLog/CheckLogFixture.h>
#include <TarvoZezuzoz/State/TaskOperations.h>

namespace checklogtest {
namespace {

class Renders : public CheckLogFixture {};

// A failed run with enough output above its error that the sheet opens scrolled to it.
CheckLog failedRun()
{
    std::string text = "##[group]Run actions/checkout@v4\nSyncing repository: acme/web\n##[endgroup]\n##[group]Run npm test\n";
    for (int at = 1; at <= 24; ++at)
        text += "  \xE2\x9C\x93 auth/session.spec.ts \xE2\x80\xBA keeps the session warm after " + std::to_string(5 * at) + "m\n";
    text += "    Error: Timed out 5000ms waiting for expect(locator).toBeVisible() on getByRole('button', { name: 'Sign out "
            "everywhere' }) after the session list reloaded twice\n";
    text += "##[warning]Node.js 16 actions are deprecated\n  1 failed, 24 passed (38.2s)\n"
            "##[error]Process completed with exit code 1.\n##[endgroup]";
    return CheckLog{text, true, std::string("Run npm test"), std::nullopt};
}

void render(const char* name, const std::function<std::unique_ptr<QWidget>()>& make)
{
    EXPECT_TRUE(renderBothSchemes(QString::fromLatin1(name), make)) << name;
}

TEST_F(Renders, LoadingLoadedAndFailedInBothSchemes)
{
    Wire::ServerToClientSnapshot snapshot = livetest::snapshot();
    Wire::PullRequest pr;
    pr.number = 42;
    pr.url = "https://github.com/acme/web/pull/42";
    pr.checks = {Wire::CICheck{"e2e", Wire::CheckStatus::failed, std::string("1m 12s"), true, std::nullopt}};
    snapshot.tasks.front().pr = std::move(pr);
    livetest::FakeSocket socket = live(std::move(snapshot));
    const CheckLogRequest request{"t1", "e2e"};
    const auto make = [&]() -> std::unique_ptr<QWidget> {
        auto sheet = sheetFor(request);
        // The log view scrolls to the error one turn after it shows.
        QCoreApplication::processEvents();
        return sheet;
    };
    const auto loaded = [&] { return std::holds_alternative<CheckLog>(state().operations().checkLog(request)); };
    const auto failed = [&] { return std::holds_alternative<CheckLogFailed>(state().operations().checkLog(request)); };

    state().operations().loadCheckLog(request);
    render("check-log-loading", make);
    const CheckLog log = failedRun();
    deliver(socket, Wire::ServerToClientCheckLog{"t1", "e2e", std::nullopt, log.text, log.truncated, log.failedStep}, loaded);
    render("check-log-loaded", make);
    state().operations().loadCheckLog(request);
    deliver(socket, Wire::ServerToClientError{"GitHub kept the log to itself", std::string("checkLog:t1/e2e")}, failed);
    render("check-log-failed", make);
}

} // namespace
} // namespace checklogtest
