#include "mcp/Tools.h"

#include "mcp/Validate.h"

#include <TarvoKit/Wire/Strict/Indented.h>
#include <TarvoKit/Wire/Strict/JSONText.h>

#include <algorithm>
#include <fmt/format.h>

namespace mcp {

namespace {

using boost::json::array;
using boost::json::object;
using boost::json::value;

constexpr std::chrono::seconds kPollStep{2};
constexpr std::uint64_t kDefaultWait = 300;

std::string text_member(const value& data, std::string_view key, std::string fallback) {
    const auto* object = data.if_object();
    const auto* member = object ? object->if_contains(key) : nullptr;
    return member && member->is_string() ? std::string(member->get_string()) : std::move(fallback);
}

const value* member(const value& data, std::string_view key) {
    const auto* object = data.if_object();
    return object ? object->if_contains(key) : nullptr;
}

std::string written(const value& structured) {
    if (structured.is_string()) return std::string(structured.get_string());
    return wire::indented(wire::tree_text(structured));
}

// What `wait_for` waits for, read from its checked arguments.
struct Wait {
    std::string until;
    std::uint64_t timeout = kDefaultWait;
};

Wait wait_of(const value& args) {
    Wait wait{text_member(args, "until", "done")};
    if (const auto* timeout = member(args, "timeoutSeconds")) {
        if (timeout->is_uint64()) wait.timeout = timeout->get_uint64();
        else if (timeout->is_int64() && timeout->get_int64() >= 0) wait.timeout = static_cast<std::uint64_t>(timeout->get_int64());
    }
    return wait;
}

bool wait_is_over(const std::string& until, const std::string& status, const std::string& activity) {
    if (status == "exited" || status == "error") return true;
    if (until == "done") return activity == "done";
    if (until == "waiting") return activity == "waiting";
    return activity == "done" || activity == "waiting";
}

object waited_result(std::string text, const value& data, bool timed_out, std::uint64_t waited) {
    return tool_result(text, value(object{{"timedOut", timed_out}, {"waitedSeconds", waited}, {"session", data}}),
                       false);
}

object wait_for(const Backend& backend, const value& args) {
    const Wait wait = wait_of(args);
    object poll_args = args.is_object() ? args.get_object() : object{};
    std::uint64_t waited = 0;
    for (std::uint64_t poll = 0;; ++poll) {
        poll_args["poll"] = poll;
        const Answer answer = backend.call("wait_for", poll_args);
        if (const auto* failed = std::get_if<CallFailed>(&answer)) return tool_result(failed->message, std::nullopt, true);
        const auto* found = member(std::get<value>(answer), "data");
        const value data = found ? *found : value(nullptr);
        const std::string title = text_member(data, "title", "The session");
        if (wait_is_over(wait.until, text_member(data, "status", ""), text_member(data, "activity", "")))
            return waited_result(fmt::format("{} is {} (after {}s).", title, describe(data), waited), data, false,
                                 waited);
        if (waited >= wait.timeout)
            return waited_result(
                fmt::format("Stopped waiting after {}s: {} is still {}.", waited, title, describe(data)), data, true,
                waited);
        const auto step = std::min<std::uint64_t>(kPollStep.count(), wait.timeout - waited);
        backend.sleep(std::chrono::seconds(step));
        waited += step;
    }
}

}  // namespace

object tool_result(std::string_view text, const std::optional<value>& structured, bool is_error) {
    std::string shown(text);
    if (structured && !structured->is_null()) {
        shown += "\n\n";
        shown += written(*structured);
    }
    return object{{"content", array{object{{"type", "text"}, {"text", shown}}}}, {"isError", is_error}};
}

std::string describe(const value& data) {
    const std::string status = text_member(data, "status", "unknown");
    const auto* activity = member(data, "activity");
    if (status != "running" || !activity || !activity->is_string()) return status;
    if (activity->get_string() == "waiting") return "waiting for input";
    return std::string(activity->get_string());
}

object call_tool(const Backend& backend, std::string_view name, const value& args) {
    value checked_args = args;
    if (is_checked_tool(name)) {
        auto checked = validate(name, args);
        if (const auto* fault = std::get_if<Fault>(&checked)) return tool_result(fault->message, std::nullopt, true);
        checked_args = std::move(std::get<object>(checked));
    }
    if (name == "wait_for") return wait_for(backend, checked_args);
    const Answer answer = backend.call(name, checked_args);
    if (const auto* failed = std::get_if<CallFailed>(&answer)) return tool_result(failed->message, std::nullopt, true);
    const value& reply = std::get<value>(answer);
    const std::optional<value> data = member(reply, "data") ? std::optional<value>(*member(reply, "data")) : std::nullopt;
    return tool_result(text_member(reply, "summary", "Done."), data, false);
}

array list_tools(const Backend& backend) {
    const Answer answer = backend.call("tools/list", object{});
    const auto* reply = std::get_if<value>(&answer);
    if (!reply) return {};
    const auto* data = member(*reply, "data");
    const auto* tools = data ? member(*data, "tools") : nullptr;
    return tools && tools->is_array() ? tools->get_array() : array{};
}

}  // namespace mcp
