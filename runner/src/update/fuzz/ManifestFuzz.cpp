// Any bytes read as a release manifest and as its signature file: a reading is refused with a message,
// or gives a manifest whose version prints and reads back the same and whose assets are checked or
// refused with a message.
#include "update/Manifest.h"
#include "update/Releases.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const update::PublicKey key{};
    if (update::verify(key, "manifest", input)) std::abort();
    const auto manifest = update::Manifest::parse(input);
    if (!manifest) {
        if (manifest.error().causes().empty() || manifest.error().causes().front().empty()) std::abort();
        return 0;
    }
    const auto again = update::SemVer::parse(manifest->version.text());
    if (!again || !(*again == manifest->version)) std::abort();
    for (const auto& [triple, asset] : manifest->targets) {
        const auto checked = manifest->asset(triple);
        if (checked && *checked != &asset) std::abort();
        if (!checked && checked.error().message().empty()) std::abort();
    }
    return 0;
}
