#include <TarvoZezuzoz/Models/GoalLists/AllGoalsRules.h>
#include <TarvoZezuzoz/Models/GoalLists/GoalMenuRules.h>

#include <gtest/gtest.h>

#include <set>

namespace goalliststest {

Goal goal(std::string name, std::optional<std::string> team = std::nullopt, std::string prefix = {}, std::string summary = {}, bool archived = false)
{
    Goal made;
    made.name = name;
    made.id = "id-" + name;
    made.team = std::move(team);
    made.prefix = std::move(prefix);
    made.summary = std::move(summary);
    made.archived = archived;
    return made;
}

std::vector<std::string> names(const std::vector<Goal>& goals)
{
    std::vector<std::string> out;
    for (const Goal& g : goals)
        out.push_back(g.name);
    return out;
}

struct ShownRow {
    const char* name;
    AllGoalsRules::Filter filter;
    std::vector<std::string> shown;
};

TEST(AllGoalsRules, FiltersSearchAndOrder)
{
    using AllGoalsRules::Show;
    const std::vector<Goal> goals{goal("alpha", "Web"), goal("Zeta", "web", "WEB"), goal("beta", std::nullopt, "", "Billing revamp"),
                                  goal("Alpha", "ops"), goal("old", "web", "", "", true)};
    const std::set<std::string> followed{"Zeta"};
    const auto isFollowing = [&followed](const Goal& g) { return followed.contains(g.name); };
    const ShownRow rows[] = {
        {"everything active, followed first, ties in source order", {}, {"Zeta", "alpha", "Alpha", "beta"}},
        {"archived only", {"", Show::all, std::nullopt, true}, {"old"}},
        {"a team ignoring case, no teamless goals", {"", Show::all, "WEB", false}, {"Zeta", "alpha"}},
        {"following", {"", Show::following, std::nullopt, false}, {"Zeta"}},
        {"not following", {"", Show::notFollowing, std::nullopt, false}, {"alpha", "Alpha", "beta"}},
        {"the prefix's beginning", {"We", Show::all, std::nullopt, false}, {"Zeta"}},
        {"not the prefix's middle", {"eb", Show::all, std::nullopt, false}, {}},
        {"the summary, trimmed", {" \tbilling ", Show::all, std::nullopt, false}, {"beta"}},
        {"spaces only search nothing", {"   ", Show::all, std::nullopt, false}, {"Zeta", "alpha", "Alpha", "beta"}},
    };
    for (const ShownRow& row : rows)
        EXPECT_EQ(names(AllGoalsRules::shown(goals, row.filter, isFollowing)), row.shown) << row.name;
    EXPECT_EQ(AllGoalsRules::teams(goals), (std::vector<std::string>{"Web", "ops", "web"}));
}

TEST(AllGoalsRules, TextsAndEmptyStates)
{
    using AllGoalsRules::Empty;
    EXPECT_EQ(AllGoalsRules::countText(0, 1), "0 of 1 task");
    EXPECT_EQ(AllGoalsRules::countText(1, 1), "1 of 1 task");
    EXPECT_EQ(AllGoalsRules::countText(0, 0), "0 of 0 tasks");
    EXPECT_EQ(AllGoalsRules::countText(3, 7), "3 of 7 tasks");
    const Agent me{"Linnea Dorvan", {}, true, "ldorvan", false};
    EXPECT_EQ(AllGoalsRules::leadText(me, me), "You");
    EXPECT_EQ(AllGoalsRules::leadText(Agent{"Oskar Lind", {}, true, "olind", false}, me), "Oskar");
    EXPECT_EQ(AllGoalsRules::leadText(Agent{}, me), std::nullopt);
    EXPECT_EQ(AllGoalsRules::emptyKind(2, true, {}), Empty::none);
    EXPECT_EQ(AllGoalsRules::emptyKind(0, true, {"x", {}, std::nullopt, false}), Empty::noGoalsYet);
    EXPECT_EQ(AllGoalsRules::emptyKind(0, false, {"  ", {}, std::nullopt, false}), Empty::noMatch);
    EXPECT_EQ(AllGoalsRules::emptyKind(0, false, {"", {}, "web", false}), Empty::noMatch);
    EXPECT_EQ(AllGoalsRules::emptyKind(0, false, {"", {}, std::nullopt, true}), Empty::nothingHere);
}

struct MenuRow {
    const char* name;
    GoalMenuRules::Facts facts;
    std::vector<std::string> titles;
    std::vector<bool> enabled;
};

TEST(GoalMenuRules, ContextMenuPerRoleAndState)
{
    const auto firstOfSidebar = [](const GoalOrder::Move& move) {
        return !std::holds_alternative<GoalOrder::Up>(move) && !std::holds_alternative<GoalOrder::Top>(move);
    };
    const auto never = [](const GoalOrder::Move&) { return false; };
    const MenuRow rows[] = {
        {"demo, not in the sidebar", {"Web", false, false, false, false, never}, {"Open", "Follow"}, {true, true}},
        {"demo, first in the sidebar",
         {"Web", true, false, true, false, firstOfSidebar},
         {"Open", "Unfollow", "", "Move Up", "Move Down", "Move to Top", "Move to Bottom"},
         {true, true, true, false, true, false, true}},
        {"signed in, alone in the sidebar",
         {"Web", true, false, true, true, never},
         {"Open", "Unfollow", "", "Move Up", "Move Down", "Move to Top", "Move to Bottom", "", "Edit Goal…", "New Task in Web…", "",
          "Archive Goal…"},
         {true, true, true, false, false, false, false, true, true, true, true, true}},
        {"signed in, archived",
         {"Web", false, true, false, true, never},
         {"Open", "Follow", "", "Edit Goal…", "New Task in Web…", "", "Unarchive"},
         {true, true, true, true, false, true, true}},
    };
    for (const MenuRow& row : rows) {
        std::vector<std::string> titles;
        std::vector<bool> enabled;
        for (const auto& item : GoalMenuRules::contextMenu(row.facts)) {
            titles.push_back(item.title);
            enabled.push_back(item.enabled);
        }
        EXPECT_EQ(titles, row.titles) << row.name;
        EXPECT_EQ(enabled, row.enabled) << row.name;
    }
}

TEST(GoalMenuRules, ScopeMenuAndFollowButton)
{
    EXPECT_EQ(GoalMenuRules::scopeLabel(false), "Goals I follow");
    EXPECT_EQ(GoalMenuRules::scopeLabel(true), "All goals");
    EXPECT_EQ(GoalMenuRules::hiddenLink(false, 0), std::nullopt);
    EXPECT_EQ(GoalMenuRules::hiddenLink(false, 12), "+12 in other goals");
    EXPECT_EQ(GoalMenuRules::hiddenLink(true, 12), std::nullopt);
    EXPECT_EQ(GoalMenuRules::followLook(false, true).text, "Follow");
    EXPECT_EQ(GoalMenuRules::followLook(true, false), (GoalMenuRules::FollowLook{"checkmark", "Following", "In your sidebar. Unfollow to take it out."}));
    EXPECT_EQ(GoalMenuRules::followLook(true, true).symbol, "xmark");
}

} // namespace goalliststest
