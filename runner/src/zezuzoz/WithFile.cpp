#include "zezuzoz/WithFile.h"

#include "base/Ascii.h"
#include "base/Text.h"
#include "zezuzoz/FileSettings.h"

#include <algorithm>
#include <array>
#include <fmt/format.h>
#include <spdlog/spdlog.h>

namespace zezuzoz {

namespace {

constexpr std::array<std::string_view, 4> PROOF_KINDS = {"test", "command", "terminal", "screen"};

std::vector<std::string> recognised_kinds(const Lines& lines) {
    const auto items = lines.items();
    std::vector<std::string> out;
    for (auto kind : PROOF_KINDS)
        if (std::ranges::any_of(items, [&](const std::string& item) { return text::equal_ignoring_case(item, kind); }))
            out.emplace_back(kind);
    return out;
}

// The factory's paths, then the file's that are not among them yet.
std::vector<std::string> union_of(const std::optional<std::vector<std::string>>& factory,
                                  const std::vector<std::string>& file) {
    auto out = factory.value_or(std::vector<std::string>{});
    for (const auto& path : file)
        if (std::ranges::find(out, path) == out.end()) out.push_back(path);
    return out;
}

// 0 and unset both mean no limit; of two limits the smaller holds.
std::uint64_t tighter_limit(const std::optional<std::uint64_t>& factory, std::uint64_t file) {
    const auto current = factory.value_or(0);
    if (current == 0) return file;
    if (file == 0) return current;
    return std::min(current, file);
}

Overlaid unchanged(const Project& project, std::string error) {
    spdlog::warn("{}: {}; using the project's settings", project.repo, error);
    return {project.settings, FileReport{true, {}, std::move(error)}};
}

}  // namespace

Overlaid with_file(const Project& project, const FileOutcome& outcome) {
    if (std::holds_alternative<NoFile>(outcome)) return {project.settings, FileReport{}};
    if (const auto* failure = std::get_if<FileFailure>(&outcome)) return unchanged(project, failure->text);

    auto parsed = FileSettings::parse(std::get<FileText>(outcome).text);
    if (!parsed) return unchanged(project, fmt::format("{} isn't valid TOML: {}", FILE_NAME, parsed.error().chain()));
    const auto& file = *parsed;

    Overlaid out{project.settings, FileReport{true, {}, std::nullopt}};
    auto& settings = out.settings;
    auto& keys = out.report.keys;
    const std::pair<const std::optional<Lines>*, std::optional<std::string>*> texts[] = {
        {&file.setup, &settings.setup}, {&file.test, &settings.test},
        {&file.lint, &settings.lint},   {&file.dev, &settings.dev}};
    const std::string_view text_keys[] = {"setup", "test", "lint", "dev"};
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        if (!*texts[i].first) continue;
        *texts[i].second = (*texts[i].first)->text();
        keys.emplace_back(text_keys[i]);
    }
    if (file.proof_kinds) {
        settings.proofKinds = recognised_kinds(*file.proof_kinds);
        keys.emplace_back("proofKinds");
    }
    if (file.screens) {
        settings.screens = file.screens->text();
        keys.emplace_back("screens");
    }
    if (file.high_risk_paths) {
        settings.highRiskPaths = union_of(settings.highRiskPaths, file.high_risk_paths->items());
        keys.emplace_back("highRiskPaths");
    }
    if (file.max_diff_lines) {
        settings.maxDiffLines = tighter_limit(settings.maxDiffLines, *file.max_diff_lines);
        keys.emplace_back("maxDiffLines");
    }
    if (file.auto_merge) {
        if (settings.autoMerge != false) settings.autoMerge = *file.auto_merge;
        keys.emplace_back("autoMerge");
    }
    if (file.areas) {
        settings.areas = file.areas->items();
        keys.emplace_back("areas");
    }
    if (file.definition_of_done) {
        settings.definitionOfDone = std::string(text::trim(*file.definition_of_done));
        keys.emplace_back("definitionOfDone");
    }
    return out;
}

}  // namespace zezuzoz
