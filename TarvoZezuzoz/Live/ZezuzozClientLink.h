#pragma once

// What the client's HTTP-side parts (attachments, the icon, diffs and threads, machines) need of the
// `ZezuzozClient` that owns them. Keeping them behind this seam lets each be tested against the fake
// factory without the live socket, and keeps the client class itself to its state and its messages.

#include <TarvoKit/Wire/Forward.h>

#include <boost/url/url.hpp>

#include <cstdint>
#include <optional>
#include <string>

class FeedState;
class HTTPTransport;

class ZezuzozClientLink {
public:
    virtual ~ZezuzozClientLink() = default;

    // The signed-in factory's base address; nothing while signed out.
    virtual std::optional<boost::urls::url> server() const = 0;
    // The bearer token for that factory; nothing while signed out.
    virtual std::optional<std::string> token() const = 0;
    // Changes with every sign-in, switch and sign-out: an answer that arrives under another
    // generation belongs to a factory that is gone and is dropped.
    virtual std::uint64_t generation() const = 0;
    virtual const FeedState& feed() const = 0;
    // Sends one client message; false when it was not handed to the socket (the client has already
    // reported the refusal or failure).
    virtual bool send(const Wire::ClientMessage& message) = 0;
    // The client's one-line notice, for failures of actions the person started.
    virtual void showNotice(std::string text) = 0;
    virtual HTTPTransport& transport() = 0;
};
