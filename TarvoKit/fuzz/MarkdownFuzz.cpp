// Any text parses without failing, and Windows line endings never change the blocks.
#include <TarvoKit/Client/MarkdownBlock.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto blocks = MarkdownBlock::parse(text);
    if (text.find('\r') != std::string_view::npos)
        return 0;
    std::string windows;
    for (char c : text) {
        if (c == '\n')
            windows += '\r';
        windows += c;
    }
    if (MarkdownBlock::parse(windows) != blocks)
        std::abort();
    return 0;
}
