#include "hook_socket/Lock.h"

#include "base/Text.h"

#include <TarvoKit/Wire/Strict/JSONText.h>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

namespace asio = boost::asio;
namespace json = boost::json;
using Socket = asio::local::stream_protocol::socket;

namespace hooks {

namespace {

constexpr auto kTuple = asio::as_tuple(asio::use_awaitable);

// C0 controls, DEL, and the C1 controls U+0080 to U+009F (0xC2 0x80 to 0xC2 0x9F in UTF-8).
bool has_control(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7f) return true;
        if (byte == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9f) return true;
    }
    return false;
}

asio::awaitable<bool> write_line(Socket& socket, const json::value& value) {
    const std::string line = wire::tree_text(value) + "\n";
    const auto [failed, written] = co_await asio::async_write(socket, asio::buffer(line), kTuple);
    co_return !failed;
}

// Reads what the client sends and throws it away; false once it has gone or sent more than it may.
asio::awaitable<bool> still_there(Socket& socket, std::size_t& left) {
    char chunk[64];
    const auto [failed, n] = co_await socket.async_read_some(asio::buffer(chunk), kTuple);
    if (failed || n > left) co_return false;
    left -= n;
    co_return true;
}

json::value queued_line(const locks::Waiting& waiting) {
    json::array holders;
    for (const auto& holder : waiting.holders) holders.push_back(locks::to_json(holder));
    return json::object{{"queued", json::object{{"holders", std::move(holders)}, {"position", waiting.position}}}};
}

json::value granted_line() { return json::object{{"granted", true}}; }
json::value error_line(std::string_view message) { return json::object{{"error", message}}; }

// The conversation once the slot is held: the client keeps it until it closes its end.
asio::awaitable<void> hold(Socket& socket, const std::string& name, bool shown, const ShowWait& show,
                           std::size_t left) {
    if (shown) show(name, sessions::LockGranted{});
    if (!co_await write_line(socket, granted_line())) co_return;
    while (co_await still_there(socket, left)) {
    }
}

}  // namespace

std::optional<std::string> lock_name(const json::value& name) {
    const std::string_view given = name.is_string() ? std::string_view(name.get_string()) : std::string_view{};
    const std::string_view trimmed = text::trim(given);
    if (trimmed.empty() || trimmed.size() > kLockNameLimit || !text::is_valid_utf8(trimmed) || has_control(trimmed))
        return std::nullopt;
    return std::string(trimmed);
}

std::uint32_t lock_slots(const json::value& request) {
    const auto* object = request.if_object();
    const auto* slots = object ? object->if_contains("slots") : nullptr;
    if (slots == nullptr) return 1;
    if (slots->is_uint64() && slots->get_uint64() <= UINT32_MAX) return static_cast<std::uint32_t>(slots->get_uint64());
    if (slots->is_int64() && slots->get_int64() >= 0 && slots->get_int64() <= UINT32_MAX)
        return static_cast<std::uint32_t>(slots->get_int64());
    return 1;
}

locks::Holder lock_holder(const sessions::Sessions& sessions, const json::value& request,
                          std::optional<std::uint32_t> pid) {
    locks::Holder holder;
    holder.pid = pid;
    const auto* object = request.if_object();
    const auto* session = object ? object->if_contains("session") : nullptr;
    if (session == nullptr || !session->is_string()) return holder;
    const auto id = wire::Uuid::parse(session->get_string());
    if (!id || !sessions.is_live(*id)) return holder;
    holder.session = id;
    if (const auto task = sessions.task_of(*id)) holder.task = task->first.task;
    return holder;
}

asio::awaitable<void> serve_lock(Socket& socket, std::shared_ptr<locks::Locks> table, json::value request,
                                 locks::Holder holder, ShowWait show, std::size_t left) {
    using namespace asio::experimental::awaitable_operators;
    const auto* object = request.if_object();
    const json::value* given = object ? object->if_contains("name") : nullptr;
    const auto name = lock_name(given ? *given : json::value());
    if (!name) {
        co_await write_line(socket, error_line(kBadLockName));
        co_return;
    }
    const bool from_session = holder.session.has_value();
    auto subscription = table->subscribe(co_await asio::this_coro::executor);
    const auto ticket = table->enqueue(*name, lock_slots(request), std::move(holder));
    std::optional<locks::Waiting> sent;
    for (;;) {
        const auto state = ticket.state();
        if (std::holds_alternative<locks::Gone>(state)) co_return;
        if (std::holds_alternative<locks::Granted>(state)) {
            co_await hold(socket, *name, sent && from_session, show, left);
            co_return;
        }
        const auto& waiting = std::get<locks::Waiting>(state);
        if (!sent || *sent != waiting) {
            if (!co_await write_line(socket, queued_line(waiting))) co_return;
            if (from_session)
                show(*name, sessions::LockWaiting{locks::waiting_line(*name, waiting.position, waiting.holders)});
            sent = waiting;
        }
        const auto woke = co_await (subscription.changed().raised() || still_there(socket, left));
        if (woke.index() == 1 && !std::get<1>(woke)) {
            if (from_session) show(*name, sessions::LockCleared{});
            co_return;
        }
    }
}

}  // namespace hooks
