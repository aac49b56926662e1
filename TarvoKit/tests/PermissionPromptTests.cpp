#include <TarvoKit/Client/FeedState.h>
#include <TarvoKit/Wire/PermissionPrompt.h>
#include <TarvoKit/Wire/ServerToClient.h>

#include <gtest/gtest.h>

namespace {

Wire::Activity waitingFor(Wire::AgentState state)
{
    Wire::Activity activity;
    activity.state = std::move(state);
    activity.question = *Wire::decodeJSON<Wire::JSONValue>(R"({"permission":{"tool":"Bash","detail":"rm -rf build"}})");
    activity.at = 7;
    return activity;
}

// A state kept as raw text reads like the named state with the same text.
TEST(PermissionPrompt, WaitingAsRawTextIsWaiting)
{
    const PermissionPrompt expected{"Bash", "Bash", "rm -rf build", std::nullopt};
    EXPECT_EQ(waitingFor(Wire::AgentState::other("waiting")).permission(), expected);
    EXPECT_EQ(waitingFor(Wire::AgentState::waiting).permission(), expected);
    EXPECT_EQ(waitingFor(Wire::AgentState::other("waiting ")).permission(), std::nullopt);
}

TEST(PermissionPrompt, WorkerActivityIsFoundAmongTheMachines)
{
    auto live = [](const char* id, std::optional<Wire::Activity> activity) {
        Wire::LiveSession session{Wire::SessionInfo{.id = id, .agent = "claude", .cwd = "/", .startedAt = 1}};
        session.activity = std::move(activity);
        return session;
    };
    FeedState state;
    state.apply(Wire::ServerToClientMachineUpdated{
        {.id = "m1", .name = "a", .owner = "o", .online = true,
         .sessions = {live("s1", waitingFor(Wire::AgentState::waiting)), live("s2", std::nullopt)}}});
    auto worker = [](const char* machine, const char* session) {
        return Wire::Worker{.agent = "claude", .machine = machine, .session = session, .startedAt = 1};
    };

    const auto found = state.workerActivity(worker("m1", "s1"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->permission()->detail, "rm -rf build");
    EXPECT_EQ(state.workerActivity(std::nullopt), std::nullopt);
    EXPECT_EQ(state.workerActivity(worker("m1", "s2")), std::nullopt) << "a session without activity";
    EXPECT_EQ(state.workerActivity(worker("m1", "s9")), std::nullopt);
    EXPECT_EQ(state.workerActivity(worker("m9", "s1")), std::nullopt);
}

} // namespace
