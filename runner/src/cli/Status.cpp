#include "cli/Commands.h"
#include "cli/Options.h"
#include "cli/Verb.h"
#include "service/Service.h"
#include "base/Style.h"
#include "update/Releases.h"

#include <filesystem>
#include <fmt/format.h>
#include <iostream>

using errors::Status;

namespace runner {

namespace {

void report_line(std::string_view label, const std::string& value) {
    std::cout << style::dim(fmt::format("{:<11}", label)) << value << "\n";
}

std::string shown_error(const errors::Error& error) {
    return style::paint(style::BoldRed, error.chain(), style::enabled());
}

// The token stays secret: four characters are enough to tell two apart.
std::string token_hint(const std::string& token) {
    std::size_t cut = 0;
    for (int characters = 0; cut < token.size() && characters < 4; ++characters) {
        ++cut;
        while (cut < token.size() && (static_cast<unsigned char>(token[cut]) & 0xC0) == 0x80) ++cut;
    }
    return token.substr(0, cut) + "\u2026";
}

}  // namespace

Status status(const std::optional<std::string>& url) {
    auto path = config::settings_path();
    if (!path) return path.error();
    auto file = config::Config::load(*path);
    if (!file) return file.error();

    if (*file) {
        const config::Config& settings = **file;
        report_line("config:", style::accent(path->string()));
        report_line("runner id:", style::bold(settings.runnerId) + (settings.test ? style::dim(" (test runner)") : ""));
        report_line("zezuzoz:", style::accent(settings.url));
        report_line("token:", token_hint(settings.token));
    } else {
        report_line("config:",
                    style::accent(path->string()) + " " + style::warn("(not enrolled; run `tarvo-runner enroll`)"));
    }

    auto detected = service::Service::detect();
    // A packaged runner's service starts the package's program; any other's starts the installed copy.
    auto copy = detected && detected->packaged ? update::current_exe() : service::installed_exe();
    if (!copy) return copy.error();
    std::error_code ec;
    const std::string version = std::filesystem::exists(*copy, ec)
                                    ? style::dim("(" + service::binary_version(*copy) + ")")
                                    : style::dim("(not installed)");
    report_line("binary:", style::accent(copy->string()) + " " + version);

    auto server = server_url(url);
    if (!server) {
        report_line("updates:", shown_error(server.error()));
    } else {
        auto releases = update::releases_url_from_env(*server);
        report_line("updates:", releases ? style::accent(*releases) : shown_error(releases.error()));
    }

    report_line("service:", detected ? detected->status() : shown_error(detected.error()));
    std::cout << std::flush;
    return {};
}

namespace {

struct StatusOptions {
    std::optional<std::string> url;
};

void declare_status(CLI::App& app, StatusOptions& options, Declared&) {
    setting_option(app, setting("url"), options.url, "The control plane to check for updates. Defaults to runner.json's");
}

boost::asio::awaitable<errors::Result<int>> run_status(const StatusOptions& options, const telemetry::Guard&) {
    co_return exit_status(status(options.url));
}

}  // namespace

extern const Verb status_verb = verb<StatusOptions, declare_status, run_status>({
    .name = "status",
    .help = "Show this machine's enrollment, the installed binary, and whether the service is running",
});

}  // namespace runner
