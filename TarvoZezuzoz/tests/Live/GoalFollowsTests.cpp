#include <TarvoZezuzoz/Live/GoalFollows.h>

#include <TarvoKit/Client/FeedChange.h>
#include <TarvoKit/Client/FeedState.h>
#include <TarvoKit/Wire/Protocol.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

Wire::Task workTask(std::string id, std::string goal, std::string owner, std::vector<std::string> reviews = {})
{
    Wire::Task made;
    made.id = std::move(id);
    made.goal = std::move(goal);
    made.title = "Task " + made.id;
    made.owner = std::move(owner);
    made.reviews = std::move(reviews);
    return made;
}

Wire::ServerToClient organisationOf(std::vector<Wire::Task> tasks)
{
    Wire::ServerToClientSnapshot made;
    made.org = "acme";
    made.me.login = "me";
    made.protocolVersion = Wire::protocolVersion;
    made.tasks = std::move(tasks);
    return Wire::ServerToClient(std::move(made));
}

Wire::ServerToClient taskUpdated(Wire::Task changed)
{
    return Wire::ServerToClient(Wire::ServerToClientTaskUpdated{std::move(changed)});
}

Wire::ServerToClient taskRemoved(std::string id)
{
    return Wire::ServerToClient(Wire::ServerToClientTaskRemoved{std::move(id)});
}

struct WorkedInCase {
    const char* name;
    std::vector<Wire::ServerToClient> messages;
};

// The goals kept from the changes answer as a fresh pass over the tasks would, after each message.
class WorkedInKept : public testing::TestWithParam<WorkedInCase> {};

TEST_P(WorkedInKept, AnswersAsAFreshPassAfterEachMessage)
{
    const std::vector<std::string> goals{"g1", "g2", "g3"};
    FeedState feed;
    feed.apply(organisationOf({workTask("a", "g1", "me"), workTask("b", "g1", "me"), workTask("c", "g2", "other", {"me"}), workTask("d", "g3", "other")}));
    GoalFollows::WorkedIn kept(feed, "me");
    for (const Wire::ServerToClient& message : GetParam().messages) {
        const FeedChange change = feed.apply(message);
        kept.follow(change, feed);
        const GoalFollows::WorkedIn fresh(feed, "me");
        for (const std::string& goal : goals)
            EXPECT_EQ(kept.contains(goal), fresh.contains(goal)) << goal;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, WorkedInKept,
    testing::Values(WorkedInCase{"OneOfTwoOwnTasksRemovedThenTheOther", {taskRemoved("a"), taskRemoved("b")}},
                    WorkedInCase{"OwnTaskMovedToAnotherGoal", {taskUpdated(workTask("a", "g3", "me")), taskUpdated(workTask("b", "g3", "me"))}},
                    WorkedInCase{"ReviewerDroppedThenAddedBack", {taskUpdated(workTask("c", "g2", "other")), taskUpdated(workTask("c", "g2", "other", {"me"}))}},
                    WorkedInCase{"OwnerHandedOn", {taskUpdated(workTask("a", "g1", "other")), taskUpdated(workTask("b", "g1", "other", {"someone"}))}},
                    WorkedInCase{"NewTaskOfMineInAGoalOfOthers", {taskUpdated(workTask("e", "g3", "other", {"me", "someone"}))}},
                    WorkedInCase{"SameTaskToldTwice", {taskUpdated(workTask("d", "g3", "me")), taskUpdated(workTask("d", "g3", "me")), taskRemoved("d")}},
                    WorkedInCase{"UnknownTaskRemoved", {taskRemoved("zzz")}},
                    WorkedInCase{"NewOrganisation", {organisationOf({workTask("x", "g2", "me")}), taskUpdated(workTask("x", "g1", "me"))}}),
    [](const testing::TestParamInfo<WorkedInCase>& info) { return std::string(info.param.name); });

} // namespace
