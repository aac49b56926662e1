// Any frame from the factory must be read without crashing, and every message read from it must be
// written and read back to an equal message of the same kind.
#include <TarvoKit/Wire/ServerToClient.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Wire::ServerFrame frame = Wire::readServerFrame(std::string_view(reinterpret_cast<const char*>(data), size));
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
