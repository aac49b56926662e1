#include <TarvoZezuzoz/Models/TaskPage/AgentModelRules.h>

#include <TarvoZezuzoz/Models/BuiltInAgents.h>
#include <TarvoZezuzoz/Models/HandOff.h>

#include <TarvoKit/Wire/ClientMessageBuilders.h>

#include <algorithm>

namespace AgentModelRules {

bool isLocked(TaskState state)
{
    return state == TaskState::merged || state == TaskState::cancelled || state == TaskState::closed;
}

std::vector<std::string> agentOptions(bool signedIn, const std::vector<std::string>& liveAgents, const std::string& builder)
{
    std::vector<std::string> options;
    if (signedIn)
        options = liveAgents;
    else
        for (const BuiltInAgent& agent : builtInAgents)
            options.emplace_back(agent.kind);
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
    return std::ranges::find(offered, *task.model) == offered.end() ? std::optional(*task.model) : std::nullopt;
}

std::optional<std::string> modelAfterSwitch(const Wire::Boxed<std::string>& model, std::string_view agent)
{
    if (!model)
        return std::nullopt;
    const auto offered = modelOptions(agent);
    return std::ranges::find(offered, *model) != offered.end() ? std::optional(*model) : std::nullopt;
}

std::string agentHelp(TaskState state)
{
    if (state == TaskState::merged)
        return "It's merged";
    if (isLocked(state))
        return "It's cancelled";
    return "What builds it, from its next session";
}

std::string modelHelp(const std::string& builder, const Wire::Boxed<std::string>& model)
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
    const std::string name = Wire::trimSpacesAndTabs(typed);
    if (name.empty())
        return std::nullopt;
    if (!HandOff::isModelName(name))
        return std::string(HandOff::modelNameRule);
    // The name follows --model on the agent's command line; a leading dash would read as an option.
    if (name.front() == '-')
        return std::string(leadingDashRule);
    return std::nullopt;
}

} // namespace AgentModelRules
