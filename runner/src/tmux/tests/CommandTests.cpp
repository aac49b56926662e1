// Values the runner puts into tmux commands, in both forms tmux reads (arguments and control-mode lines),
// against a real tmux on a private socket: each arrives byte-exact and nothing in it is run.
#include "Eventually.h"
#include "TmuxServer.h"

#include "tmux/Command.h"
#include "tmux/Control.h"
#include "tmux/Tmux.h"

#include <chrono>
#include <future>

namespace {

using namespace runner_test;
using namespace std::chrono_literals;

struct Hostile {
    const char* name;
    std::string value;
};

// Each row is something tmux's parser or its formats would act on if the value reached them as syntax.
const std::vector<Hostile>& hostile_values() {
    static const std::vector<Hostile> rows{
        {"format_command", "#(cd;touch PWNED)"},
        {"format_command_semicolon_end", "x#(cd;touch PWNED);"},
        {"format_variable", "#{session_name}"},
        {"format_alias", "#S#H"},
        {"lone_hash", "#"},
        {"double_hash", "##"},
        {"lone_semicolon", ";"},
        {"trailing_semicolon", "x;"},
        {"two_trailing_semicolons", "x;;"},
        {"escaped_semicolon", "x\\;"},
        {"inner_semicolon", "a;b"},
        {"backslash", "a\\b"},
        {"trailing_backslash", "a\\"},
        {"single_quote", "it's"},
        {"double_quotes", "say \"hi\""},
        {"dollar", "$HOME"},
        {"dollar_braces", "${HOME}x"},
        {"tilde", "~"},
        {"tilde_path", "~/x"},
        {"newline", "one\ntwo"},
        {"trailing_newline", "one\n"},
        {"tab_and_return", "a\tb\rc"},
        {"escape_byte", "a\x1b[1mb"},
        {"leading_dash", "-e"},
        {"double_dash", "--"},
        {"braces", "{x}"},
        {"percent_if", "%if 1"},
        {"assignment", "X=1"},
        {"utf8", "\xc3\xa9 \xe2\x9c\x93"},
        {"everything", "-~$HOME ';\"\\#{host}#(cd;touch PWNED)\n;"},
    };
    return rows;
}

class TmuxQuoting : public TmuxServer {
protected:
    void SetUp() override {
        TmuxServer::SetUp();
        if (HasFatalFailure()) return;
        auto base = server->run(tmux::Command("new-session").args({"-d", "-s", "base", "--", "tail", "-f", "/dev/null"}));
        ASSERT_TRUE(base) << base.error().chain();
    }

    std::string option(const std::string& name) {
        auto out = server->run(tmux::Command("show-options").args({"-v", "-t", "base", name}));
        EXPECT_TRUE(out) << out.error().chain();
        return out ? *out : std::string();
    }

