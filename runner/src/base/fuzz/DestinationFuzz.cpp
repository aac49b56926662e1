// Any text read as an http(s):// or ws(s):// address: a reading is plain text only to this machine,
// names a host and a port, writes its authority in the text as found, asks for a path, and reads the same
// again from its own parts. A refusal says why without the text having to be read again.
#include "base/Destination.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

bool same(const destination::Destination& a, const destination::Destination& b) {
    return a.tls == b.tls && a.host == b.host && a.ip_address == b.ip_address && a.port == b.port &&
           a.authority == b.authority && a.resource == b.resource && a.loopback == b.loopback;
}

void check(std::string_view input, destination::Protocol protocol) {
    const auto read = destination::read(input, protocol);
    if (!read) {
        if (!destination::why_unusable(input, protocol)) std::abort();
        return;
    }
    if (!read->tls && !read->loopback) std::abort();
    if (read->host.empty() || read->port == 0 || !read->resource.starts_with('/')) std::abort();
    if (input.find(read->authority) == std::string_view::npos) std::abort();
    const std::string scheme = protocol == destination::Protocol::http ? (read->tls ? "https" : "http")
                                                                       : (read->tls ? "wss" : "ws");
    const auto again = destination::read(scheme + "://" + read->authority + read->resource, protocol);
    if (!again || !same(*read, *again)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    check(input, destination::Protocol::http);
    check(input, destination::Protocol::websocket);
    return 0;
}
