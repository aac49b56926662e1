#include "hooks/RunHook.h"

#include "base/Text.h"
#include "hooks/Request.h"

#include <TarvoKit/Wire/Strict/JSONText.h>

#include <boost/json/object.hpp>
#include <boost/json/parse.hpp>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace json = boost::json;

namespace hooks {

namespace {

// The members any part of the runner reads from a payload, kept when nothing else fits.
constexpr std::string_view kReadMembers[] = {
    "hook_event_name", "tool_name", "tool_input", "tool_use_id", "prompt", "message", "notification_type",
    "last_assistant_message", "transcript_path", "session_id", "warning", "reason", "type",
    "last-assistant-message", "thread-id", "thread_id",
};
// Text lengths (bytes) tried in turn until the request fits: every shown text is cut far shorter than
// the first of them, so what the runner shows is unchanged until the last steps.
constexpr std::size_t kTextLimits[] = {65536, 16384, 4096, 1024, 256};

void shorten_texts(json::value& value, std::size_t limit) {
    if (auto* text = value.if_string()) {
        if (text->size() > limit) {
            const std::string_view kept(text->data(), text::utf8_prefix(*text, limit));
            *text = json::string(kept);
        }
    } else if (auto* array = value.if_array()) {
        for (auto& element : *array) shorten_texts(element, limit);
    } else if (auto* object = value.if_object()) {
        for (auto& member : *object) shorten_texts(member.value(), limit);
    }
}

json::value read_members_only(const json::value& payload) {
    const auto* object = payload.if_object();
    if (object == nullptr) return nullptr;
    json::object kept;
    for (const auto key : kReadMembers)
        if (const auto* member = object->if_contains(key)) kept[key] = *member;
    return kept;
}

std::string request_text(std::string_view agent, const json::value& payload, std::string_view session) {
    std::string out = "{\"agent\":";
    wire::write_string(out, agent);
    out += ",\"payload\":";
    wire::write_tree(out, payload);
    out += ",\"session\":";
    wire::write_string(out, session);
    out += '}';
    return out;
}

errors::Result<std::string> read_input(int input) {
    std::string bytes;
    char chunk[65536];
    while (bytes.size() < kPayloadReadLimit) {
        const ssize_t n = ::read(input, chunk, std::min(sizeof chunk, kPayloadReadLimit - bytes.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errors::os_error(errno).context("reading standard input");
        if (n == 0) break;
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    if (!text::is_valid_utf8(bytes)) return errors::Error("standard input is not UTF-8 text");
    return bytes;
}

const char* unicode_variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && text::is_valid_utf8(value) ? value : nullptr;
}

}  // namespace

std::string hook_request(std::string_view agent, const json::value& payload, std::string_view session) {
    std::string request = request_text(agent, payload, session);
    if (request.size() < kRequestLimit) return request;
    json::value shortened = payload;
    for (const auto limit : kTextLimits) {
        shorten_texts(shortened, limit);
        request = request_text(agent, shortened, session);
        if (request.size() < kRequestLimit) return request;
    }
    return request_text(agent, read_members_only(shortened), session);
}

errors::Result<std::string> payload_text(const std::vector<std::string>& args, int input) {
    if (args.size() > 3) return args.back();
    return read_input(input);
}

errors::Status send_hook_request(const std::string& socket, std::string_view request) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socket.size() >= sizeof address.sun_path)
        return errors::Error("the socket path is too long").context("connecting to the runner");
    std::copy(socket.begin(), socket.end(), address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return errors::os_error(errno).context("connecting to the runner");
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const int code = errno;
        ::close(fd);
        return errors::os_error(code).context("connecting to the runner");
    }
    while (!request.empty()) {
        const ssize_t n = ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int code = errno;
            ::close(fd);
            return errors::os_error(code);
        }
        request.remove_prefix(static_cast<std::size_t>(n));
    }
    ::close(fd);
    return {};
}

void run_hook(int argc, char** argv) {
    const char* socket = unicode_variable("TARVO_HOOK_SOCKET");
    const char* session = unicode_variable("TARVO_SESSION_ID");
    if (socket == nullptr || session == nullptr) std::_Exit(0);
    const std::vector<std::string> args(argv, argv + argc);
    const std::string agent = args.size() >= 3 ? args[2] : std::string();
    errors::Status sent;
    if (auto text = payload_text(args, STDIN_FILENO)) {
        boost::system::error_code failed;
        json::value payload = json::parse(*text, failed);
        if (failed) payload = nullptr;
        sent = send_hook_request(socket, hook_request(agent, payload, session));
    } else {
        sent = text.error();
    }
    if (!sent) std::cerr << "tarvo-runner hook: " << sent.error().chain() << "\n" << std::flush;
    std::_Exit(0);
}

}  // namespace hooks
