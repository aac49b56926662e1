// An agent's hook event: the session's transcript and conversation, its activity, and what the event
// changes in the session's event stream.
#include "hook_socket/Conversation.h"
#include "hook_socket/Listen.h"
#include "hooks/Classify.h"
#include "hooks/Describe.h"
#include "hooks/Permission.h"
#include "hooks/Summary.h"
#include "hooks/Transcripts.h"
#include "runtime/Blocking.h"
#include "sessions/Sessions.h"

#include <boost/json/object.hpp>

namespace asio = boost::asio;
namespace json = boost::json;

namespace hooks {

namespace {

struct Prompts {
    std::optional<json::value> question;
    std::optional<json::value> pre_tool;
};

// The question the session waits on and the permission the tool call about to run would need.
Prompts prompts_of(std::string_view agent, const json::value& payload) {
    if (agent != "claude") return {};
    const auto event = string_at(payload, "hook_event_name");
    Prompts prompts;
    if (event == "PermissionRequest") {
        if (auto asked = permission(payload)) prompts.question = json::object{{"permission", std::move(*asked)}};
    } else {
        prompts.question = pending_question(payload);
    }
    if (event == "PreToolUse") prompts.pre_tool = permission(payload);
    return prompts;
}

// Whether the event tells of a tool call about to run or asking leave to: what a prompt answers.
bool before_the_answer(std::string_view agent, const json::value& payload) {
    if (agent != "claude") return false;
    const auto event = string_at(payload, "hook_event_name");
    return event == "PreToolUse" || event == "PermissionRequest" ||
           (event == "Notification" && string_at(payload, "notification_type") == "permission_prompt");
}

// Whether the session now follows the transcript the payload names.
bool follow_transcript(const sessions::Sessions& sessions, const wire::Uuid& session, const std::string& agent,
                       const json::value& payload) {
    const auto path = string_at(payload, "transcript_path");
    if (!path || path->empty()) return false;
    const auto transcript = agent_transcript(*path);
    if (!transcript) return false;
    sessions.set_transcript(session, agent, *transcript);
    return true;
}

}  // namespace

asio::awaitable<void> handle_hook_event(const sessions::Sessions& sessions, const json::value& request,
                                        const Served& served) {
    const auto session_text = string_at(request, "session");
    const auto agent_text = string_at(request, "agent");
    const auto session = session_text ? wire::Uuid::parse(*session_text) : std::nullopt;
    if (!session || !agent_text) co_return;
    sessions.hook_heard(*session);
    const std::string agent(*agent_text);
    if (agent == "codex" && served.codex_event) served.codex_event();

    const auto* given = request.as_object().if_contains("payload");
    const json::value payload = given ? *given : json::value(nullptr);
    if (agent == "claude" && string_at(payload, "hook_event_name") == "SessionStart") sessions.agent_started(*session);
    // Reading the file system, which a slow disk may hold up, waits on the blocking pool.
    auto follow = [sessions, id = *session, agent, payload] { return follow_transcript(sessions, id, agent, payload); };
    co_await runtime::blocking(std::move(follow));
    const auto conversation = remember_conversation(sessions, *session, agent, payload);

    // Older news than the session's prompt for the call: a runner that came back after the agent hooked took
    // the prompt back from its screen, and it may be answered already. Told now, the call would seem to run
    // again and the question would be lost.
    if (before_the_answer(agent, payload)) {
        const auto call = string_at(payload, "tool_use_id");
        if (sessions.asked_about(*session, call ? std::optional<std::string>(*call) : std::nullopt)) co_return;
    }
    const auto activity = classify(agent, payload);
    auto native = native_hooks(agent, payload, activity);
    if (!native.empty())
        sessions.spawn("a session's hook events", sessions.push_hook_events(*session, std::move(native)));
    if (activity) {
        const bool done = std::holds_alternative<Done>(*activity);
        auto read_summary = [agent, payload, done] { return done ? summary(agent, payload) : std::nullopt; };
        auto turn_summary = co_await runtime::blocking(std::move(read_summary));
        auto prompts = prompts_of(agent, payload);
        sessions.set_activity(*session, *activity, std::move(turn_summary), std::move(prompts.question),
                              std::move(prompts.pre_tool));
    }
    if (conversation) {
        auto record = [note = *conversation] {
            record_conversation(note);
            return true;
        };
        co_await runtime::blocking(std::move(record));
    }
    co_await sessions.keep_soon(*session);
}

}  // namespace hooks
