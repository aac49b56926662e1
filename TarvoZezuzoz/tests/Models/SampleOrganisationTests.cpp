#include <TarvoZezuzoz/Models/Palette.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace {

using namespace ZezuzozData;

std::set<std::string> taskIDs()
{
    std::set<std::string> ids;
    for (const auto& task : seedTasks())
        ids.insert(task.id);
    return ids;
}

TEST(SampleTasks, UniqueIdsInKnownGoals)
{
    const LiveData noLiveData;
    EXPECT_EQ(seedTasks().size(), 32u);
    EXPECT_EQ(taskIDs().size(), 32u);
    std::set<std::string> goalIDs;
    for (const auto& goal : seedGoals())
        EXPECT_TRUE(goalIDs.insert(goal.id).second) << goal.id;
    EXPECT_FALSE(goalIDs.contains("")) << "every sample goal has an id of its own";
    for (const auto& task : seedTasks()) {
        EXPECT_TRUE(goalIDs.contains(task.goalID)) << task.id;
        const Goal& joined = *std::ranges::find(seedGoals(), task.goalID, &Goal::id);
        EXPECT_EQ(goal(noLiveData, task.goalID), joined);
        EXPECT_EQ(task.goalName, joined.name);
    }
}

TEST(SampleTasks, StatesAndFlags)
{
    std::map<TaskState, int> counts;
    std::set<std::string> needsYou;
    std::set<std::string> failing;
    for (const auto& task : seedTasks()) {
        ++counts[task.state];
        if (task.needsYou)
            needsYou.insert(task.id);
        if (task.checksFailing)
            failing.insert(task.id);
    }
    const std::map<TaskState, int> expected{{TaskState::drafting, 3}, {TaskState::planning, 4},
        {TaskState::awaitingApproval, 4}, {TaskState::building, 4}, {TaskState::reviewing, 6},
        {TaskState::merged, 10}, {TaskState::cancelled, 1}};
    EXPECT_EQ(counts, expected);
    EXPECT_EQ(needsYou, (std::set<std::string>{"ATL-160", "ATL-147", "ATL-152", "BIL-88", "PRF-14"}));
    EXPECT_EQ(failing, (std::set<std::string>{"ATL-150", "BIL-91"}));
}

TEST(SampleTasks, DraftsAndTheCancelledTaskHaveNoAgent)
{
    for (const auto& task : seedTasks()) {
        const bool agentless = task.state == TaskState::drafting || task.state == TaskState::cancelled;
        EXPECT_EQ(task.agent.has_value(), !agentless) << task.id;
        if (task.agent) {
            EXPECT_NE(std::ranges::find(agents(), *task.agent), agents().end()) << task.id;
        }
        EXPECT_TRUE(task.owner == me() || task.owner == oskar()) << task.id;
        EXPECT_LE(task.span.first, task.span.last) << task.id;
    }
}

TEST(SampleTasks, EveryNamedTaskExists)
{
    const auto ids = taskIDs();
    for (const auto& entry : seedPresence())
        if (entry.viewing) {
            EXPECT_TRUE(ids.contains(*entry.viewing)) << *entry.viewing;
        }
    for (const auto& item : seedInbox())
        EXPECT_TRUE(ids.contains(item.taskID)) << item.taskID;
    for (const auto& [id, minutes] : seedLastViewed())
        EXPECT_TRUE(ids.contains(id)) << id;
    const auto* cancelled = taskWithID(seedTasks(), "ATL-145");
    ASSERT_NE(cancelled, nullptr);
    EXPECT_EQ(cancelled->detail, "Superseded by ATL-160");
    EXPECT_TRUE(ids.contains("ATL-160"));
}

TEST(SampleTasks, OnlyOneMachineAndOneBranchedPullRequest)
{
    std::vector<std::string> withMachine;
    std::vector<std::string> withBranch;
    for (const auto& task : seedTasks()) {
        if (task.machine || !task.checksNotRun.empty())
            withMachine.push_back(task.id);
        if (task.pr && (task.pr->branch || task.pr->base))
            withBranch.push_back(task.id);
        if (task.pr) {
            EXPECT_FALSE(task.pr->link) << task.id;
        }
    }
    EXPECT_EQ(withMachine, (std::vector<std::string>{"ONB-24"}));
    EXPECT_EQ(withBranch, (std::vector<std::string>{"DOC-3"}));
    const auto* doc3 = taskWithID(seedTasks(), "DOC-3");
    EXPECT_TRUE(doc3->pr->checks.empty());
    EXPECT_TRUE(doc3->pr->isLocal());
}

