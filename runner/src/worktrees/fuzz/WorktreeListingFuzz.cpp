// Arbitrary bytes as git's porcelain worktree listing and as lsof's field output: reading never throws,
// every worktree record has a folder and there are no more records than blank-line separated blocks, no
// process is listed twice, and lsof's "\r\n" line ends read as "\n" ones do.
#include "worktrees/Names.h"
#include "worktrees/Programs.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

namespace {

std::string with_crlf(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '\n') out.push_back('\r');
        out.push_back(c);
    }
    return out;
}

void check_worktree_listing(std::string_view input) {
    const auto listed = worktrees::parse_list(input);
    std::size_t records = 1;
    for (auto gap = input.find("\n\n"); gap != std::string_view::npos; gap = input.find("\n\n", gap + 2)) ++records;
    if (listed.size() > records) std::abort();
    for (const auto& entry : listed)
        if (entry.path.empty()) std::abort();
}

void check_lsof_listing(std::string_view input) {
    // Folders in the input never exist here, so matching is by the path as written.
    const std::filesystem::path dir("/fuzz/worktree");
    const auto programs = worktrees::parse_lsof(input, dir);
    std::set<std::int32_t> pids;
    for (const auto& program : programs)
        if (!pids.insert(program.pid).second) std::abort();
    if (input.find('\r') == std::string_view::npos && worktrees::parse_lsof(with_crlf(input), dir) != programs)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    check_worktree_listing(input);
    check_lsof_listing(input);
    return 0;
}
