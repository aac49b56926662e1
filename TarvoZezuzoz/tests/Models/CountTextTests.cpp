// Every count the app writes out takes the noun that agrees with it: one of a thing is never
// "1 checks", and a part of a single whole is "0 of 1 review".

#include <TarvoZezuzoz/Models/Compose/ReadingPanel.h>
#include <TarvoZezuzoz/Models/CountText.h>
#include <TarvoZezuzoz/Models/Goal/GoalContent.h>
#include <TarvoZezuzoz/Models/Goal/GoalHeader.h>
#include <TarvoZezuzoz/Models/Machines/LocalMachineCardRules.h>
#include <TarvoZezuzoz/Models/Sidebar/SidebarRules.h>
#include <TarvoZezuzoz/Models/TaskParts/TaskSummaries.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace counttext {
namespace {

struct Row {
    const char* name;
    std::function<std::string()> text;
    std::string expected;
};

Machine singleSlotMachine()
{
    return Machine{.id = "box", .model = "Mac mini", .owner = ZezuzozData::oskar(), .status = Machine::Online{}, .capacity = 1, .teamSlots = 1};
}

PullRequest oneCheck()
{
    PullRequest pr;
    pr.checks.push_back(CICheck{.name = "build", .status = CICheck::Status::running});
    return pr;
}

TEST(CountText, OneOfAThingTakesTheSingular)
{
    const Row rows[] = {
        {"count of one", [] { return countText(1, "check", "checks"); }, "1 check"},
        {"count of none", [] { return countText(0, "check", "checks"); }, "0 checks"},
        {"part of one", [] { return partText(0, 1, "review", "reviews"); }, "0 of 1 review"},
        {"part of many", [] { return partText(1, 2, "review", "reviews"); }, "1 of 2 reviews"},
        {"reading panel checks", [] { return ReadingPanel::checkCount(1); }, "1 check"},
        {"goal filter", [] { return *GoalContent::countText(GoalTaskFilter::mine, 0, 1); }, "0 of 1 task"},
        {"goal contributors", [] { return GoalHeader::contributorsHelp(1, 1); }, "1 person \u00B7 1 agent"},
        {"pull request checks", [] { return *checkSummary(oneCheck()); }, "0 of 1 check"},
        {"machine sharing", [] { return LocalMachineCardRules::sharingDetail(singleSlotMachine()); }, "1 of 1 slot \u00B7 0 just for you"},
        {"machine tooltip", [] { return SidebarRules::demoMachineTooltip(singleSlotMachine(), true); },
         "Your Mac mini \u00B7 Online \u00B7 0 of 1 slot busy"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.text(), row.expected);
    }
}

} // namespace
} // namespace counttext
