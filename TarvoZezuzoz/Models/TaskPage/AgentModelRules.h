#pragma once

// Which agent builds a task and which model its sessions run with: the choices offered, what a
// switch keeps, the help texts, and the check a model typed by hand must pass before it is sent,
// since it ends up as its own argument on an agent's command line.

#include <TarvoZezuzoz/Models/ReadingPanelLabels.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <TarvoKit/Wire/Boxed.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace AgentModelRules {

// Merged, cancelled and closed tasks keep their agent and model.
bool isLocked(TaskState state);
// Signed in, the agents the machines have; otherwise the built-in ones (BuiltInAgents.h). The task's own builder
// is always offered, last when it is not in the list.
std::vector<std::string> agentOptions(bool signedIn, const std::vector<std::string>& liveAgents, const std::string& builder);
// The models offered for an agent kind, in menu order.
std::vector<std::string> modelOptions(std::string_view builder);
// The task's model when it is not one of those offered for its builder.
std::optional<std::string> customModel(const ZezuzozTask& task);
// The model kept when the task switches to `agent`: only one that agent offers too.
std::optional<std::string> modelAfterSwitch(const Wire::Boxed<std::string>& model, std::string_view agent);

using ReadingPanelLabels::agentTitle;
std::string agentHelp(TaskState state);
std::string modelHelp(const std::string& builder, const Wire::Boxed<std::string>& model);
std::string modelPlaceholder(std::string_view builder);
std::string customModelTitle(const std::string& taskID);
std::string customModelMessage(const std::string& builder);

inline constexpr std::string_view leadingDashRule = "A model name can't start with -";
// Why a model typed by hand cannot be used; none when it can (blank asks for the default).
std::optional<std::string> customModelProblem(std::string_view typed);

} // namespace AgentModelRules
