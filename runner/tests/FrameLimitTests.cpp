// A running `tarvo-runner run` against a factory that closes the connection (1009) on any frame over the
// runner's own 4 MiB limit: an answer too big to send reaches the factory as its short error reply, and one
// whose reply would be as big is dropped; neither ends the connection nor comes back after a reconnection.
#include "PrivateServer.h"
#include "RunnerProgram.h"
#include "Support.h"
#include "base/TextMessage.h"
#include "testing/FakeFactory.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
namespace json = boost::json;
using runner_test::RunningRunner;
using tarvo::fake::Endpoint;
using tarvo::fake::FakeSocket;
using tarvo::fake::Frame;

// A text frame answering the request `reqId`.
tarvo::fake::FramePredicate answer_to(const std::string& reqId) {
    return [reqId](const Frame& frame) {
        if (!frame.isText() || frame.data.size() > runner::max_frame_bytes) return false;
        boost::system::error_code ec;
        const auto value = json::parse(frame.data, ec);
        if (ec || !value.is_object()) return false;
        const auto* req = value.as_object().if_contains("reqId");
        return req && req->is_string() && req->as_string() == reqId;
    };
}

class FrameLimit : public runner_test::TempHome {
protected:
    tarvo::fake::FakeFactory factory;
    std::optional<RunningRunner> runner;
    std::optional<runner_test::PrivateServer> tmux_server;
    fs::path log;

    void SetUp() override {
        TempHome::SetUp();
        log = root / "runner.log";
        factory.addRunner("runner-1", "runner-token");
        factory.answerPings();
        factory.onFrame(Endpoint::Runner, [](FakeSocket socket, const Frame& frame) {
            if (frame.data.size() > runner::max_frame_bytes) socket.closeWith(1009, "message too big");
        });
        tmux_server.emplace(home / ".config/tarvo/tmux/tarvo.sock");
        runner.emplace(std::vector<std::string>{TARVO_RUNNER_BINARY, "run", "--url", factory.baseUrl(), "--token",
                                                "runner-token", "--runner-id", "runner-1"},
                       log);
        ASSERT_TRUE(runner->started());
    }

    void TearDown() override {
        runner.reset();
        if (tmux_server) EXPECT_TRUE(tmux_server->end());
        tmux_server.reset();
        TempHome::TearDown();
    }

    // The next connection of the runner, once its hello came.
    FakeSocket connected() {
        auto socket = factory.waitForConnection(Endpoint::Runner, std::chrono::seconds(20));
        EXPECT_TRUE(socket) << socket.error();
        EXPECT_TRUE(socket->waitFor(tarvo::fake::jsonType("hello")));
        return *socket;
    }

    static void list(const FakeSocket& socket, const std::string& reqId, const std::string& path) {
        ASSERT_TRUE(socket.sendText(json::serialize(json::object{{"type", "fs.list"}, {"reqId", reqId}, {"path", path}})));
    }

    // A listing asked after the others is answered on the same connection: nothing before it closed it.
    static void still_answers(const FakeSocket& socket, const std::string& reqId) {
        list(socket, reqId, "~");
        EXPECT_TRUE(socket.waitFor(answer_to(reqId))) << "the connection did not outlive the big answer";
        EXPECT_TRUE(socket.isOpen());
    }
};

TEST_F(FrameLimit, AnAnswerTooBigIsRepliedToWithItsIdItsPathAndTheError) {
    const FakeSocket socket = connected();
    list(socket, "big", "~/" + std::string(5 * 1024 * 1024, 'p'));
    const auto reply = socket.waitFor(answer_to("big"), std::chrono::seconds(20));
    ASSERT_TRUE(reply) << reply.error();
    // The path it asked for comes back, cut to a folder path's length.
    EXPECT_LT(reply->data.size(), 4096u + 512u) << reply->data.substr(0, 300);
    const auto answer = json::parse(reply->data).as_object();
    EXPECT_EQ(answer.at("type"), "fs.listing");
    EXPECT_EQ(answer.at("path"), ("~/" + std::string(4094, 'p')).c_str());
    EXPECT_EQ(answer.at("error"), "The answer was too big to send (5.0 MB). Its path is cut to its first 4096 bytes.");
    still_answers(socket, "after");
    EXPECT_EQ(factory.connections(Endpoint::Runner).size(), 1u);
}

TEST_F(FrameLimit, AReplyAsBigAsTheAnswerIsDroppedAndNeverSentAgain) {
    const FakeSocket first = connected();
    const std::string huge_id(5 * 1024 * 1024, 'r');
    list(first, huge_id, "~");
    still_answers(first, "after");

    // What was dropped is not a result waiting for the next connection.
    ASSERT_TRUE(first.drop());
    const FakeSocket second = connected();
    still_answers(second, "again");
    for (const auto& frame : second.frames()) EXPECT_EQ(frame.data.find("rrrrrrrr"), std::string::npos);
    // One line said what was dropped, once.
    const std::string written = runner_test::read_file(log);
    const auto said = written.find("byte error reply");
    EXPECT_NE(said, std::string::npos) << written;
    EXPECT_EQ(said, written.rfind("byte error reply")) << written;
}

}  // namespace
