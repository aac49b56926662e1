#include "mcp/Server.h"

#include "base/TextSpace.h"
#include "base/Version.h"
#include "mcp/Backends.h"

#include <TarvoKit/Wire/Strict/JSONText.h>

#include <array>
#include <boost/json/array.hpp>
#include <boost/json/parse.hpp>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace mcp {

namespace {

using boost::json::array;
using boost::json::object;
using boost::json::value;

constexpr std::array kProtocolVersions = {"2025-06-18", "2025-03-26", "2024-11-05"};
constexpr std::size_t kReadChunk = 65536;

std::optional<value> parsed(std::string_view text) {
    boost::json::parse_options options;
    options.max_depth = kDepthLimit;
    boost::system::error_code failed;
    value out = boost::json::parse(text, failed, {}, options);
    if (failed) return std::nullopt;
    return out;
}

const value* member(const value& message, std::string_view key) {
    const auto* fields = message.if_object();
    return fields ? fields->if_contains(key) : nullptr;
}

std::string protocol_version(const value& params) {
    const auto* asked = member(params, "protocolVersion");
    if (asked && asked->is_string())
        for (const char* known : kProtocolVersions)
            if (asked->get_string() == known) return known;
    return kProtocolVersions.front();
}

object initialized(const value& params) {
    return object{
        {"protocolVersion", protocol_version(params)},
        {"capabilities", object{{"tools", object{{"listChanged", false}}}}},
        {"serverInfo", object{{"name", "tarvo"}, {"title", "tarvo factory"}, {"version", version::number}}},
        {"instructions", "Tools for reporting to the tarvo factory: the task this session works on, its plan, "
                         "progress, proofs and reviews. Which tools there are depends on the session's role."},
    };
}

// A request: a message with a method and an id.
Handling request(std::string_view method, const value& id, const value& params) {
    if (method == "initialize") return response(id, initialized(params));
    if (method == "ping") return response(id, object{});
    if (method == "prompts/list") return response(id, object{{"prompts", array{}}});
    if (method == "resources/list") return response(id, object{{"resources", array{}}});
    if (method == "tools/list") return Deferred{id, ListTools{}};
    if (method == "tools/call") {
        const auto* name = member(params, "name");
        if (!name || !name->is_string()) return rpc_error(id, invalid_params, "tools/call needs a tool name");
        const auto* arguments = member(params, "arguments");
        return Deferred{id, CallTool{std::string(name->get_string()), arguments ? *arguments : value(nullptr)}};
    }
    std::string message = "Method not found: ";
    message += method;
    return rpc_error(id, method_not_found, std::move(message));
}

}  // namespace

object response(const value& id, value result) {
    return object{{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}};
}

object rpc_error(const value& id, RpcCode code, std::string message) {
    return object{{"jsonrpc", "2.0"},
                  {"id", id},
                  {"error", object{{"code", static_cast<int>(code)}, {"message", std::move(message)}}}};
}

object too_long_reply() { return rpc_error(nullptr, parse_error, "Parse error: the message is too large"); }

Handling handle_line(std::string_view line) {
    if (line.ends_with('\r')) line.remove_suffix(1);
    const std::string_view text = text::trim_space(line);
    if (text.empty()) return std::monostate{};
    const auto message = parsed(text);
    if (!message) return rpc_error(nullptr, parse_error, "Parse error");
    if (!message->is_object()) return std::monostate{};
    const auto* method = member(*message, "method");
    const auto* id = member(*message, "id");
    if (method && method->is_string()) {
        if (!id) return std::monostate{};
        const auto* params = member(*message, "params");
        return request(method->get_string(), *id, params ? *params : value(nullptr));
    }
    if (!id || member(*message, "result") || member(*message, "error")) return std::monostate{};
    return rpc_error(*id, invalid_request, "Invalid request");
}

bool LineReader::fill() {
    if (m_ended) return false;
    char chunk[kReadChunk];
    for (;;) {
        const ssize_t got = ::read(m_fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            m_ended = true;
            return false;
        }
        m_buffer.append(chunk, static_cast<std::size_t>(got));
        return true;
    }
}

std::optional<LineReader::Line> LineReader::next() {
    bool too_long = false;
    std::size_t searched = 0;
    for (;;) {
        const auto end = m_buffer.find('\n', searched);
        if (end != std::string::npos) {
            too_long = too_long || end > m_limit;
            Line line{too_long ? std::string() : m_buffer.substr(0, end), too_long};
            m_buffer.erase(0, end + 1);
            return line;
        }
        // An over-long line is dropped as it comes, so it never fills memory.
        if (m_buffer.size() > m_limit) {
            too_long = true;
            m_buffer.clear();
        }
        searched = m_buffer.size();
        if (!fill()) break;
    }
    if (m_buffer.empty() && !too_long) return std::nullopt;
    Line line{too_long ? std::string() : std::move(m_buffer), too_long};
    m_buffer.clear();
    return line;
}

Server::~Server() { finish(); }

void Server::take(const LineReader::Line& line) {
    if (line.too_long) return write(too_long_reply());
    Handling handling = handle_line(line.text);
    if (auto* reply = std::get_if<object>(&handling)) return write(*reply);
    if (auto* deferred = std::get_if<Deferred>(&handling)) start(std::move(*deferred));
}

void Server::finish() {
    for (auto& worker : m_workers)
        if (worker.thread.joinable()) worker.thread.join();
    m_workers.clear();
}

void Server::write(const object& message) {
    std::string line = wire::tree_text(message);
    line += '\n';
    const std::lock_guard lock(m_write);
    std::string_view left = line;
    while (!left.empty()) {
        const ssize_t written = ::write(m_out, left.data(), left.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        left.remove_prefix(static_cast<std::size_t>(written));
    }
}

object Server::run(const Deferred& deferred) const {
    if (const auto* call = std::get_if<CallTool>(&deferred.work))
        return response(deferred.id, call_tool(*m_backend, call->name, call->arguments));
    return response(deferred.id, object{{"tools", list_tools(*m_backend)}});
}

void Server::drop_finished() {
    std::erase_if(m_workers, [](Worker& worker) {
        if (!worker.done->load()) return false;
        worker.thread.join();
        return true;
    });
}

void Server::start(Deferred deferred) {
    drop_finished();
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([this, deferred = std::move(deferred), done] {
        write(run(deferred));
        done->store(true);
    });
    m_workers.push_back(Worker{std::move(thread), std::move(done)});
}

void serve_streams(int in, int out, std::shared_ptr<const Backend> backend) {
    Server server(std::move(backend), out);
    LineReader reader(in, kMessageLimit);
    while (const auto line = reader.next()) server.take(*line);
    server.finish();
}

void serve() {
    // A reader that went away must not end the process before the calls still running are done.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        serve_streams(STDIN_FILENO, STDOUT_FILENO,
                      choose_backend(std::getenv("TARVO_HOOK_SOCKET"), std::getenv("TARVO_SESSION_ID")));
    } catch (const std::system_error&) {
        std::_Exit(1);
    }
    std::exit(0);
}

}  // namespace mcp
