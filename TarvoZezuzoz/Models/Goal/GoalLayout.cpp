#include <TarvoZezuzoz/Models/Goal/GoalLayout.h>

namespace {

constexpr std::array<std::string_view, allGoalLayouts.size()> rawValues{"Overview", "Board", "List", "Timeline"};

} // namespace

std::string_view rawValue(GoalLayout layout)
{
    return rawValues[static_cast<std::size_t>(layout)];
}

std::optional<GoalLayout> goalLayoutFromRaw(std::string_view raw)
{
    for (const auto layout : allGoalLayouts)
        if (rawValue(layout) == raw)
            return layout;
    return std::nullopt;
}
