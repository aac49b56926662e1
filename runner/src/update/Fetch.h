#pragma once
// One GET from the release feed, its body handed on chunk by chunk as it arrives: small feed files are
// gathered in memory, executables go straight to disk. Each wait for the connection or for more data
// has its own time limit; the whole transfer has none. Redirects are followed, at most ten.
#include "base/Errors.h"

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace update {

struct Timeouts {
    std::chrono::milliseconds connect{std::chrono::seconds(15)};
    // Each wait for more of the answer.
    std::chrono::milliseconds read{std::chrono::seconds(60)};
};

// Takes the next piece of the body; an error stops the transfer and is returned as it is.
using Sink = std::function<errors::Status(std::string_view)>;

// Why a GET failed.
struct FetchFailure {
    enum class Kind {
        // "could not reach {url}" or "{url} answered {status}": complete as it is.
        request,
        // The body broke off; the caller says what it was reading.
        body,
        // The sink refused a piece.
        sink,
    };
    Kind kind;
    errors::Error error;
};

boost::asio::awaitable<std::optional<FetchFailure>> get(std::string url, Timeouts timeouts, Sink sink);

}  // namespace update