TEST(SampleTasks, RichTasks)
{
    const auto* atl147 = taskWithID(seedTasks(), "ATL-147");
    ASSERT_NE(atl147, nullptr);
    EXPECT_TRUE(atl147->planChangesFresh());
    EXPECT_EQ(atl147->plan.size(), 7u);
    EXPECT_EQ(atl147->approvalsNeeded, 2);
    EXPECT_EQ(atl147->activity.size(), 5u);
    EXPECT_EQ(atl147->activity.back().who, me().name);

    const auto* atl144 = taskWithID(seedTasks(), "ATL-144");
    EXPECT_EQ(atl144->proven(), 1);
    EXPECT_FALSE(atl144->planChangesFresh());
    EXPECT_EQ(atl144->pr->checks[2].status, CICheck::Status::running);

    const auto* atl141 = taskWithID(seedTasks(), "ATL-141");
    EXPECT_EQ(atl141->proven(), 4);
    ASSERT_EQ(atl141->comments.size(), 2u);
    for (const auto& comment : atl141->comments) {
        EXPECT_EQ(comment.author, pebblecat());
        EXPECT_EQ(comment.source, "github");
    }

    EXPECT_EQ(taskWithID(seedTasks(), "ONB-24")->checksNotRun.size(), 3u);
}

// A task whose line says its plan is ready with so many steps has that many steps to show.
TEST(SampleTasks, AReadyPlansStepCountIsItsSteps)
{
    const QRegularExpression ready(QStringLiteral("ready \u00B7 (\\d+) steps$"));
    int counted = 0;
    for (const ZezuzozTask& task : seedTasks()) {
        const QRegularExpressionMatch said = ready.match(QString::fromStdString(task.detail));
        if (!said.hasMatch())
            continue;
        ++counted;
        EXPECT_EQ(task.plan.size(), said.captured(1).toULong()) << task.id << ": " << task.detail;
    }
    EXPECT_GE(counted, 2);
}

TEST(SampleTasks, ChangeRequestIdsAreDrawnOnce)
{
    const auto* first = taskWithID(seedTasks(), "ATL-158");
    const auto* again = taskWithID(seedTasks(), "ATL-158");
    ASSERT_EQ(first->changeRequests.size(), 1u);
    EXPECT_FALSE(first->changeRequests[0].id.isNull());
    EXPECT_EQ(first->changeRequests[0].id, again->changeRequests[0].id);
    EXPECT_NE(first->changeRequests[0].id, taskWithID(seedTasks(), "ATL-144")->changeRequests[0].id);
}

TEST(SampleTasks, ChecksNotRunNameCommandsOfThisPlatform)
{
    // The sample is what a new user sees first: it shows checks a Linux machine could run or lack.
    for (const auto& task : seedTasks())
        for (const auto& check : task.checksNotRun)
            for (const std::string& text : {check.command, check.reason, check.cover.value_or("")})
                for (const char* foreign : {"xcode", "swift", "macos", "mac-"})
                    EXPECT_EQ(text.find(foreign), std::string::npos) << task.id << ": " << text;
}

TEST(SamplePeople, MembersAgentsAndGoals)
{
    EXPECT_EQ(me().github, "ldorvan");
    EXPECT_EQ(me().color, ColorPair::fromHex(0xD9488F, 0xF07AB4));
    EXPECT_TRUE(me().isHuman);
    EXPECT_EQ(oskar().github, "oskarv");
    EXPECT_EQ(pebblecat().color, ColorPair::fromHex(0x59636E, 0x8B949E));
    ASSERT_EQ(agents().size(), 5u);
    EXPECT_EQ(agents()[0].name, "Tarvo-1");
    EXPECT_EQ(agents()[0].color, Palette::awaitingApproval);
    for (const auto& agent : agents()) {
        EXPECT_FALSE(agent.isHuman);
        EXPECT_FALSE(agent.github);
    }
    EXPECT_EQ(reviewer().name, "Zadaraza");
    EXPECT_EQ(reviewer().color, Palette::reviewing);
    EXPECT_EQ(bot().name, "Tarvo");
    ASSERT_EQ(seedGoals().size(), 5u);
    EXPECT_EQ(seedGoals()[3].name, "Performance budget");
    EXPECT_EQ(seedGoals()[3].dueOffset, 18);
    EXPECT_EQ(seedGoals()[4].lead, oskar());
    for (const auto& goal : seedGoals()) {
        EXPECT_TRUE(goal.following);
        EXPECT_FALSE(goal.archived);
    }
}

TEST(SampleRecords, InboxNotesAndTheRest)
{
    ASSERT_EQ(seedInbox().size(), 11u);
    EXPECT_EQ(seedInbox()[0].kind, InboxItem::Kind::mention);
    EXPECT_EQ(seedInbox()[10].message, "+61 \u2212140 \u00B7 e2e still running");
    ASSERT_EQ(seedNotes().size(), 3u);
    EXPECT_NE(seedNotes()[0].id, seedNotes()[1].id);
    EXPECT_EQ(seedNotes()[2].title, "Q1 security review checklist");
    EXPECT_EQ(seedStatus().at("Oskar").emoji, "\U0001F3A7");
    EXPECT_EQ(seedAcceptances().at("goal-docs").autoMergeUpTo, RiskLevel::medium);
    EXPECT_EQ(seedAcceptances().at("goal-docs").acceptedBy, oskar());
    EXPECT_EQ(seedLastViewed().at("ATL-158"), 30);
    ASSERT_EQ(seedPresence().size(), 2u);
    EXPECT_EQ(seedPresence()[1].viewing, "ATL-147");
}

} // namespace
