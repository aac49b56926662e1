// Arbitrary bytes as git's porcelain worktree listing: reading never throws, every worktree record has a
// folder and there are no more records than blank-line separated blocks.
#include "worktrees/Names.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void check_worktree_listing(std::string_view input) {
    const auto listed = worktrees::parse_list(input);
    std::size_t records = 1;
    for (auto gap = input.find("\n\n"); gap != std::string_view::npos; gap = input.find("\n\n", gap + 2)) ++records;
    if (listed.size() > records) std::abort();
    for (const auto& entry : listed)
        if (entry.path.empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    check_worktree_listing(input);
    return 0;
}
