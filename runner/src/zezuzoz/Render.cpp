#include "zezuzoz/Render.h"

#include "base/Ascii.h"
#include "base/Text.h"

#include <algorithm>
#include <fmt/format.h>

namespace zezuzoz {

namespace {

// The repository's own name is enough when the project's name says nothing more.
bool name_adds_nothing(std::string_view repo, std::string_view name) {
    return name.empty() || text::equal_ignoring_case(name, repo) || text::lower(repo).ends_with("/" + text::lower(name));
}

std::string_view filled(const std::optional<std::string>& setting) {
    return setting ? text::trim(*setting) : std::string_view();
}

// Each non-empty line of a command text in backticks, joined by ", ".
std::string commands(std::string_view trimmed) {
    std::vector<std::string> out;
    for (auto line : text::lines(trimmed)) {
        auto command = text::trim(line);
        if (!command.empty()) out.push_back(fmt::format("`{}`", command));
    }
    return text::join(out, ", ");
}

std::string quoted_list(const std::vector<std::string>& items) {
    std::vector<std::string> out;
    for (const auto& item : items) out.push_back(fmt::format("`{}`", item));
    return text::join(out, ", ");
}

bool has(const std::optional<std::vector<std::string>>& list, std::string_view item) {
    return list && std::ranges::find(*list, item) != list->end();
}

}  // namespace

std::string render(std::string_view repo, std::string_view name, const Settings& settings) {
    std::vector<std::string> lines;
    lines.push_back(name_adds_nothing(repo, name) ? fmt::format("- Repo: {} on GitHub.", repo)
                                                  : fmt::format("- Repo: {} on GitHub ({}).", repo, name));

    if (settings.areas && !settings.areas->empty()) {
        lines.emplace_back("- Areas:");
        for (const auto& area : *settings.areas) lines.push_back("  - " + area);
    }

    const std::pair<std::string_view, const std::optional<std::string>*> steps[] = {
        {"- Setup in a fresh worktree: ", &settings.setup},
        {"- Checks, all must pass: ", &settings.test},
        {"- Lint: ", &settings.lint}};
    for (const auto& [label, setting] : steps)
        if (auto text = filled(*setting); !text.empty()) lines.push_back(std::string(label) + commands(text));

    const bool screens = has(settings.proofKinds, "screen");
    if (auto dev = filled(settings.dev); !dev.empty()) {
        lines.push_back((screens ? "- Dev, only when the task asks for a screen: " : "- Dev: ") + commands(dev));
        if (screens)
            lines.emplace_back("  The dev server listens on `$PORT` (API on `$TARVO_API_PORT`); screenshot "
                               "`http://127.0.0.1:$PORT`.");
    }

    if (settings.proofKinds) {
        std::vector<std::string> kinds;
        for (const auto& kind : *settings.proofKinds)
            if (kind == "test" || kind == "screen" || kind == "command" || kind == "terminal") kinds.push_back(kind);
        if (!kinds.empty())
            lines.push_back(fmt::format("- Proof kinds this project can produce: {}.", text::join(kinds, ", ")));
    }

    if (auto wanted = filled(settings.screens); screens && !wanted.empty()) {
        std::string one_line(wanted);
        std::ranges::replace(one_line, '\n', ' ');
        lines.push_back("- Screens to capture: " + one_line);
    }

    const bool paths = settings.highRiskPaths && !settings.highRiskPaths->empty();
    const bool limit = settings.maxDiffLines && *settings.maxDiffLines != 0;
    if (paths && limit)
        lines.push_back(fmt::format("- High-risk paths: {}. A diff over {} changed lines also counts as high risk. "
                                    "You may touch these when the task needs it. Say so under Risk.",
                                    quoted_list(*settings.highRiskPaths), *settings.maxDiffLines));
    else if (paths)
        lines.push_back(fmt::format("- High-risk paths: {}. You may touch these when the task needs it. Say so "
                                    "under Risk.",
                                    quoted_list(*settings.highRiskPaths)));
    else if (limit)
        lines.push_back(fmt::format("- A diff over {} changed lines counts as high risk. Say so under Risk.",
                                    *settings.maxDiffLines));

    std::string block = "### Project\n\n";
    for (const auto& line : lines) block += line + "\n";
    if (auto done = filled(settings.definitionOfDone); !done.empty())
        block += fmt::format("\n### Definition of done\n\n{}\n", done);
    return block;
}

}  // namespace zezuzoz
