// What the daemon does with frames from the factory: error replies for frames that do not decode, and
// restarts only where the service manager will start the runner again.
#include "Eventually.h"
#include "NoTmux.h"

#include "connection/Outbox.h"
#include "daemon/Inbound.h"
#include "dispatch/Delivery.h"
#include "dispatch/Handle.h"
#include "update/Restart.h"

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

class Frames : public ::testing::Test {
protected:
    runner::Inbound inbound() {
        return runner::Inbound{outbox, [this](protocol::Inbound message) { routed.push_back(message.index()); }};
    }

    // Frames as the daemon hands them on: through the kind table, with this restart.
    runner::Inbound dispatching(std::optional<std::string> refusal) {
        dispatch::Shared shared = runner_test::handlers_without_tmux(io.get_executor(), [this](protocol::Outbound m) {
            outbox.emit(std::move(m));
        });
        shared.restart = std::make_shared<update::Restart>(
            update::Restart{std::move(refusal), 10ms, [this](int status) { exits.push_back(status); }});
        return runner::Inbound{outbox, [this, shared](protocol::Inbound message) {
                                   routed.push_back(message.index());
                                   dispatch::handle(shared, std::move(message));
                               }};
    }

    // Runs the daemon's work until none is left, so a restart it had planned has happened by then.
    ::testing::AssertionResult settled() {
        return runner_test::eventually("the daemon's work to end", [this] {
            io.restart();
            io.run_for(10ms);
            return io.stopped();
        });
    }

    std::vector<std::string> sent() {
        std::vector<std::string> texts;
        while (auto event = outbox.take()) texts.push_back(std::get<0>(*event)->to_text());
        return texts;
    }

    boost::asio::io_context io;
    connection::Outbox outbox{io.get_executor(), dispatch::delivery()};
    std::vector<int> exits;
    std::vector<std::size_t> routed;
};

TEST_F(Frames, UndecodableRequestsWithAnIdGetTheirErrorReply) {
    struct Case {
        const char* frame;
        const char* reply_start;  // empty: no reply
    };
    const Case cases[] = {
        {R"({"type":"fs.list","reqId":"r1","hidden":"yes"})", R"({"type":"fs.listing","reqId":"r1","path":"","entries":[])"},
        {R"({"type":"session.open","id":"123e4567-e89b-12d3-a456-426614174000","agent":"claude","cwd":"~"})",
         R"({"type":"session.error","id":"123e4567-e89b-12d3-a456-426614174000","message":"The runner couldn't read this request: )"},
        {R"({"type":"folder.read","reqId":"r2"})", R"({"type":"folder.result","reqId":"r2","error":)"},
        {R"({"type":"session.capture","reqId":"c1","id":"not-a-session"})",
         R"({"type":"session.captured","reqId":"c1","text":"","error":"The runner couldn't read this request: )"},
        {R"({"type":"session.capture","reqId":"c2","id":"123e4567-e89b-12d3-a456-426614174000","lines":-1})",
         R"({"type":"session.captured","reqId":"c2","text":"","error":)"},
        {R"({"type":"session.open","cols":80})", ""},
        {R"({"reqId":"r3"})", ""},
        {R"(not json)", ""},
    };
    auto handle = inbound();
    for (const auto& c : cases) {
        handle(c.frame);
        const auto replies = sent();
        if (std::string_view(c.reply_start).empty()) {
            EXPECT_TRUE(replies.empty()) << c.frame;
            continue;
        }
        ASSERT_EQ(replies.size(), 1u) << c.frame;
        EXPECT_TRUE(replies[0].starts_with(c.reply_start)) << replies[0];
    }
}

TEST_F(Frames, UnknownKindsAreDroppedSilentlyAndTheRestRouted) {
    auto handle = inbound();
    handle(R"({"type":"Session.kill","id":7})");
    handle(R"({"type":"runner.teleport"})");
    handle(R"({"id":"123e4567-e89b-12d3-a456-426614174000","type":"session.kill"})");
    ASSERT_TRUE(settled());
    // A round trip: a request that is always answered, and nothing else came before its answer.
    handle(R"({"type":"folder.read","reqId":"probe"})");
    const auto replies = sent();
    ASSERT_EQ(replies.size(), 1u) << ::testing::PrintToString(replies);
    EXPECT_TRUE(replies[0].starts_with(R"({"type":"folder.result","reqId":"probe","error":)")) << replies[0];
    EXPECT_EQ(routed, std::vector<std::size_t>{2});
    EXPECT_TRUE(exits.empty());
}

TEST_F(Frames, RestartIsRefusedWithItsReason) {
    auto handle = dispatching(update::restart_refusal(true, true));
    handle(R"({"type":"runner.restart","reason":"x"})");
    ASSERT_TRUE(settled());
    EXPECT_TRUE(exits.empty());
    const auto replies = sent();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_TRUE(replies[0].starts_with(R"({"type":"runner.restart_status","message":"Can't restart: this runner was started with --token)"))
        << replies[0];
}

TEST_F(Frames, RestartEndsTheProcessForTheServiceToStartAgain) {
    auto handle = dispatching(update::restart_refusal(false, true));
    handle(R"({"type":"runner.restart"})");
    EXPECT_TRUE(exits.empty());
    ASSERT_TRUE(settled());
    EXPECT_EQ(exits, std::vector<int>{75});
    EXPECT_TRUE(sent().empty());
}

TEST(Restart, OnlyTheServicesOwnRunnerMayRestart) {
    EXPECT_FALSE(update::restart_refusal(false, true));
    EXPECT_TRUE(update::restart_refusal(false, false));
    EXPECT_TRUE(update::restart_refusal(true, true));
    EXPECT_TRUE(update::restart_refusal(true, false));
}

}  // namespace
