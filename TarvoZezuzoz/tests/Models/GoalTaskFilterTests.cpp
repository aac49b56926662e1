// Which tasks a goal's page shows: the goal's own, and with "You" only the person's by login.

#include <TarvoZezuzoz/Models/GoalTaskFilter.h>

#include <gtest/gtest.h>

namespace {

Agent taskOwner(std::string name, std::optional<std::string> login)
{
    Agent agent;
    agent.name = std::move(name);
    agent.isHuman = true;
    agent.github = std::move(login);
    return agent;
}

ZezuzozTask ownedTask(std::string goal, Agent owner)
{
    ZezuzozTask made;
    made.id = "T-1";
    made.goalID = std::move(goal);
    made.owner = std::move(owner);
    return made;
}

struct ScopeCase {
    const char* name;
    GoalTaskFilter filter;
    ZezuzozTask task;
    bool shown;
};

class GoalTaskScopeShows : public ::testing::TestWithParam<ScopeCase> {};

TEST_P(GoalTaskScopeShows, TheGoalsTasksAndForYouOnlyYoursByLogin)
{
    const GoalTaskScope scope{"g-auth", GetParam().filter, taskOwner("Mira Holt", "mira")};
    EXPECT_EQ(scope.shows(GetParam().task), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    GoalTaskFilter, GoalTaskScopeShows,
    ::testing::Values(ScopeCase{"everyoneInTheGoal", GoalTaskFilter::everyone, ownedTask("g-auth", taskOwner("Ola", "ola")), true},
                      ScopeCase{"everyoneOtherGoal", GoalTaskFilter::everyone, ownedTask("g-web", taskOwner("Mira Holt", "mira")), false},
                      ScopeCase{"mineByLogin", GoalTaskFilter::mine, ownedTask("g-auth", taskOwner("M. Holt", "mira")), true},
                      ScopeCase{"sameNameOtherLogin", GoalTaskFilter::mine, ownedTask("g-auth", taskOwner("Mira Holt", "mholt")), false},
                      ScopeCase{"sameNameNoLogin", GoalTaskFilter::mine, ownedTask("g-auth", taskOwner("Mira Holt", std::nullopt)), false},
                      ScopeCase{"mineOtherGoal", GoalTaskFilter::mine, ownedTask("g-web", taskOwner("Mira Holt", "mira")), false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(GoalTaskFilter, LaunchWordsInAnyCaseAndLabels)
{
    EXPECT_EQ(goalTaskFilterFromArgument("YOU"), GoalTaskFilter::mine);
    EXPECT_EQ(goalTaskFilterFromArgument("Me"), GoalTaskFilter::mine);
    EXPECT_EQ(goalTaskFilterFromArgument("all"), GoalTaskFilter::everyone);
    EXPECT_EQ(goalTaskFilterFromArgument("someone"), std::nullopt);
    EXPECT_EQ(rawValue(GoalTaskFilter::mine), "You");
    EXPECT_EQ(rawValue(GoalTaskFilter::everyone), "Everyone");
}

} // namespace
