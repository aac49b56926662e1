#include "cli/Commands.h"
#include "cli/Options.h"
#include "cli/Verb.h"
#include "cli/Entry.h"
#include "base/Style.h"

#include <fmt/format.h>
#include <iostream>

using errors::Error;
using errors::Status;

namespace runner {

namespace {

// A one-time code is XXXX-XXXX; the factory judges the forms around it (spaces, lower case), but nothing
// near this long is one.
constexpr std::size_t kLongestCode = 64;

Error too_long(std::string_view where) {
    return Error(fmt::format("The code {} is longer than a one-time code can be (it is XXXX-XXXX), so it was not sent.",
                             where));
}

}  // namespace

errors::Result<std::string> read_code(std::istream& in) {
    // Read no further than a code can reach: a stray file piped in is neither kept nor sent.
    std::string line;
    for (char c = 0; line.size() <= kLongestCode && in.get(c) && c != '\n';) line.push_back(c);
    if (line.size() > kLongestCode) return too_long("on the standard input");
    if (config::normalize_code(line).empty())
        return Error("No code on the standard input: pipe the one-time code (XXXX-XXXX) into `tarvo-runner enroll "
                     "--code-stdin`.");
    return line;
}

boost::asio::awaitable<Status> enroll(std::string url, std::string code, std::optional<std::string> runner_id,
                                      bool test) {
    // Refused before anything is asked of the factory, which would spend or judge the code.
    if (code.size() > kLongestCode) co_return too_long("given with --code");
    if (config::normalize_code(code).empty())
        co_return Error("No code given: pass the one-time code (XXXX-XXXX) with --code, or pipe it into "
                        "`tarvo-runner enroll --code-stdin`.");
    const std::string host = hostname();
    std::string proposed;
    if (runner_id) {
        if (!config::valid_runner_id(*runner_id))
            co_return Error(fmt::format(
                "--runner-id `{}` isn't valid: use lowercase letters, digits and dashes (e.g. `{}`)", *runner_id,
                config::normalize_runner_id(*runner_id)));
        proposed = *runner_id;
    } else {
        proposed = config::normalize_runner_id(host);
    }
    auto path = config::settings_path();
    if (!path) co_return path.error();
    // An unreadable old file counts as no enrolment: this one replaces it.
    std::optional<config::Config> previous;
    if (auto loaded = config::Config::load(*path)) previous = std::move(*loaded);

    // The factory spends the code and replaces this machine's token as it answers: a token that cannot be
    // kept would leave the machine with neither.
    if (auto writable = config::Config::check_writable(*path); !writable)
        co_return writable.error().context(
            fmt::format("cannot save the enrolment in {}, so the code was not used", path->string()));

    auto enrolled = co_await config::enroll(url, config::normalize_code(code), proposed, host, test);
    if (!enrolled) co_return enrolled.error();

    config::Config fresh{enrolled->base, enrolled->runnerId, enrolled->token, test, std::nullopt, std::nullopt};
    if (previous) {
        fresh.repoRoots = previous->repoRoots;
        fresh.repoCloneDays = previous->repoCloneDays;
    }
    if (auto saved = fresh.save(*path); !saved) co_return saved;

    if (previous)
        std::cout << fmt::format("Replaced the previous enrollment ({} at {}) in {}.\n", style::bold(previous->runnerId),
                                 style::accent(previous->url), style::accent(path->string()));
    else
        std::cout << fmt::format("Saved {}.\n", style::accent(path->string()));
    std::cout << fmt::format("{} as {}{} with {}.\n", style::ok("Enrolled"), style::bold(fresh.runnerId),
                             test ? style::dim(" (test runner)") : "", style::accent(fresh.url));
    std::cout << fmt::format("\n{} {} to run it at login ({} and {} it from then on), or {} to run it now.\n",
                             style::dim("Next:"), style::accent("tarvo-runner install"), style::accent("stop"),
                             style::accent("start"), style::accent("tarvo-runner run"))
              << std::flush;
    co_return Status{};
}

namespace {

const std::string enroll_url_help =
    fmt::format("The control plane, e.g. {} (http://127.0.0.1:8787 for local dev)", "https://factory.example.com");

void declare_enroll(CLI::App& app, EnrollOptions& options, Declared&) {
    app.add_option("--url", options.url, enroll_url_help)->required()->type_name("URL")->option_text("URL");
    // Exactly one source of the code; the standard input keeps it out of the process list.
    auto* source = app.add_option_group("code");
    source->add_option("--code", options.code, "The one-time code that Add machine in the Tarvo Zezuzoz app or your factory's site shows (ABCD-EFGH)")
        ->type_name("CODE")
        ->option_text("CODE");
    source->add_flag("--code-stdin", options.code_stdin, "Read the one-time code from the first line of the standard input");
    source->require_option(1);
    text_option(app, "--runner-id", options.runner_id, "RUNNER_ID", "Name shown in the UI. Defaults to the short hostname");
    app.add_flag("--test", options.test,
                 "Enroll as a test runner (tucked away in the UI, never offered for new sessions)");
}

boost::asio::awaitable<errors::Result<int>> run_enroll(const EnrollOptions& options, const telemetry::Guard&) {
    auto code = options.code_stdin ? read_code(std::cin) : errors::Result<std::string>(options.code);
    if (!code) co_return code.error();
    co_return exit_status(co_await enroll(options.url, std::move(*code), options.runner_id, options.test));
}

}  // namespace

extern const Verb enroll_verb = verb<EnrollOptions, declare_enroll, run_enroll>({
    .name = "enroll",
    .help = "Connect this machine to your account with a one-time code from the Tarvo Zezuzoz app or your factory's site",
});

}  // namespace runner
