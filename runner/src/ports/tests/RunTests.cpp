#include "ports/Run.h"

#include "Support.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

class CommandRun : public runner_test::TempHome {
protected:
    ports::Ran run(const std::string& program, std::vector<std::string> arguments = {},
                   std::chrono::seconds limit = 10s) {
        return runner_test::run_async(ports::run(program, std::move(arguments), limit));
    }
};

struct Outcome {
    const char* name;
    const char* program;
    const char* body;
    bool ok;
    const char* text;
};

TEST_F(CommandRun, OutcomesBecomeOutputOrOneReadableLine) {
    const Outcome rows[] = {
        {"success gives the output trimmed", "tool", "printf '\\n\\n  hello\\nworld  \\n\\n'", true, "hello\nworld"},
        {"silent failure names the exit status", "tool", "exit 1", false, "tool failed (exit status: 1)"},
        {"a signal is named", "tool", "kill -9 $$", false, "tool failed (signal: 9)"},
        {"a silent exit 1 is a failure whatever the program's name", "lsof", "exit 1", false, "lsof failed (exit status: 1)"},
        {"output of a failed command is the error", "tool", "echo '  it broke  '; exit 3", false, "it broke"},
        {"standard error wins over output", "tool", "echo out; echo err >&2; exit 2", false, "err"},
        {"invalid bytes are replaced", "tool", "printf 'a\\377b'", true, "a\xEF\xBF\xBD" "b"},
    };
    for (const auto& row : rows) {
        stand_in(row.program, row.body);
        const auto ran = run(row.program);
        ASSERT_EQ(ran.ok(), row.ok) << row.name;
        EXPECT_EQ(ran.ok() ? *ran : ran.error().message(), row.text) << row.name;
    }
}

TEST_F(CommandRun, FullPathAndArgumentsReachTheProgram) {
    stand_in("lister", "echo \"$1|$2\"");
    const auto ran = run((bin / "lister").string(), {"two words", "-x"});
    ASSERT_TRUE(ran.ok());
    EXPECT_EQ(*ran, "two words|-x");
}

TEST_F(CommandRun, MissingProgramSaysItCouldNotRun) {
    const auto ran = run("no-such-tool-here");
    ASSERT_FALSE(ran.ok());
    EXPECT_EQ(ran.error().message(), "couldn't run no-such-tool-here: No such file or directory (os error 2)");
}

TEST_F(CommandRun, OverTheLimitIsKilledAndSaysWhatItPrinted) {
    struct Row {
        const char* name;
        const char* body;
        const char* text;
    };
    const Row rows[] = {
        {"two warning lines joined", "printf 'first  warning\\n  second\\n' >&2; sleep 60", "slow didn't finish: first warning second"},
        {"output when no errors", "echo partial; sleep 60", "slow didn't finish: partial"},
        {"nothing printed names the limit", "sleep 60", "slow didn't finish in 1s"},
    };
    for (const auto& row : rows) {
        stand_in("slow", row.body);
        const auto ran = run("slow", {}, 1s);
        ASSERT_FALSE(ran.ok()) << row.name;
        EXPECT_EQ(ran.error().message(), row.text) << row.name;
    }
}

TEST(ProgramName, IsTheLastComponent) {
    const std::pair<const char*, const char*> rows[] = {
        {"tailscale", "tailscale"}, {"/usr/bin/tailscale", "tailscale"}, {"/usr/bin/", "bin"}, {"/", ""}, {"", ""}, {"a/..", ""}};
    for (const auto& [path, name] : rows) EXPECT_EQ(ports::program_name(path), name) << path;
}

}  // namespace
