// A connector's argument line is whatever an admin typed or a factory sent: splitting it must never
// crash, and the words it gives must come back whole from their joined line.

#include <TarvoZezuzoz/Models/Connectors/ShellWords.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const auto words = ShellWords::split(line);
    if (ShellWords::split(ShellWords::join(words)) != words)
        std::abort();
    return 0;
}
