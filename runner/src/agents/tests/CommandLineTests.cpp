// The exact command line of every agent and mode, and what the login shell makes of it when it runs.
#include "Support.h"

#include "agents/Command.h"
#include "base/Process.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

using agents::Agent;
using agents::PromptMode;
using Args = std::vector<std::string>;
using runner_test::read_file;
using runner_test::write_file;

const std::string kExec = R"(exec "$0" "$@")";

Agent builtin(const std::string& id) {
    for (auto& agent : agents::builtins())
        if (agent.id == id) return agent;
    ADD_FAILURE() << "no built-in " << id;
    return {};
}

Agent user_agent(std::string id, std::string command, Args args, PromptMode prompt) {
    return {std::move(id), "User", std::move(command), std::move(args), std::move(prompt), false};
}

agents::Unattended unattended(Wire::UnattendedMode mode, Args commands = {}, Args connectors = {}) {
    agents::Unattended out;
    out.mode = mode;
    out.commands = std::move(commands);
    out.connectors = std::move(connectors);
    return out;
}

// The six leading words of every agent with a command.
Args lead(const std::string& command) { return {"/bin/zsh", "-l", "-i", "-c", kExec, command}; }

Args concat(Args head, const Args& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

struct Line {
    const char* name;
    Agent agent;
    agents::Resume resume;
    Args extra;
    std::optional<std::string> model;
    std::optional<agents::Unattended> unattended;
    Args images;
    Args expected;
};

// No line holds a prompt: the task's words reach a built-in agent through its terminal, and another agent
// through its prompt file.
TEST(AgentCommandLine, EveryAgentAndModeExactly) {
    const Args extra{"--settings", "/h/s.json"};
    const Line lines[] = {
        {"shell ignores everything", builtin("shell"), agents::resume::Latest{}, extra, "opus",
         unattended(Wire::UnattendedMode::skip), {"a.png"}, {"/bin/zsh", "-l"}},
        {"claude fresh with model", builtin("claude"), agents::resume::Fresh{}, extra, "opus", std::nullopt, {},
         concat(lead("claude"), {"--settings", "/h/s.json", "--model", "opus"})},
        {"claude latest", builtin("claude"), agents::resume::Latest{}, extra, std::nullopt, std::nullopt, {},
         concat(lead("claude"), {"--continue", "--settings", "/h/s.json"})},
        {"codex latest", builtin("codex"), agents::resume::Latest{}, extra, std::nullopt, std::nullopt, {},
         concat(lead("codex"), {"resume", "--last", "--settings", "/h/s.json"})},
        {"claude resumes a saved conversation in lower case", builtin("claude"),
         agents::resume::Id{"0A1B2C3D-0000-4000-8000-00000000000F"}, {}, std::nullopt, std::nullopt, {},
         concat(lead("claude"), {"--resume", "0a1b2c3d-0000-4000-8000-00000000000f"})},
        {"codex resumes a saved conversation", builtin("codex"), agents::resume::Id{"0a1b2c3d-0000-4000-8000-00000000000f"},
         {}, std::nullopt, std::nullopt, {}, concat(lead("codex"), {"resume", "0a1b2c3d-0000-4000-8000-00000000000f"})},
        {"an id without hyphens starts afresh", builtin("claude"), agents::resume::Id{"0a1b2c3d000040008000000000000000"},
         {}, std::nullopt, std::nullopt, {}, lead("claude")},
        {"an id in braces starts afresh", builtin("codex"), agents::resume::Id{"{0a1b2c3d-0000-4000-8000-00000000000f}"},
         {}, std::nullopt, std::nullopt, {}, lead("codex")},
        {"codex images in one word", builtin("codex"), agents::resume::Fresh{}, {}, std::nullopt, std::nullopt,
         {"a.png", "b.png"}, concat(lead("codex"), {"--image=a.png,b.png"})},
        {"claude takes no images", builtin("claude"), agents::resume::Fresh{}, {}, std::nullopt, std::nullopt,
         {"a.png", "b.png"}, lead("claude")},
        {"claude ask mode adds nothing", builtin("claude"), agents::resume::Fresh{}, {}, std::nullopt,
         unattended(Wire::UnattendedMode::ask), {}, lead("claude")},
        {"claude skip", builtin("claude"), agents::resume::Fresh{}, {}, "m", unattended(Wire::UnattendedMode::skip), {},
         concat(lead("claude"), {"--model", "m", "--permission-mode", "bypassPermissions"})},
        {"codex skip", builtin("codex"), agents::resume::Fresh{}, {}, std::nullopt, unattended(Wire::UnattendedMode::skip),
         {"i.png"}, concat(lead("codex"), {"--dangerously-bypass-approvals-and-sandbox", "--image=i.png"})},
        {"claude project", builtin("claude"), agents::resume::Fresh{}, {}, std::nullopt,
         unattended(Wire::UnattendedMode::project, {"npm test"}, {"docs"}), {},
         concat(lead("claude"),
                {"--allowedTools=mcp__tarvo,mcp__docs,Bash(git:*),Bash(npm:*)", "--permission-mode", "auto"})},
        {"codex project", builtin("codex"), agents::resume::Fresh{}, {}, std::nullopt,
         unattended(Wire::UnattendedMode::project, {"npm test"}, {"docs"}), {},
         concat(lead("codex"), {"--ask-for-approval", "on-request", "-c", "approvals_reviewer=\"auto_review\"", "--sandbox",
                                "workspace-write", "-c", "sandbox_workspace_write.network_access=true"})},
        {"a user agent gets no permissions, model or images", user_agent("mine", "claude", {"--model", "x"}, PromptMode::positional()),
         agents::resume::Latest{}, {}, "m", unattended(Wire::UnattendedMode::skip), {"a.png"},
         concat(lead("claude"), {"--model", "x"})},
        {"a flag agent", user_agent("scribe", "scribe-cli", {"--quiet"}, PromptMode::with_flag("--message")),
         agents::resume::Fresh{}, {}, std::nullopt, std::nullopt, {}, concat(lead("scribe-cli"), {"--quiet"})},
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(line.name);
        EXPECT_EQ(agents::argv("/bin/zsh", line.agent, line.resume, line.extra, line.model, line.unattended, line.images),
                  line.expected);
    }
}

// The prompt file's script takes the place of the plain one, the flag quoted before the words; an agent that
// takes no words, and the plain shell, keep their line.
TEST(AgentCommandLine, WordsFromThePromptFile) {
    const std::string read = R"sh(p="$(cat -- "$TARVO_PROMPT_FILE"; printf .)"; p="${p%.}"; rm -f -- "$TARVO_PROMPT_FILE"; )sh";
    struct Row {
        const char* name;
        Agent agent;
        Args expected;
    };
    const Row rows[] = {
        {"positional", user_agent("mine", "mine-cli", {"--x"}, PromptMode::positional()), {"/bin/zsh", "-l", "-i", "-c", read + R"sh(exec "$0" "$@" "$p")sh", "mine-cli", "--x"}},
        {"flag", user_agent("scribe", "scribe-cli", {}, PromptMode::with_flag("--message")), {"/bin/zsh", "-l", "-i", "-c", read + R"sh(exec "$0" "$@" '--message' "$p")sh", "scribe-cli"}},
        {"a flag with a quote", user_agent("odd", "odd-cli", {}, PromptMode::with_flag("--it's")), {"/bin/zsh", "-l", "-i", "-c", read + R"sh(exec "$0" "$@" '--it'\''s' "$p")sh", "odd-cli"}},
        {"no words", user_agent("quiet", "quiet-cli", {}, PromptMode::none()), lead("quiet-cli")},
        {"the plain shell", builtin("shell"), {"/bin/zsh", "-l"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(agents::argv_with_prompt_file("/bin/zsh", row.agent, agents::resume::Fresh{}, {}, std::nullopt,
                                                std::nullopt, {}),
                  row.expected);
    }
}

// Pasted into its terminal: the built-in agents; on its command line: the person's own; the plain shell and
// an agent of no prompt mode get no words.
TEST(AgentCommandLine, HowTheWordsReachEachAgent) {
    using agents::WordsBy;
    EXPECT_EQ(agents::words_by(builtin("claude")), WordsBy::paste);
    EXPECT_EQ(agents::words_by(builtin("codex")), WordsBy::paste);
    EXPECT_EQ(agents::words_by(builtin("shell")), WordsBy::nothing);
    EXPECT_EQ(agents::words_by(user_agent("claude", "my-claude", {}, PromptMode::with_flag("-p"))), WordsBy::paste);
    EXPECT_EQ(agents::words_by(user_agent("mine", "claude", {}, PromptMode::positional())), WordsBy::command_line);
    EXPECT_EQ(agents::words_by(user_agent("mine", "mine", {}, PromptMode::with_flag("--message"))), WordsBy::command_line);
    EXPECT_EQ(agents::words_by(user_agent("mine", "mine", {}, PromptMode::none())), WordsBy::nothing);
    EXPECT_EQ(agents::words_by(user_agent("mine", "", {}, PromptMode::positional())), WordsBy::nothing);
}

TEST(AgentCommandLine, ModelReplacesTheAgentsOwnChoices) {
    auto claude = builtin("claude");
    claude.args = {"--model", "x", "-m", "y", "--model=z", "--verbose"};
    const auto run = [](const Agent& agent, std::optional<std::string> model) {
        return agents::argv("/bin/zsh", agent, agents::resume::Fresh{}, {}, model, std::nullopt, {});
    };
    EXPECT_EQ(run(claude, "m"), concat(lead("claude"), {"--verbose", "--model", "m"}));
    EXPECT_EQ(run(claude, "  "), concat(lead("claude"), claude.args));
    const auto mine = user_agent("mine", "claude", claude.args, PromptMode::positional());
    EXPECT_EQ(run(mine, "m"), concat(lead("claude"), claude.args));
    EXPECT_EQ(agents::without_model({"-mNAME", "-m=NAME", "--Model", "x", "-m"}),
              (Args{"-mNAME", "-m=NAME", "--Model", "x"}));
}

TEST(AgentCommandLine, AdvertisedAgents) {
    for (const auto& agent : agents::builtins()) {
        const auto told = agents::advertised(agent);
        EXPECT_EQ(told.id, agent.id);
        EXPECT_EQ(told.takesPrompt, agent.id != "shell") << agent.id;
    }
    EXPECT_EQ(agents::builtins()[0].label, "Claude Code");
    EXPECT_EQ(agents::builtins()[1].label, "Codex");
}

// The command lines run for real, through a login shell, with a stand-in agent that writes down its words.
class RunningCommandLine : public runner_test::TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();
        stand_in("agent", "for word in \"$@\"; do printf '[%s]' \"$word\"; done > \"$HOME/words\"");
    }
    Agent agent() { return user_agent("agent", (bin / "agent").string(), {"--x"}, PromptMode::positional()); }
    process::Output run(const Args& args) {
        auto ran = process::capture(args);
        EXPECT_TRUE(ran) << ran.error().chain();
        return ran ? *ran : process::Output{};
    }
};

TEST_F(RunningCommandLine, EachWordReachesTheAgentAsItIs) {
    const std::string hostile = "-rf ' \"x\" $(touch pwned); `id` $HOME\nnext";
    const auto args = agents::argv("/bin/sh", agent(), agents::resume::Fresh{}, {"a b", hostile}, std::nullopt,
                                   std::nullopt, {});
    EXPECT_EQ(run(args).status, 0);
    EXPECT_EQ(read_file(home / "words"), "[a b][" + hostile + "][--x]");
    EXPECT_FALSE(fs::exists(home / "pwned"));
}

// The words reach the agent whole from its prompt file, trailing line feeds and all, after its flag; the file
// is gone once the agent runs.
TEST_F(RunningCommandLine, WordsFromThePromptFileReachTheAgentAsTheyAre) {
    const std::string words = "-rf ' \"x\" $(touch pwned); `id` $HOME\nnext\n\n";
    const auto file = home / "prompt.txt";
    for (const auto& mode : {PromptMode::positional(), PromptMode::with_flag("--message")}) {
        write_file(file, words);
        ::setenv("TARVO_PROMPT_FILE", file.c_str(), 1);
        auto flagged = agent();
        flagged.prompt = mode;
        const auto args = agents::argv_with_prompt_file("/bin/sh", flagged, agents::resume::Fresh{}, {"a b"},
                                                        std::nullopt, std::nullopt, {});
        EXPECT_EQ(run(args).status, 0);
        ::unsetenv("TARVO_PROMPT_FILE");
        const std::string flag = mode.kind == PromptMode::Kind::flag ? "[--message]" : "";
        EXPECT_EQ(read_file(home / "words"), "[a b][--x]" + flag + "[" + words + "]");
        EXPECT_FALSE(fs::exists(file));
    }
    EXPECT_FALSE(fs::exists(home / "pwned"));
}

// The login shell: SHELL first, then the password file, then the fixed fallbacks.
TEST_F(RunningCommandLine, LoginShell) {
    ::setenv("SHELL", "/opt/fish", 1);
    EXPECT_EQ(agents::login_shell(), "/opt/fish");
    const auto first_fallback = [] {
        for (const char* shell : {"/bin/zsh", "/bin/bash", "/bin/sh"})
            if (fs::exists(shell)) return std::string(shell);
        return std::string("/bin/sh");
    }();
    ::setenv("SHELL", "   ", 1);
    ::unsetenv("USER");
    ::unsetenv("LOGNAME");
    EXPECT_EQ(agents::login_shell(), first_fallback);
    ::setenv("USER", "", 1);
    ::setenv("LOGNAME", "root", 1);
    EXPECT_EQ(agents::login_shell(), first_fallback);
    ::setenv("USER", "no-such-user-here", 1);
    EXPECT_EQ(agents::login_shell(), first_fallback);
}

}  // namespace