    // A value that arrived byte-exact was never expanded as a format, which is the proof; a format job it
    // had started anyway would leave this file behind.
    void expect_nothing_ran() { EXPECT_FALSE(fs::exists(home / "PWNED")); }
};

TEST(TmuxCommand, ArgumentsKeepTrailingSemicolonsAsText) {
    const auto argv = tmux::Command("set-option").args({"@a", "x;", ";"}).then("show-options").arg("a\\;").argv();
    ASSERT_TRUE(argv);
    EXPECT_EQ(*argv, (std::vector<std::string>{"set-option", "@a", "x\\;", "\\;", ";", "show-options", "a\\\\;"}));
}

TEST(TmuxCommand, LineQuotesEveryWordThatIsNotPlain) {
    const auto line = tmux::Command("send-keys").args({"-t", "tarvo-1", "-H", "1b"}).then("set-option")
                          .args({"@a", "it's #{x}", "", "a\nb"}).line();
    ASSERT_TRUE(line);
    EXPECT_EQ(*line, "send-keys -t tarvo-1 -H 1b ; set-option @a 'it'\"\\047\"'s #{x}' '' 'a'\"\\012\"'b'");
}

TEST(TmuxCommand, FormatLiteralsDoubleEveryHash) {
    EXPECT_EQ(tmux::format_literal("/a/#(x)/##/#{y}"), "/a/##(x)/####/##{y}");
    EXPECT_EQ(tmux::format_literal("plain"), "plain");
}

TEST(TmuxCommand, NulBytesAreRefusedInBothForms) {
    const auto command = tmux::Command("set-option").args({"@a", std::string("a\0b", 3)});
    const std::string expected = "tmux set-option: an argument holds a NUL byte, which tmux cannot carry";
    ASSERT_FALSE(command.argv());
    EXPECT_EQ(command.argv().error().message(), expected);
    ASSERT_FALSE(command.line());
    EXPECT_EQ(command.line().error().message(), expected);
}

TEST_F(TmuxQuoting, OptionValuesArriveByteExactAsArguments) {
    for (const auto& row : hostile_values()) {
        SCOPED_TRACE(row.name);
        auto set = server->run(tmux::Command("set-option").args({"-t", "base", "@v", row.value}));
        ASSERT_TRUE(set) << set.error().chain();
        EXPECT_EQ(option("@v"), row.value + "\n");
    }
    expect_nothing_ran();
}

TEST_F(TmuxQuoting, OptionValuesArriveByteExactOverControlMode) {
    auto control = server->control("base", [](tmux::ControlEvent) {});
    ASSERT_TRUE(control) << control.error().chain();
    for (const auto& row : hostile_values()) {
        SCOPED_TRACE(row.name);
        auto answered = std::make_shared<std::promise<std::string>>();
        auto done = answered->get_future();
        // The same command twice, the second awaited: the first one's answer came before it.
        const auto set = tmux::Command("set-option").args({"-t", "base", "@v", row.value});
        ASSERT_TRUE((*control)->send(set, {tmux::reply::Discard{}}));
        ASSERT_TRUE((*control)->send(set, {tmux::reply::Answer{answered}}));
        ASSERT_TRUE(settles("the awaited command's answer", done));
        EXPECT_EQ(option("@v"), row.value + "\n");
    }
    expect_nothing_ran();
}

TEST_F(TmuxQuoting, FoldersAndEnvironmentReachThePaneByteExact) {
    int index = 0;
    for (const auto& row : hostile_values()) {
        SCOPED_TRACE(row.name);
        const auto tag = std::to_string(++index);
        const bool folder_name = row.value.find('/') == std::string::npos;
        const fs::path folder = folder_name ? root / "folders" / row.value : root / "folders" / tag;
        fs::create_directories(folder);
        const fs::path report = root / ("report-" + tag);
        // The pane writes its folder and the variable, then ends: the report's presence says both are in.
        const std::string script = "{ pwd; printf '%s' \"$HOSTILE\"; } > \"$0.part\" && mv \"$0.part\" \"$0\"";
        tmux::Command create("new-session");
        create.args({"-d", "-s"}).format_arg("s" + tag).arg("-c").format_arg(folder.string());
        create.args({"-e", "HOSTILE=" + row.value, "--", "/bin/sh", "-c", script, report.string()});
        auto made = server->run(create);
        ASSERT_TRUE(made) << made.error().chain();
        ASSERT_TRUE(eventually("the pane's report", [&] { return fs::exists(report); }));
        EXPECT_EQ(read_file(report), folder.string() + "\n" + row.value);
    }
    expect_nothing_ran();
}

TEST_F(TmuxQuoting, SessionNamesAreNotRunAsFormats) {
    for (const std::string name : {"n#(cd;touch PWNED)", "n#{session_id}", "n;"}) {
        SCOPED_TRACE(name);
        auto made = server->run(
            tmux::Command("new-session").args({"-d", "-s"}).format_arg(name).args({"--", "tail", "-f", "/dev/null"}));
        ASSERT_TRUE(made) << made.error().chain();
        auto listed = server->run(tmux::Command("display-message").args({"-p", "-t", name, "#{session_name}"}));
        ASSERT_TRUE(listed) << listed.error().chain();
        EXPECT_EQ(*listed, name + "\n");
    }
    expect_nothing_ran();
}

}  // namespace
