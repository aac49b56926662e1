#pragma once

// What the shared goal menus and the follow button offer: the context menu's items for a goal as
// the person and the factory stand now, the scope menu's texts and the follow button's look.

#include <TarvoZezuzoz/Models/GoalOrder.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace GoalMenuRules {

// What the context menu's items depend on.
struct Facts {
    std::string goalName;
    bool following = false;
    bool archived = false;
    // The goal stands in the sidebar.
    bool inSidebar = false;
    // Signed in, and the factory knows the goal: the goal can be edited, given tasks and archived.
    bool manageable = false;
    // Whether each of the four moves would change the sidebar's order.
    std::function<bool(const GoalOrder::Move&)> canMove;
};

struct Item {
    enum class Kind { open, follow, move, edit, newTask, archive, separator };
    Kind kind = Kind::separator;
    std::string title;
    bool enabled = true;
    // The move a `move` item makes.
    std::optional<GoalOrder::Move> move;

    friend bool operator==(const Item&, const Item&) = default;
};

std::vector<Item> contextMenu(const Facts& facts);

// The scope menu's label: "All goals" or "Goals I follow".
std::string scopeLabel(bool allGoals);
// "+12 in other goals" while only followed goals show and some entries are left out.
std::optional<std::string> hiddenLink(bool allGoals, long long hidden);

struct FollowLook {
    std::string symbol;
    std::string text;
    std::string help;

    friend bool operator==(const FollowLook&, const FollowLook&) = default;
};
FollowLook followLook(bool following, bool hovering);

} // namespace GoalMenuRules
