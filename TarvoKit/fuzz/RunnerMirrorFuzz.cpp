// Runner messages, factory orders and session events as the kit reads them: any input either fails
// with an error or decodes to a value that writes and reads back to an equal value.
#include <TarvoKit/Wire/RunnerMessage.h>
#include <TarvoKit/Wire/ServerToRunner.h>
#include <TarvoKit/Wire/SessionEvents.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

template <class Message>
void roundTrip(const boost::json::value& json)
{
    auto message = Wire::decode<Message>(json);
    if (!message)
        return;
    auto written = Wire::encode(*message);
    if (!written)
        return;
    auto again = Wire::decode<Message>(*written);
    if (!again || !(*again == *message))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto json = Wire::parseJSON(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!json)
        return 0;
    roundTrip<Wire::RunnerMessage>(*json);
    roundTrip<Wire::ServerToRunner>(*json);
    roundTrip<Wire::SessionEvent>(*json);
    return 0;
}
