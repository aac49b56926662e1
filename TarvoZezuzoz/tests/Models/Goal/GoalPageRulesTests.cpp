// What a goal page's header, controls and content say, as tables: due and lead texts, contributors
// and agents, the visible tasks, the empty states and the filter's count.

#include <TarvoZezuzoz/Models/Goal/GoalContent.h>
#include <TarvoZezuzoz/Models/Goal/GoalHeader.h>
#include <TarvoZezuzoz/Models/Goal/GoalTally.h>

#include <gtest/gtest.h>

#include <set>
#include <string_view>

namespace goalpagerulestest {
namespace {

Agent person(std::string name, std::optional<std::string> login)
{
    Agent agent;
    agent.name = std::move(name);
    agent.isHuman = true;
    agent.github = std::move(login);
    return agent;
}

Agent persona(std::string name)
{
    Agent agent;
    agent.name = std::move(name);
    return agent;
}

ZezuzozTask goalTask(std::string id, Agent owner, std::optional<Agent> agent = std::nullopt)
{
    ZezuzozTask made;
    made.id = std::move(id);
    made.goalID = "g-auth";
    made.owner = std::move(owner);
    made.agent = std::move(agent);
    return made;
}

GoalTally tallied(const std::vector<ZezuzozTask>& tasks)
{
    return GoalTally::of(tasks, GoalTaskScope{"g-auth"});
}

Goal dueGoal(std::optional<int> dueOffset)
{
    Goal goal;
    goal.name = "Auth";
    goal.id = "g-auth";
    goal.dueOffset = dueOffset;
    return goal;
}

struct DueCase {
    const char* name;
    std::optional<int> dueOffset;
    std::optional<std::string> label;
    std::optional<GoalHeader::DueText> expected;
};

class GoalDueText : public ::testing::TestWithParam<DueCase> {};

TEST_P(GoalDueText, PassedDaysUpToTheTenthAreOverdue)
{
    const Goal goal = dueGoal(GetParam().dueOffset);
    EXPECT_EQ(GoalHeader::dueText(goal, GetParam().label), GetParam().expected);
    EXPECT_EQ(GoalHeader::isOverdue(goal), GetParam().expected && GetParam().expected->overdue);
}

INSTANTIATE_TEST_SUITE_P(
    GoalHeader, GoalDueText,
    ::testing::Values(DueCase{"noDueDay", std::nullopt, std::nullopt, std::nullopt},
                      DueCase{"dayTen", 10, "Oct 20", GoalHeader::DueText{"Due Oct 20 \u00B7 overdue", true}},
                      DueCase{"dayEleven", 11, "Oct 21", GoalHeader::DueText{"Due Oct 21", false}},
                      DueCase{"longPast", -3, "Oct 7", GoalHeader::DueText{"Due Oct 7 \u00B7 overdue", true}},
                      DueCase{"farAhead", 40, "Nov 19", GoalHeader::DueText{"Due Nov 19", false}}),
    [](const auto& row) { return std::string(row.param.name); });

struct LeadCase {
    const char* name;
    Agent lead;
    std::optional<std::string> expected;
};

class GoalLeadText : public ::testing::TestWithParam<LeadCase> {};

TEST_P(GoalLeadText, YouByLoginElseTheFirstName)
{
    EXPECT_EQ(GoalHeader::leadText(GetParam().lead, person("Mira Holt", "mira")), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    GoalHeader, GoalLeadText,
    ::testing::Values(LeadCase{"theSignedInPerson", person("Mira Holt", "mira"), "You"},
                      LeadCase{"renamedButSameLogin", person("M. Holt", "mira"), "You"},
                      LeadCase{"sameNameOtherLogin", person("Mira Holt", "mholt"), "Mira"},
                      LeadCase{"sameNameNoLogin", person("Mira Holt", std::nullopt), "Mira"},
                      LeadCase{"twoWords", person("Oskar  Vale", "oskarv"), "Oskar"},
                      LeadCase{"emptyName", person("", "ghost"), std::nullopt}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(GoalHeader, TeamTextOnlyForATeam)
{
    Goal goal = dueGoal(std::nullopt);
    EXPECT_EQ(GoalHeader::teamText(goal), std::nullopt);
    goal.team = "platform";
    EXPECT_EQ(GoalHeader::teamText(goal), "@platform");
}

TEST(GoalHeader, ContributorsArePeopleWhoOwnATaskInThePeoplesOrder)
{
    const Agent mira = person("Mira Holt", "mira");
    const Agent oskar = person("Oskar", "oskarv");
    const Agent ola = person("Ola", "ola");
    const std::vector<Agent> people{mira, oskar, ola};
    const std::vector<ZezuzozTask> tasks{goalTask("T-1", oskar, persona("Claude")), goalTask("T-2", person("Mira", "mira"), persona("Claude")),
                                         goalTask("T-3", person("Stranger", "stranger")), goalTask("T-4", person("Ola", std::nullopt))};
    const GoalTally tally = tallied(tasks);
    const std::vector<Agent> shown = GoalHeader::contributors(people, tally);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].name, "Mira Holt");
    EXPECT_EQ(shown[1].name, "Oskar");
    EXPECT_EQ(tally.agents.size(), 1u);
    EXPECT_EQ(GoalHeader::contributorsHelp(shown.size(), tally.agents.size()), "2 people \u00B7 1 agent");
}

TEST(GoalHeader, AgentsCountByDistinctName)
{
    const Agent owner = person("Mira Holt", "mira");
    struct Case {
        const char* name;
        std::vector<ZezuzozTask> tasks;
        std::size_t agents;
    };
    const std::vector<Case> cases{
        {"none", {}, 0},
        {"noAgents", {goalTask("T-1", owner), goalTask("T-2", owner)}, 0},
        {"twoOfOneName", {goalTask("T-1", owner, persona("Claude")), goalTask("T-2", owner, persona("Claude"))}, 1},
        {"twoNames", {goalTask("T-1", owner, persona("Claude")), goalTask("T-2", owner, persona("Codex")), goalTask("T-3", owner)}, 2},
        {"aNameBackAfterAnother",
         {goalTask("T-1", owner, persona("Claude")), goalTask("T-2", owner, persona("Codex")), goalTask("T-3", owner, persona("Claude")),
          goalTask("T-4", owner, persona("Codex"))},
         2},
        {"anEmptyNameFirst", {goalTask("T-1", owner, persona("")), goalTask("T-2", owner, persona("")), goalTask("T-3", owner, persona("Claude"))}, 2},
    };
    for (const Case& row : cases)
        EXPECT_EQ(tallied(row.tasks).agents.size(), row.agents) << row.name;
    EXPECT_EQ(GoalHeader::contributorsHelp(1, 1), "1 person \u00B7 1 agent");
}

// Each non-empty login once, however the owners' tasks interleave.
TEST(GoalTally, OwnersAreEachNonEmptyLoginOnce)
{
    const Agent mira = person("Mira Holt", "mira");
    const Agent oskar = person("Oskar", "oskarv");
    struct Case {
        const char* name;
        std::vector<ZezuzozTask> tasks;
        std::set<std::string_view> owners;
    };
    const std::vector<Case> cases{
        {"none", {}, {}},
        {"aRunOfOne", {goalTask("T-1", mira), goalTask("T-2", mira)}, {"mira"}},
        {"backAfterAnother", {goalTask("T-1", mira), goalTask("T-2", oskar), goalTask("T-3", mira), goalTask("T-4", oskar)}, {"mira", "oskarv"}},
        {"noLoginBetween", {goalTask("T-1", mira), goalTask("T-2", person("Ola", std::nullopt)), goalTask("T-3", person("Ola", "")), goalTask("T-4", mira)},
         {"mira"}},
    };
    for (const Case& row : cases) {
        const GoalTally tally = tallied(row.tasks);
        EXPECT_EQ(std::set<std::string_view>(tally.owners.begin(), tally.owners.end()), row.owners) << row.name;
    }
}

TEST(GoalTally, CountsTheTasksTheScopesFilterShows)
{
    const Agent mira = person("Mira Holt", "mira");
    const std::vector<ZezuzozTask> tasks{goalTask("T-1", mira), goalTask("T-2", person("Mira Holt", "mholt")), goalTask("T-3", mira)};
    const auto visible = [&](const GoalTaskScope& scope) { return GoalTally::of(tasks, scope).visible; };
    EXPECT_EQ(visible({"g-auth", GoalTaskFilter::everyone, mira}), 3u);
    EXPECT_EQ(visible({"g-auth", GoalTaskFilter::mine, mira}), 2u);
    EXPECT_EQ(visible({"g-auth", GoalTaskFilter::mine, person("Mira Holt", std::nullopt)}), 0u);
    EXPECT_EQ(GoalTally::of(tasks, {"g-auth", GoalTaskFilter::mine, mira}).total, 3u);
}

struct EmptyCase {
    const char* name;
    std::size_t goalTasks;
    std::size_t visible;
    GoalTaskFilter filter;
    std::optional<GoalContent::EmptyKind> kind;
    std::optional<std::string> count;
};

class GoalEmptyKind : public ::testing::TestWithParam<EmptyCase> {};

TEST_P(GoalEmptyKind, NoTasksFirstThenTheFilter)
{
    const EmptyCase& row = GetParam();
    EXPECT_EQ(GoalContent::emptyKind(row.goalTasks, row.visible, row.filter), row.kind);
    EXPECT_EQ(GoalContent::countText(row.filter, row.visible, row.goalTasks), row.count);
}

using EmptyKind = GoalContent::EmptyKind;

INSTANTIATE_TEST_SUITE_P(
    GoalContent, GoalEmptyKind,
    ::testing::Values(EmptyCase{"noTasksEveryone", 0, 0, GoalTaskFilter::everyone, EmptyKind{EmptyKind::Case::noTasks}, std::nullopt},
                      EmptyCase{"noTasksYou", 0, 0, GoalTaskFilter::mine, EmptyKind{EmptyKind::Case::noTasks}, "0 of 0 tasks"},
                      EmptyCase{"noneOfSevenYours", 7, 0, GoalTaskFilter::mine, EmptyKind{EmptyKind::Case::filtered, GoalTaskFilter::mine}, "0 of 7 tasks"},
                      EmptyCase{"threeOfSevenYours", 7, 3, GoalTaskFilter::mine, std::nullopt, "3 of 7 tasks"},
                      EmptyCase{"everyonesSeven", 7, 7, GoalTaskFilter::everyone, std::nullopt, std::nullopt}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(GoalContent, EmptyStateTexts)
{
    EXPECT_EQ(GoalContent::emptyTexts(EmptyKind{EmptyKind::Case::noTasks}, "Auth revamp", 0),
              (GoalContent::EmptyTexts{"No tasks in this goal yet", "Tasks you start in Auth revamp show up here as agents plan and build them.",
                                       "New Task"}));
    EXPECT_EQ(GoalContent::emptyTexts(EmptyKind{EmptyKind::Case::filtered, GoalTaskFilter::mine}, "Auth revamp", 7),
              (GoalContent::EmptyTexts{"No tasks match You", "None of this goal's 7 tasks are yours.", "Clear filter"}));
}

} // namespace
} // namespace goalpagerulestest
