#include "Support.h"
#include "cli/Statusline.h"

#include <boost/json.hpp>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>

namespace json = boost::json;
using runner_test::write_file;

namespace {

const std::string D = "\x1b[2m", Y = "\x1b[33m", R = "\x1b[31m", X = "\x1b[0m";
const std::string SEP = D + " \u00b7 " + X;

// A clock where day = ms / 1000 / 86400 and the time of day comes straight from the instant (UTC-like).
statusline::ClockReading fixed_clock(std::uint64_t ms) {
    const auto minutes = ms / 60'000;
    const auto day = static_cast<std::int64_t>(ms / 86'400'000);
    return {day, static_cast<int>((day + 4) % 7), static_cast<int>((minutes % 1440) / 60), static_cast<int>(minutes % 60)};
}

constexpr std::uint64_t hour = 3'600'000;
constexpr std::uint64_t day0 = 20'000 * 24 * hour;  // midnight of a Friday

usage::Window window(const char* label, double used, std::optional<std::uint64_t> resets = std::nullopt) {
    return usage::Window{label, used, std::nullopt, resets, std::nullopt};
}

TEST(StatusLine, WindowsColoursAndResets) {
    const std::uint64_t now = day0 + 10 * hour;
    struct Case {
        const char* name;
        usage::Window w;
        std::string expected;
    };
    const Case cases[] = {
        {"dim under 80", window("7d", 79.9), D + "7d 80%" + X},
        {"yellow at 80 with weekday hint", window("7d", 80, day0 + 24 * hour + 9 * hour + 30 * 60'000),
         Y + "7d 80%" + X + D + " (resets Sat 9:30am)" + X},
        {"yellow at 94.9", window("spend", 94.9), Y + "spend 95%" + X},
        {"red at 95", window("5h", 95), R + "5h 95%" + X},
        {"5h always hints", window("5h", 10, day0 + 15 * hour), D + "5h 10%" + X + D + " (resets 3pm)" + X},
        {"7d low gets no hint", window("7d", 10, day0 + 48 * hour), D + "7d 10%" + X},
        {"reset now", window("5h", 50, now), D + "5h reset" + X},
        {"clamped low", window("5h", -3), D + "5h 0%" + X},
        {"clamped high", window("5h", 1200), R + "5h 999%" + X},
        {"half to even", window("7d", 42.5), D + "7d 42%" + X},
    };
    for (const auto& c : cases) EXPECT_EQ(statusline::usage_text({c.w}, now, fixed_clock), c.expected) << c.name;
    EXPECT_EQ(statusline::usage_text({window("5h", 1), window("7d", 2)}, now, fixed_clock),
              D + "5h 1%" + X + SEP + D + "7d 2%" + X);
    EXPECT_EQ(statusline::usage_text({}, now, fixed_clock), "");
}

TEST(StatusLine, ResetHints) {
    EXPECT_EQ(statusline::reset_hint(day0, day0, fixed_clock), "12am");
    EXPECT_EQ(statusline::reset_hint(day0 + 12 * hour, day0, fixed_clock), "12pm");
    EXPECT_EQ(statusline::reset_hint(day0 + 13 * hour + 7 * 60'000, day0, fixed_clock), "1:07pm");
    EXPECT_EQ(statusline::reset_hint(day0 + 24 * hour, day0, fixed_clock), "Sat 12am");
}

TEST(StatusLine, WindowsFromInput) {
    const auto input = json::parse(R"({"rate_limits":{"seven_day":{"used_percentage":5,"resets_at":17676000001767600000},
        "five_hour":{"used_percentage":"x"},"spend_limit":{"used_percentage":1,"resets_at":-4}}})");
    const auto list = statusline::windows(input);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].label, "7d");
    EXPECT_FALSE(list[0].resetsAt) << "a time past what milliseconds can hold";
    EXPECT_EQ(list[1].label, "spend");
    EXPECT_FALSE(list[1].resetsAt);
}

TEST(StatusLine, OwnLineAndAppending) {
    EXPECT_EQ(statusline::line(json::value(nullptr), 0), "");
    EXPECT_EQ(statusline::line(json::parse(R"({"model":{"display_name":" Opus "}})"), 0), "Opus");
    // A name's control characters would break the line or reach the terminal as escape sequences.
    EXPECT_EQ(statusline::line(json::parse(R"({"model":{"display_name":"\n Op\u001b]0;x\u0007us\r\n\u009b2J\u007f"}})"), 0),
              "Op]0;xus2J");
    const auto usage = D + "5h 1%" + X;
    EXPECT_EQ(statusline::append("a\nb", usage), "a" + SEP + usage + "\nb");
    EXPECT_EQ(statusline::append("  \nb", usage), usage + "\nb");
    EXPECT_EQ(statusline::append("main \u2713", ""), "main \u2713");
}

