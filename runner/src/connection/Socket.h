#pragma once
// The runner socket's transport: one WebSocket client over TCP, or over TLS for wss:// (the system's
// trusted roots, SNI, the URL's host checked against the certificate). Everything of Boost.Beast stays in
// Socket.cpp, so that the rest of the runner compiles without it.
#include "base/Errors.h"

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace connection {

// A client masks what it sends through a buffer of this size: at Beast's default of 4 KiB, a frame of
// terminal output or a relayed body piece takes a write to the socket per 4 KiB.
inline constexpr std::size_t WRITE_BUFFER_BYTES = 64 * 1024;

struct SocketOptions {
    // The address lookup, TCP connect, TLS and upgrade handshake together.
    std::chrono::milliseconds open_timeout{30'000};
    // One frame write; a stalled write closes the socket so the connection can end.
    std::chrono::milliseconds write_timeout{30'000};
    // A certificate authority (PEM) trusted besides the system's roots: the test factory's own.
    std::string extra_ca_pem;
};

// What the factory sent, or how the incoming side ended.
struct Incoming {
    enum class Kind { Text, Binary, Close, End, Error };
    Kind kind = Kind::End;
    std::string data;                         // a frame's payload, or the error text
    std::optional<std::uint16_t> close_code;  // a close frame's code, when it had one
};

// The factory answered the upgrade with plain HTTP.
struct Refused {
    unsigned status = 0;
    std::string reason;  // the status's standard reason phrase
    std::string body;
};

class Socket;
using Opened = std::variant<std::shared_ptr<Socket>, Refused, errors::Error>;

class Socket {
public:
    virtual ~Socket() = default;

    // Opens a ws:// or wss:// URL with "authorization" set to the given value; nothing else is added.
    static boost::asio::awaitable<Opened> open(std::string url, std::string authorization, SocketOptions options);

    // The next frame; one read at a time.
    virtual boost::asio::awaitable<Incoming> read() = 0;
    // One frame; one write at a time, alongside a read.
    virtual boost::asio::awaitable<errors::Status> write(bool binary, std::string_view data) = 0;
    // While on, the frames written wait in the kernel until it is turned off and then go out together, in
    // as few packets as they fill: a batch of small frames otherwise costs a packet each, on both ends.
    virtual void gather(bool on) = 0;
    // Closes the TCP connection at once, without a closing handshake; pending operations end.
    virtual void close() = 0;
    // Says goodbye: a close frame with the code "going away", the factory's own close frame awaited at most
    // `limit`, then the TCP connection closed.
    virtual boost::asio::awaitable<void> leave(std::chrono::milliseconds limit) = 0;
};

// Whether every byte may stand in an HTTP header value: tab, or at least 32 and not 127.
bool valid_header_value(std::string_view value);

}  // namespace connection
