// Any text the factory sends must decode to a message or to an error without crashing; a frame that
// does not decode either gets a well-formed error reply or none.
#include "dispatch/Undecodable.h"
#include "protocol/Inbound.h"

#include <TarvoKit/Wire/Strict/Read.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto decoded = protocol::decode(text);
    if (decoded.message) return 0;
    if (decoded.error.empty()) std::abort();
    if (const auto reply = dispatch::undecodable_reply(text, decoded.error)) {
        const std::string written = reply->to_text();
        if (!wire::parse(written).node) std::abort();
    }
    return 0;
}
