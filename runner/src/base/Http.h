#pragma once
// One HTTP(S) request with an overall deadline. Plain http:// only reaches loopback hosts; everything else
// goes over TLS with the system's roots, SNI and a host-name check.
#include "base/Errors.h"

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <optional>
#include <string>

namespace http {

struct Request {
    std::string method = "GET";
    std::string url;
    std::string body;
    std::string content_type = "application/json";
    // Sent as "Authorization: Bearer ..." when not empty; never logged.
    std::string bearer;
    std::string extra_header_name;
    std::string extra_header_value;
    std::chrono::seconds timeout{30};
    // Connecting gives up after this when it is shorter than `timeout`, which still bounds the whole request.
    std::optional<std::chrono::seconds> connect_limit;
    std::size_t body_limit = 8 * 1024 * 1024;
};

struct Response {
    unsigned status = 0;
    std::string reason;
    std::string body;
    // Set when the head arrived but the body broke off or grew past the limit.
    std::optional<errors::Error> body_error;
    // The body announced or grew past `body_limit`; what was read of it is dropped.
    bool over_limit = false;
};

// Fails only when the request could not be sent or no answer head came back.
boost::asio::awaitable<errors::Result<Response>> send(Request request);

}  // namespace http
