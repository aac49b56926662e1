#include "protocol/Inbound.h"
#include "protocol/Outbound.h"
#include "wire/Read.h"

#include <type_traits>

namespace protocol {

namespace {

using namespace outbound;
using Reply = std::optional<Outbound>;

// The fields of a frame that failed to decode, read one at a time the way the decoder places them: by key
// in the object form (a key given twice reads as absent), by position in the array form.
template <class Kind>
class Fields {
public:
    explicit Fields(const wire::Node& frame) : m_frame(frame) {}

    std::optional<std::string> text(std::string_view key) const {
        const wire::Node* value = find(key);
        if (!value || !value->is(wire::Node::Kind::String)) return std::nullopt;
        return value->string;
    }
    std::optional<wire::Uuid> uuid(std::string_view key) const {
        const auto value = text(key);
        return value ? wire::Uuid::parse(*value) : std::nullopt;
    }
    std::optional<std::uint16_t> port(std::string_view key) const {
        const wire::Node* value = find(key);
        std::uint16_t port = 0;
        if (!value || wire::read(*value, port)) return std::nullopt;
        return port;
    }

private:
    const wire::Node* find(std::string_view key) const {
        if (m_frame.is(wire::Node::Kind::Object)) {
            const wire::Node* found = nullptr;
            for (const auto& [name, value] : m_frame.members) {
                if (name != key) continue;
                if (found) return nullptr;
                found = &value;
            }
            return found;
        }
        std::size_t at = 1;
        const wire::Node* found = nullptr;
        boost::mp11::mp_for_each<wire::members_of<Kind>>([&](auto member) {
            if (!found && member.name == key && at < m_frame.items.size()) found = &m_frame.items[at];
            ++at;
        });
        return found;
    }

