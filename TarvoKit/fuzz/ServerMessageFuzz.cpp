// Any frame from the factory must be read without crashing, and every message read from it must be
// written and read back to an equal message of the same kind. A message read straight from the
// frame's tokens must be the one the JSON tree reader gives.
#include <TarvoKit/Wire/ServerToClient.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Wire::ServerFrame frame = Wire::readServerFrame(text);
    if (const auto fromTokens = Wire::readServerMessageFromTokens(text)) {
        const auto json = Wire::parseJSON(text);
        if (!json)
            std::abort();
        const auto fromTree = Wire::decode<Wire::ServerToClient>(*json);
        if (!fromTree || *fromTree != *fromTokens)
            std::abort();
    }
    if (frame.message.has_value() == frame.error.has_value() && frame.status != Wire::ServerFrame::Status::otherProtocol)
        std::abort();
    if (!frame.message)
        return 0;
    auto written = Wire::encode(*frame.message);
    if (!written)
        return 0;
    auto again = Wire::decode<Wire::ServerToClient>(*written);
    if (!again || *again != *frame.message || again->hash() != frame.message->hash() || again->kind() != frame.message->kind())
        std::abort();
    return 0;
}
