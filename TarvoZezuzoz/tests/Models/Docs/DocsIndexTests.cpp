#include <TarvoZezuzoz/Models/Docs/DemoDoc.h>
#include <TarvoZezuzoz/Models/Docs/DocsIndex.h>

#include <gtest/gtest.h>

namespace docsindex {

using namespace DocsIndex;

Wire::Doc doc(std::string id, std::optional<std::string> goal)
{
    Wire::Doc doc;
    doc.id = std::move(id);
    doc.goal = std::move(goal);
    return doc;
}

Wire::Goal goal(std::string id, std::string name)
{
    Wire::Goal goal;
    goal.id = std::move(id);
    goal.name = std::move(name);
    return goal;
}

// Each group as "title: ids".
std::vector<std::string> shown(const std::vector<Group>& groups)
{
    std::vector<std::string> lines;
    for (const Group& group : groups) {
        std::string line = group.title + ":";
        for (const Wire::Doc& d : group.docs)
            line += " " + d.id;
        lines.push_back(line);
    }
    return lines;
}

const std::vector<Wire::Goal> goals{goal("b", "beta"), goal("A", "Alpha"), goal("a", "alpha"), goal("twin1", "Twin"),
                                    goal("twin2", "Twin")};

TEST(DocsIndexGrouped, ordersGoalGroupsByTitleAndPutsNoGoalLast)
{
    const Goals live{true, &goals};
    EXPECT_TRUE(grouped({}, live).empty());
    EXPECT_EQ(shown(grouped({doc("1", std::nullopt), doc("2", std::nullopt)}, live)), (std::vector<std::string>{"No goal: 1 2"}));
    EXPECT_EQ(shown(grouped({doc("n", std::nullopt), doc("B", "b"), doc("x", "a"), doc("A", "b"), doc("y", "A"), doc("u", "gone")}, live)),
              (std::vector<std::string>{"Alpha: y", "Unknown goal: u", "alpha: x", "beta: B A", "No goal: n"}));
    EXPECT_EQ(shown(grouped({DemoDoc::doc()}, Goals{false, nullptr})), (std::vector<std::string>{"Auth overhaul: demo"}));
}

TEST(DocsIndexGoals, nameAndIdLookups)
{
    const Goals live{true, &goals};
    EXPECT_EQ(goalName(std::nullopt, live), std::nullopt);
    EXPECT_EQ(goalName(std::string("a"), live), "alpha");
    EXPECT_EQ(goalName(std::string("gone"), live), std::nullopt);
    EXPECT_EQ(goalName(std::string("Auth overhaul"), Goals{false, nullptr}), "Auth overhaul");
    EXPECT_EQ(goalId("Twin", live), "twin1");
    EXPECT_EQ(goalId("Nobody", live), std::nullopt);
    EXPECT_EQ(goalId("Auth overhaul", Goals{false, nullptr}), "Auth overhaul");
}

TEST(DemoDocSample, isTheOneSampleDoc)
{
    EXPECT_EQ(DemoDoc::doc().id, "demo");
    EXPECT_EQ(DemoDoc::doc().title, "Docs in Tarvo Zezuzoz");
    EXPECT_EQ(DemoDoc::doc().goal, "Auth overhaul");
    EXPECT_EQ(DemoDoc::doc().createdAt, 1762000000000u);
}

} // namespace docsindex
