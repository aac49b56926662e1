#include "mcp/Relay.h"

#include "attachments/Attachments.h"
#include "mcp/Arguments.h"
#include "proof/Head.h"
#include "proof/Upload.h"
#include "runtime/Blocking.h"

#include <TarvoKit/Wire/Strict/RunnerMessage.h>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/experimental/concurrent_channel.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <variant>

namespace asio = boost::asio;

namespace mcp {

namespace {

using boost::json::object;
using boost::json::value;

constexpr std::string_view kNotOurs = "This session isn't one the runner is running, so it can't use the agents tools.";
constexpr std::string_view kOffline =
    "The runner isn't connected to the control plane right now. Try again in a moment.";
constexpr std::string_view kLost = "The runner lost its connection to the control plane. Try again in a moment.";
constexpr std::string_view kTooLate = "The control plane didn't answer within 60s.";
constexpr std::string_view kDropped = "The request was dropped.";
constexpr std::string_view kNoProofFolder = "This task's branch and id name no proof folder, so it can't hand in files.";

// The factory's answer, or the error text that stands for it.
using Reply = std::variant<value, std::string>;

object answer(const Reply& reply) {
    if (const auto* error = std::get_if<std::string>(&reply)) return object{{"error", *error}};
    return object{{"result", std::get<value>(reply)}};
}

object refusal(std::string_view text) { return object{{"error", text}}; }

std::optional<wire::Uuid> session_of(const value& request) {
    const auto* fields = request.if_object();
    const auto* session = fields ? fields->if_contains("session") : nullptr;
    if (!session || !session->is_string()) return std::nullopt;
    const auto canonical = canonical_uuid(session->get_string());
    return canonical ? wire::Uuid::parse(*canonical) : std::nullopt;
}

std::string text_of(const value& request, std::string_view key) {
    const auto* fields = request.if_object();
    const auto* member = fields ? fields->if_contains(key) : nullptr;
    return member && member->is_string() ? std::string(member->get_string()) : std::string();
}

value args_of(const value& request) {
    const auto* fields = request.if_object();
    const auto* args = fields ? fields->if_contains("args") : nullptr;
    return args ? *args : value(object{});
}

const value* file_of(const value& args) {
    const auto* fields = args.if_object();
    return fields ? fields->if_contains("file") : nullptr;
}

value field_of(const object& answer, std::string_view key) {
    const auto* member = answer.if_contains(key);
    return member ? *member : value(nullptr);
}

// The file the agent named, checked in its task's proof folder and uploaded as `hand`; what the factory
// is told of it in place of the path, or the message for the agent.
asio::awaitable<std::variant<value, std::string>> hand_in(proof::Hand hand, tmux::TaskTag task, std::string file,
                                                          const std::optional<proof::Origin>& origin) {
    const std::filesystem::path home = sessions::expand_home("~");
    const auto folder = proof::proof_folder(home, task.branch, task.task);
    if (!folder) co_return std::string(kNoProofFolder);
    auto check = [hand, file = std::move(file), home, folder = *folder] { return proof::check(hand, file, home, folder); };
    auto accepted = co_await runtime::blocking(std::move(check));
    if (!accepted) co_return accepted.error().message();
    if (!origin) co_return std::string(proof::kNoControlPlane);
    const std::string_view kind = hand == proof::Hand::evidence ? "proof" : "artifact";
    auto uploaded = co_await proof::upload_to(*origin, kind, task.task, *accepted);
    if (!uploaded) co_return uploaded.error().message();
    co_return value(object{{"key", field_of(*uploaded, "key")},
                           {"type", field_of(*uploaded, "type")},
                           {"bytes", field_of(*uploaded, "bytes")},
                           {"name", accepted->name}});
}

// Puts the uploaded file's record in place of the path the agent gave; the failure's message otherwise.
asio::awaitable<std::optional<std::string>> replace_file(proof::Hand hand, const tmux::TaskTag& task,
                                                         const std::optional<proof::Origin>& origin, value& args) {
    auto handed = co_await hand_in(hand, task, std::string(file_of(args)->get_string()), origin);
    if (auto* failed = std::get_if<std::string>(&handed)) co_return std::move(*failed);
    args.get_object()["file"] = std::get<value>(std::move(handed));
    co_return std::nullopt;
}

// A proof is recorded against the worktree's commit; its file, when it names one, is uploaded first.
asio::awaitable<std::optional<std::string>> prepare_proof(const sessions::Sessions& sessions, const wire::Uuid& id,
                                                          const std::optional<proof::Origin>& origin, value& args) {
    const auto task = sessions.task_of(id);
    const value* file = file_of(args);
    const bool names_file = file && !file->is_null();
    if (!task) {
        if (names_file)
            co_return "prove is for a task's own session, and this session isn't running a task (or it started "
                      "before this runner could attach files).";
        co_return std::nullopt;
    }
    if (names_file && !file->is_string()) co_return "file must be the path of a file under the task's proof folder.";
    if (names_file)
        if (auto failed = co_await replace_file(proof::Hand::evidence, task->first, origin, args)) co_return failed;
    const std::filesystem::path worktree = sessions::expand_home(task->second);
    const auto read_head = [worktree] { return proof::head(worktree); };
    const auto commit = co_await runtime::blocking(read_head);
    if (commit && args.is_object()) args.get_object()["head"] = *commit;
    co_return std::nullopt;
}

asio::awaitable<std::optional<std::string>> prepare_artifact(const sessions::Sessions& sessions, const wire::Uuid& id,
                                                             const std::optional<proof::Origin>& origin, value& args) {
    const auto task = sessions.task_of(id);
    if (!task)
        co_return "share_artifact is for a task's own session, and this session isn't running a task (or it started "
                  "before this runner could attach files).";
    const value* file = file_of(args);
    if (!file || !file->is_string()) co_return "file must be the full path of a file under the task's proof folder.";
    co_return co_await replace_file(proof::Hand::artifact, task->first, origin, args);
}

asio::awaitable<std::optional<std::string>> prepare(const sessions::Sessions& sessions, const wire::Uuid& id,
                                                    const std::optional<proof::Origin>& origin, const std::string& tool,
                                                    value& args) {
    if (tool == "prove") co_return co_await prepare_proof(sessions, id, origin, args);
    if (tool == "share_artifact") co_return co_await prepare_artifact(sessions, id, origin, args);
    co_return std::nullopt;
}

}  // namespace

// The answer reaches its call through a channel of one place, so handing it over never waits.
struct Relay::Waiter {
    explicit Waiter(asio::any_io_executor executor) : channel(std::move(executor), 1) {}
    asio::experimental::concurrent_channel<void(boost::system::error_code, Reply)> channel;
};

// A call's place in the table, left however its wait ends.
class Relay::Entry {
public:
    Entry(Relay& relay, std::string id) : m_relay(relay), m_id(std::move(id)) {}
    ~Entry() {
        const std::lock_guard lock(m_relay.m_mutex);
        m_relay.m_waiting.erase(m_id);
    }
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;

private:
    Relay& m_relay;
    std::string m_id;
};

asio::awaitable<object> Relay::forward(sessions::Sessions sessions, std::shared_ptr<connection::Sender> outbox,
                                      std::optional<proof::Origin> origin, value request) {
    using namespace asio::experimental::awaitable_operators;
    const auto session = session_of(request);
    if (!session || !sessions.is_live(*session)) co_return refusal(kNotOurs);
    if (!connected()) co_return refusal(kOffline);

    const std::string tool = text_of(request, "tool");
    value args = args_of(request);
    if (auto failed = co_await prepare(sessions, *session, origin, tool, args)) co_return refusal(*failed);

    const auto executor = co_await asio::this_coro::executor;
    auto waiter = std::make_shared<Waiter>(executor);
    const std::string id = wire::Uuid::v4().text();
    {
        // Checked and entered under the lock that a drain takes: see the note in the header.
        const std::lock_guard lock(m_mutex);
        if (!m_connected) co_return refusal(kLost);
        m_waiting[id] = waiter;
        outbox->emit(wire::RunnerMessage(wire::message::McpRequest{id, session->text(), tool, Wire::JSONValue::fromJson(args)}));
    }
    const Entry entry(*this, id);

    asio::steady_timer deadline(executor, m_limit);
    auto first = co_await (waiter->channel.async_receive(asio::as_tuple(asio::use_awaitable)) ||
                           deadline.async_wait(asio::as_tuple(asio::use_awaitable)));
    if (first.index() == 1) co_return refusal(kTooLate);
    auto& [failed, reply] = std::get<0>(first);
    if (failed) co_return refusal(kDropped);
    if (tool == "get_task" && std::holds_alternative<value>(reply))
        co_await attachments::add_to_task(std::move(origin), std::get<value>(reply));
    co_return answer(reply);
}

void Relay::resolve(const std::string& req_id, std::optional<value> result, std::optional<std::string> error) {
    std::shared_ptr<Waiter> waiter;
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_waiting.find(req_id);
        if (found == m_waiting.end()) return;
        waiter = std::move(found->second);
        m_waiting.erase(found);
    }
    Reply reply = error ? Reply(std::move(*error)) : Reply(result ? std::move(*result) : value(nullptr));
    waiter->channel.try_send(boost::system::error_code{}, std::move(reply));
}

void Relay::set_connected(bool connected) {
    std::map<std::string, std::shared_ptr<Waiter>> lost;
    {
        const std::lock_guard lock(m_mutex);
        m_connected = connected;
        if (!connected) lost.swap(m_waiting);
    }
    for (auto& [id, waiter] : lost) waiter->channel.try_send(boost::system::error_code{}, Reply(std::string(kLost)));
}

bool Relay::connected() const {
    const std::lock_guard lock(m_mutex);
    return m_connected;
}

std::size_t Relay::waiting() const {
    const std::lock_guard lock(m_mutex);
    return m_waiting.size();
}

}  // namespace mcp
