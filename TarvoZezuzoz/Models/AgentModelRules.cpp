#include "AgentModelRules.h"

#include <TarvoZezuzoz/Models/HandOff.h>

#include <algorithm>
#include <cctype>

namespace AgentModelRules {

namespace {

std::string_view trimmed(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

bool isLocked(TaskState state)
{
    return state == TaskState::merged || state == TaskState::cancelled || state == TaskState::closed;
}

std::vector<std::string> agentOptions(bool signedIn, const std::vector<std::string>& liveAgents, const std::string& builder)
{
    std::vector<std::string> options = signedIn ? liveAgents : std::vector<std::string>{"claude", "codex"};
    if (std::ranges::find(options, builder) == options.end())
        options.push_back(builder);
    return options;
}

std::vector<std::string> modelOptions(std::string_view builder)
{
    if (builder == "claude")
        return {"opus", "sonnet", "haiku"};
    if (builder == "codex")
        return {"gpt-5", "gpt-5-codex"};
    return {};
}

std::optional<std::string> customModel(const ZezuzozTask& task)
{
    if (!task.model)
        return std::nullopt;
    const auto offered = modelOptions(task.builder);
    return std::ranges::find(offered, *task.model) == offered.end() ? task.model : std::nullopt;
}

std::optional<std::string> modelAfterSwitch(const std::optional<std::string>& model, std::string_view agent)
{
    if (!model)
        return std::nullopt;
    const auto offered = modelOptions(agent);
    return std::ranges::find(offered, *model) != offered.end() ? model : std::nullopt;
}

std::string agentTitle(std::string_view kind)
{
    if (kind == "claude")
        return "Claude Code";
    if (kind == "codex")
        return "Codex";
    if (kind == "shell")
        return "Shell";
    std::string title(kind);
    if (!title.empty())
        title[0] = char(std::toupper(static_cast<unsigned char>(title[0])));
    return title;
}

std::string agentHelp(TaskState state)
{
    if (state == TaskState::merged)
        return "It's merged";
    if (isLocked(state))
        return "It's cancelled";
    return "What builds it, from its next session";
}

std::string modelHelp(const std::string& builder, const std::optional<std::string>& model)
{
    if (model)
        return "Its sessions run " + agentTitle(builder) + " with --model " + *model;
    return agentTitle(builder) + "'s own default on the machine it runs on";
}

std::string modelPlaceholder(std::string_view builder)
{
    return builder == "codex" ? "gpt-5" : "claude-opus-4-1";
}

std::string customModelTitle(const std::string& taskID)
{
    return "Model for " + taskID;
}

std::string customModelMessage(const std::string& builder)
{
    return "Any model " + agentTitle(builder) + " takes with --model. Leave it blank for its default.";
}

std::optional<std::string> customModelProblem(std::string_view typed)
{
    const std::string_view name = trimmed(typed);
    if (name.empty() || HandOff::isModelName(name))
        return std::nullopt;
    return std::string(HandOff::modelNameRule);
}

} // namespace AgentModelRules
