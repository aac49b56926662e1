#pragma once

// What the task page's mockups section shows of a task's mockups: the current one, the compare
// modes and what each draws, the visual match, the status line and the dotted backdrop.

#include <TarvoZezuzoz/Models/ColorPair.h>
#include <TarvoZezuzoz/Models/Mockup.h>
#include <TarvoZezuzoz/Models/TaskState.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct ZezuzozTask;

namespace MockupsRules {

enum class Compare { mockup, built, side };
inline constexpr std::array allCompares{Compare::mockup, Compare::built, Compare::side};
std::string_view title(Compare compare);
// "side" exactly starts side by side; anything else starts on the mockup.
Compare startingCompare(const std::optional<std::string>& stored);

// The mockup whose id is `selected`, else the first; none without mockups.
const Mockup* current(const std::vector<Mockup>& mockups, const std::string& selected);
// The remembered id when the task has it, else the first mockup's id.
std::string startingSelection(const std::vector<Mockup>& mockups, const std::optional<std::string>& stored);

bool isScreen(const Mockup& mockup);
bool comparable(TaskState state);
// What the picker row ends with.
enum class RowEnd { approvedWithPlan, compareControl, nothing };
RowEnd rowEnd(TaskState state, const Mockup& mockup);

// One drawn screen of the canvas.
struct Frame {
    bool built = false;
    bool callouts = false;
    bool compact = false;
    std::optional<std::string> caption;

    friend bool operator==(const Frame&, const Frame&) = default;
};
// The frames a screen mockup draws in this state and mode: callouts only in the plain mockup view.
std::vector<Frame> frames(TaskState state, Compare compare);

std::string_view statusWord(Mockup::Status status);
ColorPair statusColor(Mockup::Status status);
// "Built version matches the mockup · 98% visual match", only on reviewing or merged tasks.
std::optional<std::string> matchText(TaskState state, const Mockup& mockup);
bool fullMatch(double match);
// "Proposed · v2 by Builder", the planner standing in for no agent or the reviewer.
std::string statusLine(const Mockup& mockup, const ZezuzozTask& task, const std::string& reviewerName);

// The top-left corners of the backdrop's dots in an area of that size.
std::vector<std::pair<double, double>> dotGrid(double width, double height);

} // namespace MockupsRules
