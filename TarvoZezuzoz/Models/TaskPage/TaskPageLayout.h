#pragma once

// The rules of the task page that a test wants to reach without a window: which sections a task's
// state shows and in which order, which of them start folded, where a jump lands, which of the three
// layouts a tab, a session and the window's room choose, and the page's counted texts.

#include <TarvoZezuzoz/Models/TaskPage/TaskPageSection.h>
#include <TarvoZezuzoz/Models/TaskState.h>

#include <array>
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct ZezuzozTask;

// The three views of a task page, in the tab bar's order.
enum class TaskPageTab { overview, diff, session };

namespace TaskPageLayout {

// Widths in device-independent pixels: the main column's widest, the rail's exact width, and the
// widest page content they make together with the page's padding.
inline constexpr int mainWidth = 720;
inline constexpr int railWidth = 300;
inline constexpr int pageWidth = mainWidth + railWidth + 120;
// Below this much room beside the sidebar the page stacks its cards in one column.
inline constexpr double compactBelow = 1100;

inline constexpr std::array<TaskPageSection, taskPageSectionNames.size()> allSections = [] {
    std::array<TaskPageSection, taskPageSectionNames.size()> sections{};
    for (std::size_t i = 0; i < sections.size(); ++i)
        sections[i] = taskPageSectionNames[i].section;
    return sections;
}();

struct Arrangement {
    std::vector<TaskPageSection> order;
    std::set<TaskPageSection> foldedByDefault;

    friend bool operator==(const Arrangement&, const Arrangement&) = default;
};

// The sections a task in `state` shows, top to bottom, and the ones that start folded.
Arrangement arrangement(TaskState state);
bool foldedByDefault(TaskState state, TaskPageSection section);
// The scroll identity a section's view carries: its raw value, except "review" for the automated review.
std::string_view anchor(TaskPageSection section);
// Exactly one of the nine raw values, case-sensitive; nothing for any other text.
std::optional<TaskPageSection> sectionNamed(std::string_view raw);
// The first section, in declaration order, whose anchor or raw value is `word`.
std::optional<TaskPageSection> jumpTarget(std::string_view word);

// The task has a spec with text in it, or else a brief.
bool hasBrief(const ZezuzozTask& task);
// The sections a summary strip may jump to, in the order it offers them.
std::vector<TaskPageSection> jumpTargets(const ZezuzozTask& task);

// "overview", "diff" or "session"; nothing for any other word.
std::optional<TaskPageTab> tabNamed(std::string_view word);
std::string_view tabName(TaskPageTab tab);
// The tab a page opens on from the stored "tab" preset: overview unless it names the other two.
TaskPageTab firstTab(const std::optional<std::string>& preset);

enum class Form { session, changes, document };
// The room beside the sidebar and rail is strictly less than the compact width.
bool isCompact(double windowWidth, double sidebarSpace);
// The session page needs a session, so the session tab without one shows the document; the
// full-width changes page needs room; else the document.
Form form(TaskPageTab tab, bool hasSession, bool compact);

// The "scroll" preset's arrival targets; "bottom" starts the page at its end instead.
bool isArrivalTarget(std::string_view word);
// Whether an arrival target lines up with the bottom of the scroll area rather than its top.
bool arrivesAtBottom(std::string_view word);

// "Updated just now", or "Updated 5m ago" for the age "5m"; only the exact age "now" is "just now".
std::string updatedText(std::string_view updated);
// "3 files", "1 file · 1 commit", "12 files · 4 commits so far" for a building task.
std::string changesCountText(std::size_t files, int commits, bool building);

} // namespace TaskPageLayout
