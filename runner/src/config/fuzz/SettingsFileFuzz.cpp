// Any bytes read as the settings file: a reading is refused with a message, or writes a file that reads
// back to the same settings.
#include "config/Config.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto read = config::Config::parse(input);
    if (!read) {
        if (read.error().message().empty()) std::abort();
        return 0;
    }
    const auto again = config::Config::parse(read->to_text());
    if (!again || !(*again == *read)) std::abort();
    return 0;
}
