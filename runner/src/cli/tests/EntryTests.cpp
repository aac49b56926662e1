#include "cli/Entry.h"
#include "base/Logging.h"
#include "base/Style.h"
#include "connection/Settings.h"

#include <gtest/gtest.h>
#include <regex>

namespace {

std::string plain(const std::string& text) { return std::regex_replace(text, std::regex("\x1b\\[[0-9;]*m"), ""); }

TEST(Entry, HostNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"Studio.local", "studio"}, {"mini.local.local", "mini"}, {"MINI.LOCAL", "mini.local"},
        {"\xC3\x84RGER", "\xC3\xA4rger"}, {"bad\xFFname", "bad\xEF\xBF\xBDname"},
    };
    for (const auto& [raw, name] : cases) EXPECT_EQ(runner::hostname_from(raw), name) << raw;
    EXPECT_FALSE(runner::hostname().empty());
}

TEST(Entry, ServiceLaunchTest) {
    struct Case {
        const char* name;
        const char* xpc;
        const char* invocation;
        const char* cgroup;
        bool expected;
    };
    const Case cases[] = {
        {"launchd agent", "dev.tarvo.runner", nullptr, "", true},
        {"terminal on macOS", "application.com.example.Terminal", nullptr, "", false},
        {"systemd unit", nullptr, "abc", "0::/user.slice/app.slice/tarvo-runner.service\n", true},
        {"empty invocation id", nullptr, "", "0::/tarvo-runner.service", false},
        {"other unit", nullptr, "abc", "0::/user.slice/other.service", false},
        {"nothing", nullptr, nullptr, "", false},
    };
    for (const auto& c : cases) EXPECT_EQ(runner::launched_by_service(c.xpc, c.invocation, c.cgroup), c.expected) << c.name;
}

TEST(Entry, SecondRunnerMessage) {
    const std::string text = plain(runner::second_runner_message("studio", 4242));
    EXPECT_EQ(text,
              "tarvo-runner: the service is already running as studio (pid 4242).\n"
              "  tarvo-runner status         what it's doing\n"
              "  tarvo-runner restart        restart it\n"
              "  tarvo-runner run --force    run here anyway (the service will stop)");
    EXPECT_EQ(runner::Rejected::text, "the server rejected this runner's token");
    EXPECT_EQ(runner::Replaced::text, "replaced by another runner with the same name");
}

// A runner started by hand shows nothing of itself in `status`: the refusal of a second one points to its
// process, by its pid, when the pid is known.
TEST(Entry, RunnerHereMessage) {
    EXPECT_EQ(plain(runner::runner_here_message("tarvo", 4242)),
              "tarvo-runner: another runner is already running in this home on tmux socket tarvo (pid 4242).\n"
              "  ps -fp 4242                 what it runs and since when\n"
              "  kill 4242                   stop it, to run this one instead");
    EXPECT_EQ(plain(runner::runner_id_here_message("vm", std::nullopt)),
              "tarvo-runner: another runner is already running in this home as vm (its pid unknown).");
}

TEST(Style, SwitchAndPainting) {
    EXPECT_TRUE(style::decide(nullptr, true));
    EXPECT_TRUE(style::decide("", true));
    EXPECT_FALSE(style::decide("0", true));
    EXPECT_FALSE(style::decide("false", true));
    EXPECT_FALSE(style::decide(nullptr, false));
    EXPECT_EQ(style::paint(style::Ok, "Removed", true), "\x1b[1m\x1b[32mRemoved\x1b[0m");
    EXPECT_EQ(style::paint(style::Ok, "Removed", false), "Removed");
    EXPECT_EQ(style::paint(style::BoldRed, "x", true), "\x1b[1m\x1b[31mx\x1b[0m");
    EXPECT_EQ(style::paint(style::Dim, "a\nb\x1b[0m", true), "\x1b[2ma\nb\x1b[0m\x1b[0m");
    EXPECT_EQ(style::paint(style::Style{}, "bare", true), "bare");
}

TEST(Logging, LineFormat) {
    const auto time = std::chrono::system_clock::time_point(std::chrono::microseconds(1767323045123456LL));
    EXPECT_EQ(logging::line(time, spdlog::level::info, "connected to x as y", false),
              "2026-01-02T03:04:05.123456Z  INFO connected to x as y\n");
    EXPECT_EQ(logging::line(time, spdlog::level::err, "bad", false), "2026-01-02T03:04:05.123456Z ERROR bad\n");
    EXPECT_EQ(logging::line(time, spdlog::level::warn, "w", true),
              "\x1b[2m2026-01-02T03:04:05.123456Z\x1b[0m \x1b[33m WARN\x1b[0m w\n");
}

}  // namespace
