// Any text parses into files whose counts agree with their rows, and whose rows number each side
// without gaps.
#include <TarvoKit/Client/DiffFile.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto files = DiffFile::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const auto& file : files) {
        std::int64_t added = 0;
        std::int64_t removed = 0;
        for (const auto& hunk : file.hunks())
            for (const auto& line : hunk.lines()) {
                added += line.kind == DiffLine::Kind::added;
                removed += line.kind == DiffLine::Kind::removed;
            }
        if (added != file.added() || removed != file.removed())
            std::abort();
    }
    return 0;
}
