// The session kinds through the dispatcher, for sessions this runner does not have and opens it refuses:
// each request that expects an answer gets exactly one, worded for the person who asked.
#include "Eventually.h"
#include "Messages.h"
#include "NoTmux.h"
#include "Support.h"

#include "dispatch/Handle.h"
#include "sessions/Sessions.h"

#include <algorithm>
#include <boost/asio/io_context.hpp>
#include <chrono>
#include <mutex>
#include <utility>

namespace {

using runner_test::eventually_seen;
using runner_test::message_as;
using runner_test::write_file;

const std::string kGhost = "6e2f4a1b-3c5d-4e6f-8a7b-9c0d1e2f3a4b";

class SessionKinds : public runner_test::TempHome {
protected:
    // Handles the frames and lets the tasks they started run until `expected` answers have come and every
    // task has ended. Then a round trip: a capture asked last is answered, and nothing else came before
    // its answer; the answer itself is taken out again.
    void handle(const std::vector<std::string>& frames, std::size_t expected) {
        const dispatch::Shared shared = runner_test::handlers_without_tmux(io.get_executor(), [this](protocol::Outbound m) {
            std::lock_guard lock(mutex);
            answers.push_back(std::move(m));
        });
        for (const auto& frame : frames) dispatch::handle(shared, frame);
        ASSERT_TRUE(eventually_seen("the answers to the frames, every task they started ended", [&] {
            io.restart();
            io.run_for(std::chrono::milliseconds(10));
            return std::pair{count(), io.stopped()};
        }, [&](const auto& seen) { return seen.first >= expected && seen.second; }));

        dispatch::handle(shared, R"({"type":"session.capture","reqId":"last","id":")" + kGhost + R"("})");
        ASSERT_TRUE(eventually_seen("the answer to the last capture", [&] {
            io.restart();
            io.run_for(std::chrono::milliseconds(10));
            return count();
        }, [&](std::size_t seen) { return seen > expected; }));
        std::lock_guard lock(mutex);
        const auto* last = message_as<protocol::outbound::SessionCaptured>(answers.back());
        ASSERT_TRUE(last != nullptr && last->reqId == "last") << "came before the last capture's answer: "
                                                             << answers.back().to_text();
        answers.pop_back();
    }

    std::size_t count() {
        std::lock_guard lock(mutex);
        return answers.size();
    }

    boost::asio::io_context io;
    std::mutex mutex;
    std::vector<protocol::Outbound> answers;
};

TEST_F(SessionKinds, UnknownSessionsAndRefusedOpensAreAnsweredOnce) {
    const std::string& ghost = kGhost;
    write_file(home / "a-file", "not a folder");
    handle(
        {
            R"({"type":"session.input","id":")" + ghost + R"(","input":{"type":"text","text":"hi"}})",
            R"({"type":"session.capture","reqId":"c1","id":")" + ghost + R"("})",
            R"({"type":"session.events.subscribe","id":")" + ghost + R"("})",
            R"({"type":"session.kill","id":")" + ghost + R"("})",
            R"({"type":"session.resize","id":")" + ghost + R"(","cols":80,"rows":24})",
            R"({"type":"session.replay","id":")" + ghost + R"(","nonce":"n1"})",
            R"({"type":"session.open","id":"11111111-1111-4111-8111-111111111111","agent":"claude","cwd":"~",)"
            R"("cols":80,"rows":24,"task":{"id":"task-1"}})",
            R"({"type":"session.open","id":"22222222-2222-4222-8222-222222222222","agent":"claude",)"
            R"("cwd":"~/a-file","cols":80,"rows":24,"worktree":{"name":"fix"}})",
        },
        5);

    std::vector<std::pair<std::string, std::string>> errors;
    std::vector<protocol::outbound::SessionCaptured> captured;
    for (const auto& answer : answers) {
        if (const auto* error = message_as<wire::message::SessionError>(answer)) {
            errors.emplace_back(error->id, error->message);
        } else if (const auto* capture = message_as<protocol::outbound::SessionCaptured>(answer)) {
            captured.push_back(*capture);
        } else {
            ADD_FAILURE() << "unexpected answer: " << answer.to_text();
        }
    }
    // The input and the subscription to the ghost both say so; the kill, resize and replay say nothing.
    std::ranges::sort(errors);
    EXPECT_EQ(errors, (std::vector<std::pair<std::string, std::string>>{
                          {"11111111-1111-4111-8111-111111111111", "A task runs in its own worktree."},
                          {"22222222-2222-4222-8222-222222222222", "~/a-file is not a directory"},
                          {ghost, "no such session"},
                          {ghost, "no such session"},
                      }));
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_EQ(captured[0].reqId, "c1");
    EXPECT_EQ(captured[0].text, "");
    EXPECT_EQ(captured[0].error, "no such session");
    EXPECT_EQ(answers.size(), 5u);
}

}  // namespace
