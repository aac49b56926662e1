// Arbitrary bytes as git's porcelain worktree listing: reading never throws, every worktree record has a
// folder and there are no more records than blocks separated by blank lines, a line holding only a
// carriage return counting as blank.
#include "worktrees/Names.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void check_worktree_listing(std::string_view input) {
    const auto listed = worktrees::parse_list(input);
    std::size_t records = 1;
    for (std::size_t start = 0; start <= input.size();) {
        const auto end = std::min(input.find('\n', start), input.size());
        const auto line = input.substr(start, end - start);
        if (end < input.size() && (line.empty() || line == "\r")) ++records;
        start = end + 1;
    }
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
