#include "Support.h"
#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/Doctor.h"
#include "cli/Run.h"
#include "cli/Verb.h"
#include "health/Sampler.h"
#include "locks/Command.h"
#include "secrets/Command.h"
#include "base/Errors.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <sstream>

using runner::parse;

namespace {

// The record of options the command line filled for the verb it chose.
template <class Options>
const Options& cli_options(const runner::Parsed& parsed) {
    return runner::options_of<Options>(parsed.cli->chosen->options);
}

struct ExitCase {
    const char* name;
    std::vector<std::string> words;
    int exit_code;
    const char* out_contains;  // on standard output, or standard error for non-zero
};

class CommandLine : public runner_test::TempHome {};

TEST_F(CommandLine, ExitStatusesAndTexts) {
    const ExitCase cases[] = {
        {"version", {"--version"}, 0, "tarvo-runner 0.114.0\n"},
        {"short help", {"-h"}, 0, "Connects this machine to your Tarvo Zezuzoz and runs its agent sessions\n"},
        {"long help", {"--help"}, 0, "`tarvo-runner run` runs the runner."},
        {"help lists closing lines", {"help"}, 0, "`tarvo-runner uninstall --unenroll` removes the service"},
        {"help of a subcommand", {"help", "mcp"}, 0, "The `agents` MCP server over stdio"},
        {"hidden subcommand has help", {"sentry-test", "--help"}, 0, "The factory whose org to tag it with"},
        {"help hook is unknown", {"help", "hook"}, 2, "unrecognized subcommand 'hook'"},
        {"help statusline is unknown", {"help", "statusline"}, 2, "unrecognized subcommand 'statusline'"},
        {"hook after another word", {"status", "hook"}, 2, "error:"},
        {"unknown option", {"status", "--nope"}, 2, "error:"},
        {"unknown subcommand", {"frobnicate"}, 2, "error:"},
        {"option twice", {"status", "--url", "a", "--url", "b"}, 2, "error:"},
        {"enroll without url", {"enroll", "--code", "ABCD-EFGH"}, 2, "--url"},
        {"enroll without a code", {"enroll", "--url", "http://127.0.0.1:8787"}, 2, "--code"},
        {"enroll with two codes", {"enroll", "--url", "http://127.0.0.1:8787", "--code", "ABCD-EFGH", "--code-stdin"},
         2, "--code"},
        {"secrets alone", {"secrets"}, 2, "pull"},
        {"lock without dashes", {"lock", "db", "make", "test"}, 2, "error:"},
        {"lock with bare dashes", {"lock", "db", "--"}, 2, "error:"},
        {"lock with no slots", {"lock", "--slots", "0", "db", "--", "make"}, 2, "--slots"},
        {"lock with negative slots", {"lock", "--slots", "-1", "db", "--", "make"}, 2, "--slots"},
        {"lock with too many slots", {"lock", "--slots", "4294967296", "db", "--", "make"}, 2, "--slots"},
        {"lock with fractional slots", {"lock", "--slots", "1.5", "db", "--", "make"}, 2, "--slots"},
        {"lock with negative timeout", {"lock", "--timeout", "-5", "db", "--", "make"}, 2, "--timeout"},
        {"lock with timeout past 64 bits", {"lock", "--timeout", "18446744073709551616", "db", "--", "make"}, 2,
         "--timeout"},
        {"lock with signed timeout", {"lock", "--timeout", "+5", "db", "--", "make"}, 2, "--timeout"},
        {"lock with timeout in words", {"lock", "--timeout", "ten", "db", "--", "make"}, 2, "--timeout"},
        {"lock with empty timeout", {"lock", "--timeout", "", "db", "--", "make"}, 2, "--timeout"},
        {"run on a socket path", {"run", "--tmux-socket", "../../../tmp/evil"}, 2, "`../../../tmp/evil` isn't a plain name"},
        {"run on a hidden name", {"run", "--tmux-socket", ".."}, 2, "isn't a plain name"},
        {"run on an empty name", {"run", "--tmux-socket", ""}, 2, "isn't a plain name"},
        {"locks on a socket path", {"locks", "--tmux-socket", "a/b"}, 2, "isn't a plain name"},
        {"lock on a socket path", {"lock", "--tmux-socket", "/tmp/x", "db", "--", "make"}, 2, "isn't a plain name"},
        {"secrets on a socket path", {"secrets", "pull", "--tmux-socket", "x y", "repo"}, 2, "isn't a plain name"},
    };
    ::setenv("TARVO_URL", "https://from-env.example", 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parsed = parse(c.words, "tarvo-runner");
        EXPECT_FALSE(parsed.cli);
        EXPECT_EQ(parsed.exit_code, c.exit_code);
        const std::string& text = c.exit_code == 0 ? parsed.out : parsed.err;
        EXPECT_NE(text.find(c.out_contains), std::string::npos) << text;
        EXPECT_TRUE((c.exit_code == 0 ? parsed.err : parsed.out).empty());
    }
}

TEST_F(CommandLine, ShortHelpPointsToMoreWhereThereIsMore) {
    const struct {
        const char* name;
        std::vector<std::string> words;
        bool points_to_more;
    } rows[] = {
        {"top level", {"-h"}, true},
        {"install", {"install", "-h"}, true},
        {"uninstall", {"uninstall", "-h"}, true},
        {"update", {"update", "-h"}, true},
        {"status", {"status", "-h"}, false},
        {"lock", {"lock", "-h"}, false},
        {"secrets pull", {"secrets", "pull", "-h"}, false},
        {"long top level", {"--help"}, false},
        {"long install", {"install", "--help"}, false},
        {"help install", {"help", "install"}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto parsed = parse(row.words, "tarvo-runner");
        ASSERT_EQ(parsed.exit_code, 0) << parsed.err;
        EXPECT_NE(parsed.out.find("Print help"), std::string::npos) << parsed.out;
        EXPECT_EQ(parsed.out.find("Print help (see more with '--help')") != std::string::npos, row.points_to_more)
            << parsed.out;
    }
}

TEST_F(CommandLine, NumericOptionsTakeTheirWholeRange) {
    const struct {
        const char* option;
        const char* value;
    } rows[] = {{"--slots", "1"}, {"--slots", "4294967295"}, {"--timeout", "0"}, {"--timeout", "18446744073709551615"}};
    for (const auto& row : rows) {
        const auto parsed = parse({"lock", row.option, row.value, "db", "--", "make"}, "tarvo-runner");
        ASSERT_TRUE(parsed.cli) << row.option << " " << row.value << ": " << parsed.err;
        const auto& lock = cli_options<locks::LockCommand>(parsed);
        if (std::string_view(row.option) == "--slots") EXPECT_EQ(std::to_string(lock.slots), row.value);
        else EXPECT_EQ(std::to_string(lock.timeout.value()), row.value);
    }
}

TEST_F(CommandLine, HelpHidesSentryTestAndToken) {
    ::setenv("TARVO_TOKEN", "very-secret-token", 1);
    ::setenv("TARVO_URL", "https://from-env.example", 1);
    const auto top = parse({"help"}, "tarvo-runner");
    EXPECT_EQ(top.out.find("sentry-test"), std::string::npos);
    const auto run = parse({"run", "--help"}, "tarvo-runner");
    EXPECT_EQ(run.out.find("very-secret-token"), std::string::npos);
    EXPECT_NE(run.out.find("TARVO_TOKEN"), std::string::npos);
    EXPECT_NE(run.out.find("TARVO_URL=https://from-env.example"), std::string::npos);
}

TEST_F(CommandLine, NoSubcommandGivesEmptyCli) {
    const auto parsed = parse({}, "tarvo-runner");
    ASSERT_TRUE(parsed.cli);
    EXPECT_FALSE(parsed.cli->chosen);
}

TEST_F(CommandLine, RunTakesOptionsThenEnvironment) {
    ::setenv("TARVO_TMUX_SOCKET", "from-env", 1);
    auto parsed = parse({"run", "--tmux-socket", "given"}, "tarvo-runner");
    ASSERT_TRUE(parsed.cli);
    EXPECT_EQ(cli_options<runner::Args>(parsed).tmux_socket, "given");

    parsed = parse({"run"}, "tarvo-runner");
    EXPECT_EQ(cli_options<runner::Args>(parsed).tmux_socket, "from-env");
    ::setenv("TARVO_TMUX_SOCKET", "../evil", 1);
    parsed = parse({"run"}, "tarvo-runner");
    EXPECT_FALSE(parsed.cli);
    EXPECT_NE(parsed.err.find("`../evil` isn't a plain name"), std::string::npos) << parsed.err;
    ::unsetenv("TARVO_TMUX_SOCKET");
    parsed = parse({"run", "--tmux-socket", "tarvo-2.test_a"}, "tarvo-runner");
    ASSERT_TRUE(parsed.cli) << parsed.err;
    parsed = parse({"run"}, "tarvo-runner");
    EXPECT_EQ(cli_options<runner::Args>(parsed).tmux_socket, "tarvo");

    ::setenv("TARVO_TEST", "true", 1);
    ::setenv("TARVO_TOKEN", "tok", 1);
    parsed = parse({"run"}, "tarvo-runner");
    const auto& args = cli_options<runner::Args>(parsed);
    EXPECT_TRUE(args.test);
    EXPECT_EQ(args.token, "tok");

    ::setenv("TARVO_TEST", "1", 1);
    EXPECT_EQ(parse({"run"}, "tarvo-runner").exit_code, 2);
    EXPECT_TRUE(cli_options<runner::Args>(parse({"run", "--test"}, "tarvo-runner")).test);
}

// Every setting of `run`, row by row: its variable fills it, its option wins over the variable, the help
// names the variable (with its value unless the setting is a secret), and only a secret has a word from
// `doctor`.
TEST_F(CommandLine, RunSettingsComeFromTheirRows) {
    using Field = std::function<std::string(const runner::Args&)>;
    const std::map<std::string_view, Field> fields{
        {"url", [](const runner::Args& a) { return a.url.value_or("(none)"); }},
        {"token", [](const runner::Args& a) { return a.token.value_or("(none)"); }},
        {"runner_id", [](const runner::Args& a) { return a.runner_id.value_or("(none)"); }},
        {"test", [](const runner::Args& a) { return a.test ? "true" : "false"; }},
        {"tmux_socket", [](const runner::Args& a) { return a.tmux_socket; }},
    };
    ASSERT_EQ(fields.size(), runner::setting_rows.size());
    for (const runner::Setting& row : runner::setting_rows) {
        SCOPED_TRACE(row.name);
        const Field& field = fields.at(row.name);
        const std::string option(row.option), variable(row.variable);
        const bool flag = row.value_name.empty();
        const auto run_args = [](const std::vector<std::string>& words) {
            const auto parsed = parse(words, "tarvo-runner");
            EXPECT_TRUE(parsed.cli) << parsed.err;
            return parsed.cli ? cli_options<runner::Args>(parsed) : runner::Args{};
        };

        EXPECT_EQ(field(run_args({"run"})), row.default_value.empty() ? "(none)" : std::string(row.default_value));
        ::setenv(variable.c_str(), flag ? "true" : "from-env", 1);
        EXPECT_EQ(field(run_args({"run"})), flag ? "true" : "from-env");
        if (!flag) EXPECT_EQ(field(run_args({"run", option, "given"})), "given");
        if (flag) EXPECT_EQ(field(run_args({"run", option})), "true");

        const std::string help = parse({"run", "--help"}, "tarvo-runner").out;
        EXPECT_NE(help.find(option), std::string::npos) << help;
        const bool value_shown = help.find(variable + "=") != std::string::npos;
        EXPECT_EQ(value_shown, row.shown == runner::Shown::value) << help;
        EXPECT_EQ(runner::doctor_note(row).empty(), row.shown == runner::Shown::value);
        ::unsetenv(variable.c_str());
    }
    EXPECT_EQ(runner::doctor_note(runner::setting("token")),
              "A runner token given by hand belongs in TARVO_TOKEN, not in --token.");
}

TEST_F(CommandLine, FlagVariableMustSayTrueOrFalse) {
    ::setenv("TARVO_TEST", "yes", 1);
    const auto parsed = parse({"run"}, "tarvo-runner");
    EXPECT_FALSE(parsed.cli);
    EXPECT_EQ(parsed.exit_code, 2);
    EXPECT_NE(parsed.err.find("error: invalid value 'yes' for '--test' from TARVO_TEST: use true or false\n"),
              std::string::npos)
        << parsed.err;
    ::setenv("TARVO_TEST", "false", 1);
    EXPECT_FALSE(cli_options<runner::Args>(parse({"run"}, "tarvo-runner")).test);
}

TEST_F(CommandLine, EnrollIgnoresRunVariables) {
    ::setenv("TARVO_URL", "https://from-env.example", 1);
    ::setenv("TARVO_RUNNER_ID", "env-id", 1);
    const auto parsed = parse({"enroll", "--url", "http://127.0.0.1:8787", "--code", "abcd efgh"}, "tarvo-runner");
    ASSERT_TRUE(parsed.cli);
    const auto& enroll = cli_options<runner::EnrollOptions>(parsed);
    EXPECT_EQ(enroll.url, "http://127.0.0.1:8787");
    EXPECT_EQ(enroll.code, "abcd efgh");
    EXPECT_FALSE(enroll.runner_id);
    ::unsetenv("TARVO_RUNNER_ID");
}

TEST_F(CommandLine, EnrollTakesTheCodeFromStandardInput) {
    const auto parsed = parse({"enroll", "--url", "http://127.0.0.1:8787", "--code-stdin"}, "tarvo-runner");
    ASSERT_TRUE(parsed.cli);
    const auto& enroll = cli_options<runner::EnrollOptions>(parsed);
    EXPECT_TRUE(enroll.code_stdin);
    EXPECT_TRUE(enroll.code.empty());
}

TEST(EnrollCode, ReadsTheFirstLineOfTheInput) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"ABCD-EFGH\n", "ABCD-EFGH"},
        {"abcd efgh", "abcd efgh"},
        {"ABCD-EFGH\nsecond line\n", "ABCD-EFGH"},
        {"", std::nullopt},
        {"\n", std::nullopt},
        {"   \nABCD-EFGH\n", std::nullopt},
        {std::string(64, 'A') + "\n", std::string(64, 'A')},
        {std::string(65, 'A') + "\n", std::nullopt},
        {std::string(10u << 20, 'A'), std::nullopt},
    };
    for (const auto& [input, code] : cases) {
        SCOPED_TRACE(input.substr(0, 80));
        std::istringstream in(input);
        const auto read = runner::read_code(in);
        EXPECT_EQ(read ? std::optional(*read) : std::nullopt, code);
        if (!read)
            EXPECT_NE(read.error().message().find(input.size() > 64 ? "is longer than a one-time code can be"
                                                                     : "No code on the standard input"),
                      std::string::npos)
                << read.error().message();
        // A code too long is not read to its end.
        if (input.size() > 100) EXPECT_LT(in.tellg(), 100);
    }
}

