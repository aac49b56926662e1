// The order in which one session's hook events are worked through: one caller at a time works a session's
// queue, in arrival order, and the queue starts again once drained or abandoned.
#include "hook_socket/HookOrder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using hooks::HookOrder;

std::vector<std::string> drain(HookOrder& order, const std::string& session) {
    std::vector<std::string> seen;
    while (auto next = order.next(session)) seen.emplace_back(next->as_string());
    return seen;
}

TEST(HookOrder, EventsArrivingWhileAQueueIsWorkedThroughJoinItInOrder) {
    HookOrder order;
    ASSERT_TRUE(order.arrive("a", "PreToolUse"));
    EXPECT_EQ(order.next("a")->as_string(), "PreToolUse");
    // While the first is being worked through, the next two arrive: the worker takes them, nobody else.
    EXPECT_FALSE(order.arrive("a", "Notification"));
    EXPECT_FALSE(order.arrive("a", "Stop"));
    EXPECT_EQ(drain(order, "a"), (std::vector<std::string>{"Notification", "Stop"}));
    // Drained, the queue starts again with the next arrival.
    EXPECT_TRUE(order.arrive("a", "UserPromptSubmit"));
    EXPECT_EQ(drain(order, "a"), (std::vector<std::string>{"UserPromptSubmit"}));
}

TEST(HookOrder, SessionsQueueApart) {
    HookOrder order;
    EXPECT_TRUE(order.arrive("a", "a1"));
    EXPECT_TRUE(order.arrive("b", "b1")) << "a session never waits on another's queue";
    EXPECT_FALSE(order.arrive("a", "a2"));
    EXPECT_EQ(drain(order, "b"), (std::vector<std::string>{"b1"}));
    EXPECT_EQ(drain(order, "a"), (std::vector<std::string>{"a1", "a2"}));
}

TEST(HookOrder, AnAbandonedQueueStartsAgain) {
    HookOrder order;
    ASSERT_TRUE(order.arrive("a", "first"));
    ASSERT_TRUE(order.next("a"));
    EXPECT_FALSE(order.arrive("a", "left behind"));
    order.abandon("a");
    EXPECT_TRUE(order.arrive("a", "later")) << "a later event is still worked through";
    EXPECT_EQ(drain(order, "a"), (std::vector<std::string>{"later"}));
}

TEST(HookOrder, NothingQueuedGivesNothing) {
    HookOrder order;
    EXPECT_FALSE(order.next("nobody"));
}

}  // namespace
