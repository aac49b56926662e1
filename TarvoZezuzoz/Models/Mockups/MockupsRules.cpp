#include "MockupsRules.h"

#include <TarvoZezuzoz/Models/Palette.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <cmath>

namespace MockupsRules {

std::string_view title(Compare compare)
{
    switch (compare) {
    case Compare::mockup: return "Mockup";
    case Compare::built: return "Built";
    case Compare::side: return "Side by side";
    }
    return "Mockup";
}

Compare startingCompare(const std::optional<std::string>& stored)
{
    return stored && *stored == "side" ? Compare::side : Compare::mockup;
}

const Mockup* current(const std::vector<Mockup>& mockups, const std::string& selected)
{
    for (const Mockup& mockup : mockups)
        if (mockup.id == selected)
            return &mockup;
    return mockups.empty() ? nullptr : &mockups.front();
}

std::string startingSelection(const std::vector<Mockup>& mockups, const std::optional<std::string>& stored)
{
    if (stored)
        for (const Mockup& mockup : mockups)
            if (mockup.id == *stored)
                return *stored;
    return mockups.empty() ? std::string() : mockups.front().id;
}

bool isScreen(const Mockup& mockup)
{
    return std::holds_alternative<Mockup::Screen>(mockup.kind);
}

bool comparable(TaskState state)
{
    return state == TaskState::reviewing || state == TaskState::merged;
}

RowEnd rowEnd(TaskState state, const Mockup& mockup)
{
    if (state == TaskState::planning || state == TaskState::awaitingApproval)
        return RowEnd::approvedWithPlan;
    if (comparable(state) && isScreen(mockup))
        return RowEnd::compareControl;
    return RowEnd::nothing;
}

std::vector<Frame> frames(TaskState state, Compare compare)
{
    if (!comparable(state) || compare == Compare::mockup)
        return {Frame{false, true, false, std::nullopt}};
    if (compare == Compare::built)
        return {Frame{true, false, false, std::nullopt}};
    return {Frame{false, false, true, "Mockup"}, Frame{true, false, true, "Built \u00B7 preview-491"}};
}

std::string_view statusWord(Mockup::Status status)
{
    switch (status) {
    case Mockup::Status::proposed: return "Proposed";
    case Mockup::Status::approved: return "Approved";
    case Mockup::Status::changesRequested: return "Changes requested";
    }
    return "Proposed";
}

ColorPair statusColor(Mockup::Status status)
{
    switch (status) {
    case Mockup::Status::proposed: return Palette::planning;
    case Mockup::Status::approved: return Palette::merged;
    case Mockup::Status::changesRequested: return Palette::awaitingApproval;
    }
    return Palette::planning;
}

std::optional<std::string> matchText(TaskState state, const Mockup& mockup)
{
    if (!mockup.match || !comparable(state))
        return std::nullopt;
    const auto percent = static_cast<long long>(std::trunc(*mockup.match * 100 + 1e-9));
    return "Built version matches the mockup \u00B7 " + std::to_string(percent) + "% visual match";
}

bool fullMatch(double match)
{
    return match >= 0.99;
}

std::string statusLine(const Mockup& mockup, const ZezuzozTask& task, const std::string& reviewerName)
{
    const std::string author = task.agent && task.agent->name != reviewerName ? task.agent->name : "the planner";
    return std::string(statusWord(mockup.status)) + " \u00B7 v" + std::to_string(mockup.version) + " by " + author;
}

std::vector<std::pair<double, double>> dotGrid(double width, double height)
{
    std::vector<std::pair<double, double>> dots;
    for (double y = 7; y < height; y += 14)
        for (double x = 7; x < width; x += 14)
            dots.emplace_back(x, y);
    return dots;
}

} // namespace MockupsRules
