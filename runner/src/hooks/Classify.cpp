#include "hooks/Classify.h"

#include "base/Overloaded.h"
#include "hooks/Describe.h"
#include "hooks/Pasted.h"

#include <boost/json/object.hpp>
#include <fmt/format.h>

namespace json = boost::json;

namespace hooks {

namespace {

std::optional<Activity> classify_claude(const json::value& payload) {
    const auto event = string_at(payload, "hook_event_name");
    if (!event) return std::nullopt;
    if (*event == "UserPromptSubmit") {
        const auto prompt = string_at(payload, "prompt");
        if (!prompt) return Working{};
        const std::string cleaned = unwrap_pasted(*prompt);
        if (cleaned.empty() || is_injected(cleaned)) return Working{};
        return Prompted{truncate(cleaned, 160)};
    }
    if (*event == "PreToolUse") {
        const auto tool = tool_name(payload);
        if (tool == "AskUserQuestion") return Waiting{describe_question(payload)};
        if (tool == "ExitPlanMode") return Waiting{"Wants you to review a plan"};
        return Working{describe_tool(payload)};
    }
    if (*event == "PostToolUse") return Working{describe_tool(payload)};
    if (*event == "PermissionRequest") {
        const auto tool = tool_name(payload);
        if (!tool) return std::nullopt;
        return Waiting{fmt::format("Claude needs your permission to use {}", *tool)};
    }
    if (*event == "Notification") {
        if (string_at(payload, "notification_type") == "idle_prompt") return std::nullopt;
        const auto message = string_at(payload, "message");
        return Waiting{message ? std::optional(truncate(*message, 280)) : std::nullopt};
    }
    if (*event == "Stop") return Done{};
    return std::nullopt;
}

std::optional<Activity> classify_codex(const json::value& payload) {
    if (string_at(payload, "type") != "agent-turn-complete") return std::nullopt;
    const auto message = string_at(payload, "last-assistant-message");
    return Done{message ? std::optional(truncate(*message, 280)) : std::nullopt};
}

bool permission_notification(const json::value& payload) {
    const auto* object = payload.if_object();
    if (object != nullptr && object->contains("notification_type"))
        return string_at(payload, "notification_type") == "permission_prompt";
    const auto message = string_at(payload, "message");
    return message && message->find("permission") != std::string_view::npos;
}

std::vector<NativeHook> claude_hooks(const json::value& payload) {
    const auto event = string_at(payload, "hook_event_name");
    if (!event) return {};
    if (*event == "PreToolUse") {
        const auto id = string_at(payload, "tool_use_id");
        return {native::Running{id ? std::optional<std::string>(*id) : std::nullopt}};
    }
    if (*event == "PostToolUse" || *event == "PostToolUseFailure" || *event == "Stop") return {native::Resolved{}};
    if (*event == "UserPromptSubmit") return {native::Resolved{}, native::Running{}};
    if (*event == "Notification" && permission_notification(payload))
        return {native::Prompt{std::string(string_at(payload, "message").value_or(""))}};
    return {};
}

std::vector<NativeHook> hooks_of(const Activity& activity) {
    return std::visit(
        Overloaded{
            [](const Working&) { return std::vector<NativeHook>{native::Resolved{}, native::Running{}}; },
            [](const Prompted&) { return std::vector<NativeHook>{native::Resolved{}, native::Running{}}; },
            [](const Waiting& w) {
                return std::vector<NativeHook>{native::Prompt{w.attention.value_or("Codex is asking for approval")}};
            },
            [](const Done&) { return std::vector<NativeHook>{native::Resolved{}}; },
        },
        activity);
}

}  // namespace

std::optional<Activity> classify(std::string_view agent, const json::value& payload) {
    if (agent == "claude") return classify_claude(payload);
    if (agent == "codex") return classify_codex(payload);
    return std::nullopt;
}

std::vector<NativeHook> native_hooks(std::string_view agent, const json::value& payload,
                                     const std::optional<Activity>& activity) {
    if (agent == "claude") return claude_hooks(payload);
    if (!activity) return {};
    return hooks_of(*activity);
}

}  // namespace hooks
