#pragma once

// Reading what the fake factory received while the Qt event loop keeps running (the fake's own
// waits would block the loop that sends the requests).

#include <TarvoZezuzoz/tests/Live/EventLoopWait.h>

#include <testing/FakeFactory.h>

#include <optional>
#include <string>
#include <vector>

// The first request to that method and path, once it has been answered.
inline std::optional<tarvo::fake::HttpRequest> receivedRequest(tarvo::fake::FakeFactory& factory,
                                                               const std::string& method, const std::string& path)
{
    std::optional<tarvo::fake::HttpRequest> found;
    waitUntil([&] {
        for (const auto& request : factory.requests())
            if (request.method == method && request.path == path) {
                found = request;
                return true;
            }
        return false;
    });
    return found;
}

inline int requestCount(const tarvo::fake::FakeFactory& factory, const std::string& method, const std::string& path)
{
    int count = 0;
    for (const auto& request : factory.requests())
        count += request.method == method && request.path == path;
    return count;
}
