// Any text read as an address: an authority read is written in the text as found, names a host, reads
// the same again on its own, and calls only a loopback address or "localhost" this machine.
#include <TarvoKit/Client/URLAuthority.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto authority = URLAuthority::read(input);
    if (!authority)
        return 0;
    if (authority->host.empty() || input.find(authority->text) == std::string_view::npos)
        std::abort();
    if (authority->loopback && !authority->ipAddress && authority->host != "localhost")
        std::abort();
    if (URLAuthority::read(authority->scheme + "://" + authority->text + "/") != authority)
        std::abort();
    return 0;
}
