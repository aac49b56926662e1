// `tarvo-runner sentry-test`: tries out the process's error reporting.
#include "cli/Options.h"
#include "cli/Verb.h"
#include "telemetry/Telemetry.h"

namespace runner {

namespace {

struct SentryTestOptions {
    std::optional<std::string> url;
};

void declare_sentry_test(CLI::App& app, SentryTestOptions& options, Declared&) {
    setting_option(app, setting("url"), options.url, "The factory whose org to tag it with (default: the enrolled one)");
}

boost::asio::awaitable<errors::Result<int>> run_sentry_test(const SentryTestOptions& options, const telemetry::Guard& reporting) {
    co_return exit_status(co_await telemetry::test(reporting, options.url));
}

}  // namespace

extern const Verb sentry_test_verb = verb<SentryTestOptions, declare_sentry_test, run_sentry_test>({
    .name = "sentry-test",
    .help = "Send a test error to Sentry (when this build reports errors) and wait for it to go",
    .hidden = true,
});

}  // namespace runner
