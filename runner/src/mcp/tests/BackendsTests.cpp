// The socket backend against a real Unix-domain socket that stands in for the runner daemon.
#include "ScriptedRunner.h"

#include "mcp/Backends.h"

#include <TarvoKit/Wire/Strict/JSONText.h>

#include <boost/json/parse.hpp>
#include <future>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using boost::json::value;

class SocketBackendTest : public ::testing::Test {
protected:
    std::filesystem::path socket_path() const {
        return std::filesystem::temp_directory_path() /
               ("tarvo-mcp-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".sock");
    }
};

std::string outcome(const mcp::Answer& answer) {
    if (const auto* failed = std::get_if<mcp::CallFailed>(&answer)) return "failed: " + failed->message;
    return wire::tree_text(std::get<value>(answer));
}

TEST_F(SocketBackendTest, WritesOneToolCallLineAndReadsTheAnswer) {
    mcp_test::ScriptedRunner runner(socket_path(), [](const std::string&) {
        return std::optional<std::string>(R"({"result":{"summary":"ok"}})" "\n");
    });
    const mcp::SocketBackend backend(socket_path(), "Session-As-Given");
    const auto answer = backend.call("get_card", boost::json::parse(R"({"id":"x"})"));
    EXPECT_EQ(outcome(answer), R"({"summary":"ok"})");
    ASSERT_EQ(runner.lines().size(), 1u);
    EXPECT_EQ(runner.lines()[0], R"({"mcp":{"args":{"id":"x"},"session":"Session-As-Given","tool":"get_card"}})");
}

TEST_F(SocketBackendTest, AnswersItCannotUseBecomeSentences) {
    const struct {
        const char* name;
        std::optional<std::string> answer;
        const char* outcome;
    } rows[] = {
        {"closed without a line", std::nullopt, "failed: The runner sent back something unexpected."},
        {"an empty line", std::string("\n"), "failed: The runner sent back something unexpected."},
        {"an empty object", std::string("{}\n"), "failed: The runner sent back an empty answer."},
        {"error and result", std::string(R"({"error":"no","result":1})" "\n"), "failed: no"},
        {"an error that is no text", std::string(R"({"error":5,"result":1})" "\n"), "1"},
        {"a null result", std::string(R"({"result":null})"), "null"},
        {"text that is no UTF-8", std::string("{\"result\":\"\xff\"}\n"),
         "failed: Couldn't reach the agents runner on this machine: its answer isn't valid UTF-8"},
    };
    for (const auto& row : rows) {
        mcp_test::ScriptedRunner runner(socket_path(), [&row](const std::string&) { return row.answer; });
        const mcp::SocketBackend backend(socket_path(), "s");
        EXPECT_EQ(outcome(backend.call("list_projects", value(nullptr))), row.outcome) << row.name;
    }
}

TEST_F(SocketBackendTest, NoRunnerIsSaidPlainly) {
    const mcp::SocketBackend backend(socket_path(), "s");
    const std::string said = outcome(backend.call("list_projects", value(nullptr)));
    EXPECT_EQ(said.rfind("failed: Couldn't reach the agents runner on this machine: ", 0), 0u) << said;
}

TEST_F(SocketBackendTest, ARunnerThatNeverAnswersIsGivenUpOn) {
    std::promise<void> release;
    mcp_test::ScriptedRunner runner(socket_path(), [released = release.get_future().share()](const std::string&) {
        released.wait();
        return std::optional<std::string>();
    });
    const mcp::SocketBackend backend(socket_path(), "s", std::chrono::milliseconds(200));
    const std::string said = outcome(backend.call("list_projects", value(nullptr)));
    release.set_value();
    EXPECT_EQ(said.rfind("failed: Couldn't reach the agents runner on this machine: ", 0), 0u) << said;
}

TEST(AnswerOf, ReadsTheRunnersLine) {
    EXPECT_EQ(outcome(mcp::answer_of(R"({"result":[1,2]})")), "[1,2]");
    EXPECT_EQ(outcome(mcp::answer_of("[1]")), "failed: The runner sent back an empty answer.");
    EXPECT_EQ(outcome(mcp::answer_of("{")), "failed: The runner sent back something unexpected.");
}

}  // namespace
