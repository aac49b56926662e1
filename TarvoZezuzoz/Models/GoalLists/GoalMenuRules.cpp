#include "GoalMenuRules.h"

#include <array>
#include <utility>

namespace GoalMenuRules {

std::vector<Item> contextMenu(const Facts& facts)
{
    using Kind = Item::Kind;
    std::vector<Item> items{{Kind::open, "Open", true, std::nullopt},
                            {Kind::follow, facts.following ? "Unfollow" : "Follow", true, std::nullopt}};
    if (facts.inSidebar) {
        const std::array<std::pair<const char*, GoalOrder::Move>, 4> moves{{{"Move Up", GoalOrder::Up{}},
                                                                             {"Move Down", GoalOrder::Down{}},
                                                                             {"Move to Top", GoalOrder::Top{}},
                                                                             {"Move to Bottom", GoalOrder::Bottom{}}}};
        items.push_back({});
        for (const auto& [title, move] : moves)
            items.push_back({Kind::move, title, facts.canMove && facts.canMove(move), move});
    }
    if (facts.manageable) {
        items.push_back({});
        items.push_back({Kind::edit, "Edit Goal…", true, std::nullopt});
        items.push_back({Kind::newTask, "New Task in " + facts.goalName + "…", !facts.archived, std::nullopt});
        items.push_back({});
        items.push_back({Kind::archive, facts.archived ? "Unarchive" : "Archive Goal…", true, std::nullopt});
    }
    return items;
}

std::string scopeLabel(bool allGoals)
{
    return allGoals ? "All goals" : "Goals I follow";
}

std::optional<std::string> hiddenLink(bool allGoals, long long hidden)
{
    if (allGoals || hidden < 1)
        return std::nullopt;
    return "+" + std::to_string(hidden) + " in other goals";
}

FollowLook followLook(bool following, bool hovering)
{
    if (!following)
        return {"plus", "Follow", "Put it in your sidebar"};
    if (hovering)
        return {"xmark", "Unfollow", "In your sidebar. Unfollow to take it out."};
    return {"checkmark", "Following", "In your sidebar. Unfollow to take it out."};
}

} // namespace GoalMenuRules
