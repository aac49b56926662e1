// The agent and model rows' choices and texts, and the check a hand-typed model must pass.

#include <TarvoZezuzoz/Models/TaskPage/AgentModelRules.h>
#include <TarvoZezuzoz/Models/HandOff.h>

#include <gtest/gtest.h>

namespace {

using Names = std::vector<std::string>;

TEST(AgentModelRules, AgentOptionsAlwaysHoldTheTasksBuilder)
{
    struct OptionCase {
        const char* name;
        bool signedIn;
        Names live;
        const char* builder;
        Names options;
    };
    const OptionCase cases[] = {
        {"signed out", false, {"claude", "aider"}, "claude", {"claude", "codex"}},
        {"signed out, other builder", false, {}, "shell", {"claude", "codex", "shell"}},
        {"signed in", true, {"claude", "aider"}, "aider", {"claude", "aider"}},
        {"signed in, builder gone", true, {"claude"}, "codex", {"claude", "codex"}},
    };
    for (const OptionCase& row : cases)
        EXPECT_EQ(AgentModelRules::agentOptions(row.signedIn, row.live, row.builder), row.options) << row.name;
}

TEST(AgentModelRules, ModelsOfferedCustomModelsAndWhatASwitchKeeps)
{
    EXPECT_EQ(AgentModelRules::modelOptions("claude"), (Names{"opus", "sonnet", "haiku"}));
    EXPECT_EQ(AgentModelRules::modelOptions("codex"), (Names{"gpt-5", "gpt-5-codex"}));
    EXPECT_TRUE(AgentModelRules::modelOptions("shell").empty());
    EXPECT_TRUE(AgentModelRules::modelOptions("aider").empty());

    struct SwitchCase {
        std::optional<std::string> model;
        const char* to;
        std::optional<std::string> kept;
    };
    const SwitchCase cases[] = {
        {"sonnet", "codex", std::nullopt},
        {"gpt-5", "codex", "gpt-5"},
        {std::nullopt, "codex", std::nullopt},
        {"gpt-5-codex", "claude", std::nullopt},
        {"opus", "claude", "opus"},
    };
    for (const SwitchCase& row : cases)
        EXPECT_EQ(AgentModelRules::modelAfterSwitch(row.model, row.to), row.kept) << row.model.value_or("none") << " to " << row.to;

    ZezuzozTask task;
    task.builder = "claude";
    EXPECT_EQ(AgentModelRules::customModel(task), std::nullopt);
    task.model = "opus";
    EXPECT_EQ(AgentModelRules::customModel(task), std::nullopt);
    task.model = "gpt-5";
    EXPECT_EQ(AgentModelRules::customModel(task), "gpt-5");
}

TEST(AgentModelRules, HelpTextsPerStateAndModel)
{
    EXPECT_EQ(AgentModelRules::agentHelp(TaskState::merged), "It's merged");
    EXPECT_EQ(AgentModelRules::agentHelp(TaskState::cancelled), "It's cancelled");
    EXPECT_EQ(AgentModelRules::agentHelp(TaskState::closed), "It's cancelled");
    EXPECT_EQ(AgentModelRules::agentHelp(TaskState::building), "What builds it, from its next session");
    EXPECT_EQ(AgentModelRules::modelHelp("codex", "gpt-5"), "Its sessions run Codex with --model gpt-5");
    EXPECT_EQ(AgentModelRules::modelHelp("claude", std::nullopt), "Claude Code's own default on the machine it runs on");
    EXPECT_EQ(AgentModelRules::modelPlaceholder("codex"), "gpt-5");
    EXPECT_EQ(AgentModelRules::modelPlaceholder("shell"), "claude-opus-4-1");
    EXPECT_EQ(AgentModelRules::customModelMessage("aider"), "Any model Aider takes with --model. Leave it blank for its default.");
    EXPECT_EQ(AgentModelRules::customModelTitle("T-9"), "Model for T-9");
    for (const TaskState state : allTaskStates)
        EXPECT_EQ(AgentModelRules::isLocked(state), state == TaskState::merged || state == TaskState::cancelled || state == TaskState::closed);
}

TEST(AgentModelRules, HandTypedModelsMustBeOneCommandLineWord)
{
    struct ModelCase {
        const char* typed;
        std::optional<std::string_view> problem;
    };
    const std::optional<std::string_view> accepted;
    const std::optional<std::string_view> characters = HandOff::modelNameRule;
    const std::optional<std::string_view> dash = AgentModelRules::leadingDashRule;
    const ModelCase cases[] = {
        {"", accepted},
        {"   ", accepted},
        {"claude-opus-4-1", accepted},
        {" gpt-5 ", accepted},
        {"anthropic:claude_3.5", accepted},
        {"org/model", characters},
        {"opus; rm -rf ~", characters},
        {"opus --dangerously", characters},
        {"$(whoami)", characters},
        {"a\"b", characters},
        {"modèle", characters},
        {"two\nlines", characters},
        {"--dangerously-skip-permissions", dash},
        {" -x", dash},
    };
    for (const ModelCase& row : cases)
        EXPECT_EQ(AgentModelRules::customModelProblem(row.typed), row.problem) << row.typed;
}

} // namespace
