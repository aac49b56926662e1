#pragma once

// The one door through which the client core's HTTP requests travel. The kit builds requests and
// reads answers; the app implements the transfer with its network stack, and tests script it.

#include <boost/system/result.hpp>

#include <chrono>
#include <functional>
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
};

[[noreturn]] void throw_exception_from_error(const TransportError& error, const boost::source_location& location);

class HTTPTransport {
public:
    using Answer = boost::system::result<HTTPResponse, TransportError>;
    using Completion = std::function<void(Answer)>;

    virtual ~HTTPTransport() = default;
    // Sends one request and calls `done` exactly once with the answer or the failure.
    virtual void send(const HTTPRequest& request, Completion done) = 0;
};
