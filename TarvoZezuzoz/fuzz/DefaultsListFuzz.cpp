// Lists of texts are read back from the preferences file, which anything may have written: reading
// must never crash, and a list that reads must write back to text that reads to the same list.

#include <TarvoZezuzoz/Platform/DefaultsStore.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto list = DefaultsStore::listFromText(text);
    if (!list)
        return 0;
    const auto again = DefaultsStore::listFromText(DefaultsStore::listText(*list));
    if (!again || *again != *list)
        std::abort();
    return 0;
}
