#pragma once
// proxy::Window: the credit of one response. Each permit is one response body byte the factory may still
// take unacknowledged; the transfer takes permits before it sends a piece and acknowledgements give them
// back, from whichever thread reads the factory's messages.
#include "runtime/Wake.h"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <mutex>

namespace proxy {

// The body bytes one response may have in flight unacknowledged, and the most one acknowledgement adds.
inline constexpr std::uint64_t window_bytes = 4 * 1024 * 1024;

class Window {
public:
    explicit Window(boost::asio::any_io_executor executor) : m_added(std::move(executor)) {}

    // From any thread.
    void add(std::uint64_t permits);
    // Waits until `permits` can be taken at once, and takes them.
    boost::asio::awaitable<void> take(std::uint64_t permits);
    std::uint64_t available() const;

private:
    bool try_take(std::uint64_t permits);

    mutable std::mutex m_mutex;
    std::uint64_t m_permits = window_bytes;
    runtime::Wake m_added;
};

}  // namespace proxy
