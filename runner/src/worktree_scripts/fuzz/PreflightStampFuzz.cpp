// Any bytes in the stamp file: reading them never fails loudly, and a stamp that reads back is written out
// again as exactly the stamp it was.
#include "worktree_scripts/Preflight.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto stamp = worktree_scripts::Stamp::parse(bytes);
    if (stamp && worktree_scripts::Stamp::parse(stamp->json()) != stamp) std::abort();
    return 0;
}
