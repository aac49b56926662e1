#include "hook_socket/Conversation.h"

#include "agent_sessions/AgentSessions.h"
#include "costs/Rollout.h"
#include "hooks/Describe.h"
#include "sessions/Sessions.h"
#include "usage/CodexFiles.h"

namespace hooks {

namespace {

// The conversation id at the end of a codex rollout file's name.
std::optional<std::string> rollout_conversation(const std::filesystem::path& rollout) {
    const std::string stem = rollout.stem().string();
    if (stem.size() < 36) return std::nullopt;
    return agent_sessions::valid_id(std::string_view(stem).substr(stem.size() - 36));
}

}  // namespace

std::optional<ConversationNote> remember_conversation(const sessions::Sessions& sessions, const wire::Uuid& session,
                                                      std::string_view agent, const boost::json::value& payload) {
    if (agent != "claude" && agent != "codex") return std::nullopt;
    const auto info = sessions.wire_info(session);
    if (!info) return std::nullopt;
    std::optional<std::string> id;
    for (const auto* key : {"session_id", "thread-id", "thread_id"}) {
        if (const auto found = string_at(payload, key)) {
            id = std::string(*found);
            break;
        }
    }
    return ConversationNote{session, std::string(agent), std::move(id), info->cwd, info->startedAt};
}

void record_conversation(const ConversationNote& note) {
    if (note.id) {
        if (const auto valid = agent_sessions::valid_id(*note.id)) {
            agent_sessions::save(note.session, note.agent, *valid, note.cwd);
            return;
        }
    }
    if (note.agent != "codex" || agent_sessions::resumable(note.session, "codex", note.cwd)) return;
    const auto rollout =
        costs::find_rollout(usage::codex_sessions_dir(), sessions::expand_home(note.cwd), note.started);
    if (!rollout) return;
    if (const auto id = rollout_conversation(*rollout)) agent_sessions::save(note.session, note.agent, *id, note.cwd);
}

}  // namespace hooks
