// Any JSON text that parses must survive a trip through Wire::JSONValue unchanged.
#include <TarvoKit/Wire/Coding.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto json = Wire::parseJSON(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!json)
        return 0;
    const Wire::JSONValue value = Wire::JSONValue::fromJson(*json);
    boost::json::value written;
    if (!value.toJson(written))
        return 0;
    if (Wire::JSONValue::fromJson(written) != value || Wire::JSONValue::fromJson(written).hash() != value.hash())
        std::abort();
    return 0;
}
