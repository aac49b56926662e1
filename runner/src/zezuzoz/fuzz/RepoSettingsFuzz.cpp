// Arbitrary text as a repository's settings file, read alone and laid over a few projects' settings. Nothing
// may throw or crash. A file that is refused says why and changes no setting. A file that reads may change
// how tasks are set up, but can only tighten the risk rules: every project high-risk path stays (in its
// place), a changed-lines limit never grows or goes away, and automatic merging never turns back on.
#include "zezuzoz/FileSettings.h"
#include "zezuzoz/WithFile.h"

#include <boost/describe/operators.hpp>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <spdlog/spdlog.h>
#include <string>
#include <string_view>
#include <vector>

namespace zezuzoz {
using boost::describe::operators::operator==;
}  // namespace zezuzoz

namespace {

zezuzoz::Project project(std::optional<std::vector<std::string>> paths, std::optional<std::uint64_t> limit,
                         std::optional<bool> merge) {
    zezuzoz::Project out{"example/repo", "Repo", {}};
    out.settings.test = "make test";
    out.settings.highRiskPaths = std::move(paths);
    out.settings.maxDiffLines = limit;
    out.settings.autoMerge = merge;
    return out;
}

const std::vector<zezuzoz::Project> kProjects = {
    project(std::vector<std::string>{"migrations/", "auth/*.py"}, 400, false),
    project(std::nullopt, std::nullopt, true),
    project(std::vector<std::string>{}, 0, std::nullopt),
};

void check(const zezuzoz::Project& given, const std::string& text, bool refused) {
    const auto out = zezuzoz::with_file(given, zezuzoz::FileText{text});
    if (!out.report.found) std::abort();
    if (refused) {
        if (!out.report.error || out.report.error->empty() || !out.report.keys.empty()) std::abort();
        if (!(out.settings == given.settings)) std::abort();
        return;
    }
    if (out.report.error) std::abort();
    const auto& before = given.settings;
    const auto& after = out.settings;
    const auto& kept = before.highRiskPaths.value_or(std::vector<std::string>{});
    const auto now = after.highRiskPaths.value_or(std::vector<std::string>{});
    if (now.size() < kept.size() || !std::equal(kept.begin(), kept.end(), now.begin())) std::abort();
    const auto limit_before = before.maxDiffLines.value_or(0);
    const auto limit_after = after.maxDiffLines.value_or(0);
    if (limit_before != 0 && (limit_after == 0 || limit_after > limit_before)) std::abort();
    if (before.autoMerge == false && after.autoMerge != false) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Every refused file is logged; thousands of those lines say nothing here.
    spdlog::set_level(spdlog::level::off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const auto parsed = zezuzoz::FileSettings::parse(text);
        if (!parsed && parsed.error().message().empty()) std::abort();
        for (const auto& given : kProjects) check(given, text, !parsed);
    } catch (const std::exception&) {
        std::abort();
    }
    return 0;
}
