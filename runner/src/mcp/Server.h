#pragma once
// `tarvo-runner mcp`: the tool server of one agent session, JSON-RPC 2.0 over standard input and output,
// one message per line. It answers the protocol's housekeeping itself and hands tools/list and tools/call
// to its backend, each on a short-lived thread of its own, so a slow call never holds up the next one.
// It runs before the runner's logging and asynchronous runtime exist and writes nothing but replies.
#include "mcp/Tools.h"

#include <atomic>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

namespace mcp {

// The longest message line read; a longer one is skipped whole and answered as a parse error.
inline constexpr std::size_t kMessageLimit = 4 * 1024 * 1024;
// The deepest nesting of arrays and objects read in a message.
inline constexpr std::size_t kDepthLimit = 64;

enum RpcCode : int {
    parse_error = -32700,
    invalid_request = -32600,
    method_not_found = -32601,
    invalid_params = -32602,
};

boost::json::object response(const boost::json::value& id, boost::json::value result);
boost::json::object rpc_error(const boost::json::value& id, RpcCode code, std::string message);

// Work handed to a backend thread.
struct ListTools {};
struct CallTool {
    std::string name;
    boost::json::value arguments;
};
struct Deferred {
    boost::json::value id;
    std::variant<ListTools, CallTool> work;
};
// What one line asks for: nothing, a reply at once, or work whose reply comes later.
using Handling = std::variant<std::monostate, boost::json::object, Deferred>;

// Reads one line (its line feed already taken off) as the protocol says.
Handling handle_line(std::string_view line);
// The reply to a line longer than kMessageLimit.
boost::json::object too_long_reply();

// Lines from a descriptor, each at most `limit` bytes; a longer one comes back marked and emptied.
class LineReader {
public:
    struct Line {
        std::string text;
        bool too_long = false;
    };

    LineReader(int fd, std::size_t limit) : m_fd(fd), m_limit(limit) {}
    // None at the end of input or on a read failure; a last line without a line feed still counts.
    std::optional<Line> next();

private:
    bool fill();

    int m_fd;
    std::size_t m_limit;
    std::string m_buffer;
    bool m_ended = false;
};

// The server's replies and workers, over one output descriptor.
class Server {
public:
    Server(std::shared_ptr<const Backend> backend, int out_fd) : m_backend(std::move(backend)), m_out(out_fd) {}
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    void take(const LineReader::Line& line);
    // Waits for every worker; their replies are still written.
    void finish();

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    void write(const boost::json::object& message);
    void start(Deferred deferred);
    boost::json::object run(const Deferred& deferred) const;
    void drop_finished();

    std::shared_ptr<const Backend> m_backend;
    int m_out;
    std::mutex m_write;
    std::vector<Worker> m_workers;
};

// Serves until `in` ends, then waits for the calls still running.
void serve_streams(int in, int out, std::shared_ptr<const Backend> backend);
// The `mcp` command: serves standard input and output, then ends the process with status 0.
[[noreturn]] void serve();

}  // namespace mcp
