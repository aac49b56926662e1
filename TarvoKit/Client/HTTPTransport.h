#pragma once

// The one door through which the client core's HTTP requests travel. The kit builds requests and
// reads answers; the app implements the transfer with its network stack, and tests script it.

#include <TarvoKit/Client/Executor.h>

#include <boost/system/result.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct HTTPRequest {
    std::string url;
    std::string method = "GET";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::chrono::milliseconds timeout{60'000};
    // The largest answer body taken, in bytes; a larger one fails as `tooLarge`. 0 takes any size.
    std::uint64_t maxBody = 0;

    // The value of the first header of that name (compared ignoring case), or none.
    std::optional<std::string> header(std::string_view name) const;
    friend bool operator==(const HTTPRequest&, const HTTPRequest&) = default;
};

// An answer; status 0 stands for an answer that was not an HTTP answer.
struct HTTPResponse {
    int status = 0;
    std::string body;
};

// A request that got no answer at all.
struct TransportError {
    enum class Code { notConnected, connectionLost, cannotConnect, cannotFindHost, timedOut, other };
    Code code = Code::other;
    // The transport's own description, shown when nothing more specific applies.
    std::string description;

    // The failure of an answer larger than `maxBody`: "It's over 200 MB."
    static TransportError tooLarge(std::uint64_t maxBody);
};

[[noreturn]] void throw_exception_from_error(const TransportError& error, const boost::source_location& location);

// A request under way. Copies refer to the same request.
class HTTPCall {
public:
    HTTPCall() = default;
    // Stops the request: its completion will not run, and the transport is asked to abort the
    // transfer. Nothing happens once the completion has run. Call on the executor's thread.
    void cancel();
    // Whether the completion is still to run.
    bool pending() const;

private:
    friend class HTTPTransport;
    struct State;
    explicit HTTPCall(std::shared_ptr<State> state) : m_state(std::move(state)) {}

    std::shared_ptr<State> m_state;
};

// The transfer of requests. Whatever the network stack does, the completion of a request runs
// later through the transport's executor, never inside `send`, and exactly once unless the call
// is cancelled first.
class HTTPTransport {
public:
    using Answer = boost::system::result<HTTPResponse, TransportError>;
    using Completion = std::function<void(Answer)>;

    explicit HTTPTransport(Executor& executor) : m_executor(executor) {}
    virtual ~HTTPTransport() = default;
    HTTPTransport(const HTTPTransport&) = delete;
    HTTPTransport& operator=(const HTTPTransport&) = delete;

    HTTPCall send(const HTTPRequest& request, Completion done);
    // Runs `work` later through the executor, for answers known without a transfer.
    void post(std::function<void()> work) { m_executor.post(std::move(work)); }

protected:
    // Hands back the answer of a transfer; may be called from any thread, even inside `start`.
    using Finish = std::function<void(Answer)>;
    // Starts the transfer and returns what aborts it (nothing when it cannot be aborted).
    virtual std::function<void()> start(const HTTPRequest& request, Finish finish) = 0;

private:
    Executor& m_executor;
};