    const wire::Node& m_frame;
};

template <class Kind>
using In = const Fields<Kind>&;

// Each request kind's failure reply when its frame could not be read, from the fields that still can be:
// nothing when those are unreadable too, and nothing for kinds that answer no request. One overload per
// kind and no catch-all, so a kind added to `Inbound` does not build until it has its entry here.
Reply session_error(const std::optional<wire::Uuid>& id, const std::string& message) {
    if (!id) return std::nullopt;
    return SessionError{*id, message};
}

Reply failure(In<inbound::SessionOpen> f, const std::string& m) { return session_error(f.uuid("id"), m); }
Reply failure(In<inbound::SessionResize> f, const std::string& m) { return session_error(f.uuid("id"), m); }
Reply failure(In<inbound::SessionKill> f, const std::string& m) { return session_error(f.uuid("id"), m); }
Reply failure(In<inbound::SessionReplay> f, const std::string& m) { return session_error(f.uuid("id"), m); }
Reply failure(In<inbound::SessionEventsSubscribe> f, const std::string& m) { return session_error(f.uuid("id"), m); }
Reply failure(In<inbound::SessionInput> f, const std::string& m) { return session_error(f.uuid("id"), m); }
Reply failure(In<inbound::SessionCapture> f, const std::string& m) {
    const auto req = f.text("reqId");
    if (!req) return std::nullopt;
    return SessionCaptured{*req, "", m};
}

Reply failure(In<inbound::RunnerUpdate> f, const std::string& m) {
    return UpdateStatus{UpdateState::failed, f.text("version"), m};
}
Reply failure(In<inbound::RunnerRestart>, const std::string& m) { return RunnerRestartStatus{"Can't restart: " + m}; }

Reply port_error(const std::optional<std::uint16_t>& port, const std::string& m) {
    if (!port) return std::nullopt;
    return PortError{*port, m};
}
Reply failure(In<inbound::PortShare> f, const std::string& m) { return port_error(f.port("port"), m); }
Reply failure(In<inbound::PortUnshare> f, const std::string& m) { return port_error(f.port("port"), m); }

Reply failure(In<inbound::WorktreeRemove> f, const std::string& m) {
    const auto path = f.text("path");
    if (!path) return std::nullopt;
    return WorktreeError{*path, m, f.text("session")};
}

template <class Kind>
Reply listing(In<Kind> f, const std::string& m) {
    const auto req = f.text("reqId");
    if (!req) return std::nullopt;
    return FsListing{*req, f.text("path").value_or(""), {}, false, std::nullopt, m};
}
Reply failure(In<inbound::FsList> f, const std::string& m) { return listing<inbound::FsList>(f, m); }
Reply failure(In<inbound::FsMkdir> f, const std::string& m) { return listing<inbound::FsMkdir>(f, m); }

template <class Kind>
Reply folder_failure(In<Kind> f, const std::string& m) {
    const auto req = f.text("reqId");
    if (!req) return std::nullopt;
    return FolderResult{*req, Failure{m}};
}
Reply failure(In<inbound::FolderFiles> f, const std::string& m) { return folder_failure<inbound::FolderFiles>(f, m); }
Reply failure(In<inbound::FolderStatus> f, const std::string& m) { return folder_failure<inbound::FolderStatus>(f, m); }
Reply failure(In<inbound::FolderDiff> f, const std::string& m) { return folder_failure<inbound::FolderDiff>(f, m); }
Reply failure(In<inbound::FolderRead> f, const std::string& m) { return folder_failure<inbound::FolderRead>(f, m); }

Reply failure(In<inbound::FileStat> f, const std::string& m) {
    const auto req = f.text("reqId");
    if (!req) return std::nullopt;
    media::Stat stat;
    stat.error = m;
    return FileInfo{*req, stat};
}
Reply failure(In<inbound::FileRead> f, const std::string& m) {
    const auto req = f.text("reqId");
    if (!req) return std::nullopt;
    return FileChunk{*req, Failure{m}};
}
Reply failure(In<inbound::TaskImages> f, const std::string& m) {
    const auto req = f.text("reqId");
    if (!req) return std::nullopt;
    return TaskImagesFetched{*req, {}, m};
}

template <class Kind>
Reply proxy_failure(In<Kind> f, const std::string& m) {
    const auto req = f.text("reqId");
    if (!req) return std::nullopt;
    return HttpError{*req, 400, m};
}
Reply failure(In<inbound::HttpRequest> f, const std::string& m) { return proxy_failure<inbound::HttpRequest>(f, m); }
Reply failure(In<inbound::HttpRequestBody> f, const std::string& m) {
    return proxy_failure<inbound::HttpRequestBody>(f, m);
}

Reply failure(In<inbound::DraftRun> f, const std::string& m) {
    const auto id = f.text("id");
    if (!id) return std::nullopt;
    return DraftDone{*id, std::nullopt, m};
}

Reply failure(In<inbound::TaskFinish> f, const std::string& m) {
    const auto task = f.text("taskId");
    if (!task) return std::nullopt;
    TaskFinished reply;
    reply.taskId = *task;
    reply.branch = f.text("branch").value_or("");
    reply.base = f.text("base");
    reply.message = m;
    return reply;
}
Reply failure(In<inbound::TaskHandoff> f, const std::string& m) {
    const auto task = f.text("taskId");
    if (!task) return std::nullopt;
    return TaskHandedOff{*task, false, std::nullopt, std::nullopt, m};
}
Reply failure(In<inbound::TaskProve> f, const std::string& m) {
    const auto task = f.text("taskId");
    if (!task) return std::nullopt;
    TaskProved reply;
    reply.taskId = *task;
    reply.error = m;
    return reply;
}
Reply failure(In<inbound::TaskProveChecks> f, const std::string& m) {
    const auto task = f.text("taskId");
    const auto job = f.text("jobId");
    if (!task || !job) return std::nullopt;
    return TaskChecksProved{*task, *job, f.text("head").value_or(""), false, {}, m};
}
Reply failure(In<inbound::TaskCleanup> f, const std::string& m) {
    const auto task = f.text("taskId");
    if (!task) return std::nullopt;
    return TaskCleaned{*task, false, false, m};
}
Reply failure(In<inbound::TaskDiff> f, const std::string& m) {
    const auto task = f.text("taskId");
    if (!task) return std::nullopt;
    wire::message::TaskDiff reply;
    reply.taskId = *task;
    reply.message = m;
    return Outbound(wire::RunnerMessage(std::move(reply)));
}
Reply failure(In<inbound::TaskMergeCheck> f, const std::string& m) {
    const auto task = f.text("taskId");
    if (!task) return std::nullopt;
    wire::message::TaskMergeCheck reply;
    reply.taskId = *task;
    reply.message = m;
    return Outbound(wire::RunnerMessage(std::move(reply)));
}
Reply failure(In<inbound::TaskMerge> f, const std::string& m) {
    const auto task = f.text("taskId");
    if (!task) return std::nullopt;
    return TaskMerged{*task, false, std::nullopt, m, f.text("branch")};
}

// Kinds that answer no request of the factory: replies to the runner's own requests (tool calls, task
// tokens, secrets), proxy credits and cancels, a draft's cancel, the agent sign-in (its status comes from
// the sign-in flow), settings and the thumbnail watch.
Reply failure(In<inbound::McpResponse>, const std::string&) { return std::nullopt; }
Reply failure(In<inbound::TaskToken>, const std::string&) { return std::nullopt; }
Reply failure(In<inbound::SecretsReply>, const std::string&) { return std::nullopt; }
Reply failure(In<inbound::HttpAck>, const std::string&) { return std::nullopt; }
Reply failure(In<inbound::HttpCancel>, const std::string&) { return std::nullopt; }
Reply failure(In<inbound::DraftCancel>, const std::string&) { return std::nullopt; }
Reply failure(In<inbound::AgentLogin>, const std::string&) { return std::nullopt; }
Reply failure(In<inbound::UsageConfig>, const std::string&) { return std::nullopt; }
Reply failure(In<inbound::UsageRefresh>, const std::string&) { return std::nullopt; }
Reply failure(In<inbound::ThumbsWatch>, const std::string&) { return std::nullopt; }

// The kind named by the frame: "type" in the object form (given once, as a string), the first item in
// the array form.
std::optional<std::string> kind_of(const wire::Node& frame) {
    const wire::Node* kind = nullptr;
    if (frame.is(wire::Node::Kind::Object)) {
        for (const auto& [name, value] : frame.members) {
            if (name != "type") continue;
            if (kind) return std::nullopt;
            kind = &value;
        }
    } else if (frame.is(wire::Node::Kind::Array) && !frame.items.empty()) {
        kind = &frame.items.front();
    }
    if (!kind || !kind->is(wire::Node::Kind::String)) return std::nullopt;
    return kind->string;
}

}  // namespace

std::optional<Outbound> undecodable_reply(std::string_view text, const std::string& error) {
    const auto parsed = wire::parse(text);
    if (!parsed.node) return std::nullopt;
    const auto kind = kind_of(*parsed.node);
    if (!kind) return std::nullopt;
    const std::string message = "The runner couldn't read this request: " + error;
    std::optional<Outbound> reply;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (
            [&] {
                using Kind = std::variant_alternative_t<I, Inbound>;
                if constexpr (!std::is_same_v<Kind, inbound::Unknown>) {
                    if (*kind == Kind::type) reply = failure(Fields<Kind>(*parsed.node), message);
                }
            }(),
            ...);
    }(std::make_index_sequence<std::variant_size_v<Inbound>>{});
    return reply;
}

}  // namespace protocol
