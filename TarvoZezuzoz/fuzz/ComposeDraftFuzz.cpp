// Unsent drafts are read back from the preferences file, which anything may have written: reading
// must never crash, and a draft that reads must write back to text that reads to the same draft.

#include <TarvoZezuzoz/Models/Compose/ComposeDraft.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto draft = composeDraftFromJSON(text);
    if (!draft)
        return 0;
    const auto again = composeDraftFromJSON(encodedJSON(*draft));
    if (!again || *again != *draft)
        std::abort();
    return 0;
}