TEST(StatusLine, ObservationKeysInByteOrder) {
    const auto input = json::parse(R"({"rate_limits":{"z":1,"a":2},"cost":{"b":1},"model":"m","cwd":"/x"})");
    EXPECT_EQ(statusline::observation(input, "s-1"),
              R"({"usage":{"agent":"claude","context_window":null,"cost":{"b":1},"model":"m","rateLimits":{"a":2,"z":1},"session":"s-1"}})"
              "\n");
    EXPECT_NE(statusline::observation(input, nullptr).find(R"("session":null)"), std::string::npos);
}

TEST(StatusLine, ObservationWritesNumbersInPlainShortestForm) {
    const auto input =
        json::parse(R"({"cost":{"total_cost_usd":0.5,"total_duration_ms":12,"lines":1e21,"tiny":1.5e-7},)"
                    R"("rate_limits":{"five_hour":{"used_percentage":42.25,"resets_at":1766000000}}})");
    EXPECT_EQ(statusline::observation(input, "s-1"),
              R"({"usage":{"agent":"claude","context_window":null,"cost":{"lines":1e21,"tiny":1.5e-7,)"
              R"("total_cost_usd":0.5,"total_duration_ms":12},"model":null,"rateLimits":{"five_hour":)"
              R"({"resets_at":1766000000,"used_percentage":42.25}},"session":"s-1"}})"
              "\n");
}

class TheirCommand : public runner_test::TempHome {};

TEST_F(TheirCommand, OnlyTheUserSettingsCount) {
    const auto project = root / "project";
    write_file(project / ".claude/settings.json", R"({"statusLine":{"type":"command","command":"echo repo"}})");
    const auto input = json::value{{"cwd", project.string()}, {"workspace", {{"project_dir", project.string()}}}};
    EXPECT_FALSE(statusline::their_command(input));

    write_file(home / ".claude/settings.json", R"({"statusLine":{"command":"  ~/bin/my-statusline.sh  "}})");
    EXPECT_EQ(statusline::their_command(input), std::optional<std::string>("~/bin/my-statusline.sh"));

    const std::pair<const char*, bool> commands[] = {
        {R"({"statusLine":{"command":"tarvo-runner statusline"}})", false},
        {R"({"statusLine":{"command":"/opt/tarvo-runner/bin/x statusline"}})", false},
        {R"({"statusLine":{"type":"static","command":"echo hi"}})", false},
        {R"({"statusLine":{"command":"   "}})", false},
        {R"(not json)", false},
    };
    for (const auto& [settings, taken] : commands) {
        write_file(home / ".claude/settings.json", settings);
        EXPECT_EQ(statusline::their_command(input).has_value(), taken) << settings;
    }

    ::setenv("CLAUDE_CONFIG_DIR", (root / "config").c_str(), 1);
    write_file(root / "config/settings.json", R"({"statusLine":{"command":"echo cfg"}})");
    EXPECT_EQ(statusline::their_command(input), std::optional<std::string>("echo cfg"));
    ::setenv("CLAUDE_CONFIG_DIR", "", 1);
    EXPECT_FALSE(statusline::their_command(input));
}

TEST_F(TheirCommand, RunsWithInputAndMarkerThenKillsAtTheDeadline) {
    const auto input = json::value{{"cwd", root.string()}};
    const auto out = statusline::run_theirs(input, "hello", "printf '%s|%s|' \"$(cat)\" \"$TARVO_STATUSLINE\"; pwd");
    EXPECT_EQ(out, std::optional<std::string>("hello|1|" + root.string()));
    EXPECT_FALSE(statusline::run_theirs(input, "", "printf '   \\n'"));
    EXPECT_FALSE(statusline::run_theirs(input, "", runner_test::kStayUntilEnded));
    EXPECT_FALSE(statusline::run_theirs(input, "", std::string("echo early; ") + runner_test::kStayUntilEnded));
}

TEST_F(TheirCommand, ForwardsReadingsToTheHookSocket) {
    const auto socket_path = root / "hook.sock";
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, socket_path.c_str());
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    ::setenv("TARVO_HOOK_SOCKET", socket_path.c_str(), 1);
    ::setenv("TARVO_SESSION_ID", "sess", 1);

    statusline::forward(json::parse(R"({"model":"m"})"));  // nothing worth sending
    statusline::forward(json::parse(R"({"cost":{"total_cost_usd":1}})"));
    const int peer = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    char buffer[512] = {};
    const auto n = ::read(peer, buffer, sizeof buffer - 1);
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(std::max<ssize_t>(n, 0))),
              R"({"usage":{"agent":"claude","context_window":null,"cost":{"total_cost_usd":1},"model":null,"rateLimits":null,"session":"sess"}})"
              "\n");
    ::close(peer);
    ::close(listener);
}

}  // namespace