TEST_F(CommandLine, LockTakesTheCommandAfterDashes) {
    const auto parsed = parse({"lock", "db", "--", "make", "--jobs", "test"}, "tarvo-runner");
    ASSERT_TRUE(parsed.cli);
    const auto& lock = cli_options<locks::LockCommand>(parsed);
    EXPECT_EQ(lock.name, "db");
    EXPECT_EQ(lock.slots, 1u);
    EXPECT_FALSE(lock.timeout);
    EXPECT_EQ(lock.command, (std::vector<std::string>{"make", "--jobs", "test"}));
}

TEST_F(CommandLine, SubcommandFields) {
    const struct {
        const char* name;
        std::vector<std::string> words;
        std::function<void(const runner::Parsed&)> expect;
    } rows[] = {
        {"uninstall", {"uninstall", "--dry-run", "--unenroll"},
         [](const runner::Parsed& parsed) {
             const auto& uninstall = cli_options<runner::UninstallOptions>(parsed);
             EXPECT_TRUE(uninstall.dry_run && uninstall.unenroll);
         }},
        {"secrets pull", {"secrets", "pull", "o/r", "--out", "x.env", "--force"},
         [](const runner::Parsed& parsed) {
             const auto& pull = cli_options<secrets::CliRequest>(parsed);
             EXPECT_FALSE(pull.list);
             EXPECT_EQ(pull.repo, "o/r");
             EXPECT_EQ(pull.out, std::filesystem::path("x.env"));
             EXPECT_TRUE(pull.force);
         }},
        {"secrets list", {"secrets", "list"},
         [](const runner::Parsed& parsed) { EXPECT_TRUE(cli_options<secrets::CliRequest>(parsed).list); }},
        {"update", {"update", "--check", "--url", "https://f.example"},
         [](const runner::Parsed& parsed) {
             const auto& update = cli_options<runner::UpdateOptions>(parsed);
             EXPECT_TRUE(update.check);
             EXPECT_FALSE(update.force);
             EXPECT_EQ(update.url, "https://f.example");
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto parsed = parse(row.words, "tarvo-runner");
        ASSERT_TRUE(parsed.cli && parsed.cli->chosen) << parsed.err;
        EXPECT_EQ(parsed.cli->chosen->verb->name, row.words.front());
        row.expect(parsed);
    }
}

TEST(ErrorReport, FormatsCausesAsTheProcessEntryPrintsThem) {
    EXPECT_EQ(errors::Error("plain").report(), "Error: plain\n");
    EXPECT_EQ(errors::Error("inner").context("outer").report(), "Error: outer\n\nCaused by:\n    inner\n");
    EXPECT_EQ(errors::Error("root").context("middle").context("top").report(),
              "Error: top\n\nCaused by:\n    0: middle\n    1: root\n");
    EXPECT_EQ(errors::Error("root").context("middle").context("top").chain(), "top: middle: root");
}

// A machine that is not enrolled is told where its code comes from: the app or the factory's site, which
// the person has, never a web app.
TEST_F(CommandLine, NotEnrolledNamesWhereTheCodeComesFrom) {
    const auto settings = runner::settings(runner::Args{}, std::nullopt, "host");
    ASSERT_FALSE(settings);
    EXPECT_EQ(settings.error().message(),
              "this machine isn't enrolled. Get a one-time code from Add machine in the Tarvo Zezuzoz app, or from "
              "your factory's site, and run:\n\n"
              "    echo XXXX-XXXX | tarvo-runner enroll --url https://\u2026 --code-stdin\n\n"
              "(or pass --token / TARVO_TOKEN)");
    for (const auto& words : {std::vector<std::string>{"--help"}, std::vector<std::string>{"enroll", "--help"}}) {
        const auto help = parse(words, "tarvo-runner").out;
        EXPECT_EQ(help.find("web app"), std::string::npos) << help;
        EXPECT_NE(help.find("Tarvo Zezuzoz app"), std::string::npos) << help;
    }
}

}  // namespace

namespace {

// `doctor` lists the person's own agents whose words go on their command line, and only those.
TEST(Doctor, ListsTheAgentsWhoseWordsAreOnTheirCommandLine) {
    auto agents = agents::builtins();
    EXPECT_EQ(doctor::command_line_agents(agents), "");
    agents.push_back({"echoer", "Echoer", "echoer", {}, agents::PromptMode::with_flag("--message"), false});
    agents.push_back({"quiet", "Quiet", "quiet", {}, agents::PromptMode::none(), false});
    agents.push_back({"scribe", "Scribe", "scribe", {}, agents::PromptMode::positional(), false});
    EXPECT_EQ(doctor::command_line_agents(agents),
              "Agents of agents.toml that get a task's words on their command line, where every user of this machine "
              "can read them:\n"
              "  echoer (after --message)\n"
              "  scribe (as its last argument)\n");
}

// `doctor` says of the agents what the runner's health reports: the same probe finds them.
TEST_F(CommandLine, DoctorReportsTheAgentsAsHealthFindsThem) {
    // The login shell sets PATH afresh; the stand-ins come first.
    ::setenv("SHELL", "/bin/sh", 1);
    runner_test::write_file(home / ".profile", "PATH=\"" + bin.string() + ":$PATH\"\n");
    const std::string path = (bin / "claude").string();
    const auto claude_check = [] {
        for (const auto& check : doctor::collect(false))
            if (check.name == "claude") return std::optional<doctor::Check>(check);
        return std::optional<doctor::Check>();
    };
    struct Case {
        const char* name;
        std::string body;
        bool present;
        std::string detail;
        bool reported;
    };
    const Case cases[] = {
        {"answers", "case \"$1\" in --version) echo '2.0.14 (Claude Code)';; auth) echo '{\"loggedIn\":true}';; esac", true,
         path + " 2.0.14 (signed in)", true},
        {"answers no version", "echo 'Stand-in agent'", false, path + ": `claude --version` gave no version", false},
        {"never ends", "exec sleep 600", false, path + ": `claude --version` did not answer within 5s", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stand_in("claude", c.body);
        const auto check = claude_check();
        ASSERT_TRUE(check);
        EXPECT_EQ(check->present, c.present);
        EXPECT_EQ(check->detail, c.detail);
        const auto installs = health::installs(health::agents_now());
        EXPECT_EQ(installs.size() == 1 && installs[0].name == "claude", c.reported);
    }
}

}  // namespace
