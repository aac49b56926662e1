// Arbitrary bytes as git's numstat listing, log records and merge-tree output: reading never throws (an
// escaping exception ends the run as a crash), yields no more files than lines and no more commits than
// records, keeps separators out of the fields they end, and lists each conflicting path once.
#include "tasks/Diff.h"
#include "tasks/Merge.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

namespace {

std::size_t count(std::string_view text, char c) { return static_cast<std::size_t>(std::ranges::count(text, c)); }

void numstat(std::string_view input) {
    const auto files = tasks::numstat(input);
    if (files.size() > count(input, '\n') + 1) std::abort();
    for (const auto& file : files)
        if (file.path.find('\n') != std::string::npos) std::abort();
}

void log(std::string_view input) {
    const auto commits = tasks::parse_log(input);
    if (commits.size() > count(input, '\x1e') + 1) std::abort();
    for (const auto& commit : commits) {
        for (const auto* field : {&commit.sha, &commit.author, &commit.time})
            if (field->find('\x1f') != std::string::npos || field->find('\x1e') != std::string::npos) std::abort();
        (void)tasks::commit_millis(commit.time);
    }
}

void conflicts(std::string_view input) {
    const auto paths = tasks::conflicted_paths(input);
    const std::set<std::string> unique(paths.begin(), paths.end());
    if (unique.size() != paths.size()) std::abort();
    for (const auto& path : paths)
        if (path.empty() || path.find('\n') != std::string::npos) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    numstat(input);
    log(input);
    conflicts(input);
    return 0;
}
