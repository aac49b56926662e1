// Tool calls on a backend: the results agents read, the waiting loop of wait_for and the tool list. The
// backend here is scripted: it answers each call from a list and keeps the time it was asked to sleep
// instead of sleeping, so the waiting loop's counting is seen exactly.
#include "mcp/Backends.h"
#include "mcp/Tools.h"

#include <TarvoKit/Wire/Strict/JSONText.h>

#include <boost/json/parse.hpp>
#include <deque>
#include <gtest/gtest.h>
#include <mutex>

namespace {

using boost::json::object;
using boost::json::value;

class ScriptedBackend final : public mcp::Backend {
public:
    explicit ScriptedBackend(std::deque<mcp::Answer> answers) : m_answers(std::move(answers)) {}

    mcp::Answer call(std::string_view tool, const value& args) const override {
        const std::lock_guard lock(m_mutex);
        calls.emplace_back(std::string(tool), args);
        if (m_answers.size() > 1) {
            auto next = m_answers.front();
            m_answers.pop_front();
            return next;
        }
        return m_answers.front();
    }
    void sleep(std::chrono::seconds duration) const override {
        const std::lock_guard lock(m_mutex);
        slept.push_back(duration.count());
    }

    mutable std::vector<std::pair<std::string, value>> calls;
    mutable std::vector<std::int64_t> slept;

private:
    mutable std::mutex m_mutex;
    mutable std::deque<mcp::Answer> m_answers;
};

mcp::Answer json(std::string_view text) { return boost::json::parse(text); }

std::string text_of(const object& result) {
    return std::string(result.at("content").as_array().at(0).as_object().at("text").as_string());
}

constexpr const char* kToolSession = "123e4567-e89b-12d3-a456-426614174000";

value wait_args(std::string extra) {
    return boost::json::parse(R"({"machine":"m","id":")" + std::string(kToolSession) + R"(")" + extra + "}");
}

TEST(ToolResult, WritesItsStructuredPartBelowTheText) {
    const struct {
        const char* name;
        std::optional<value> structured;
        const char* text;
    } rows[] = {
        {"nothing", std::nullopt, "Done."},
        {"null", value(nullptr), "Done."},
        {"a string without quotes", value("plain \"words\""), "Done.\n\nplain \"words\""},
        {"an object, sorted and indented", boost::json::parse(R"({"b":[1],"a":{}})"), "Done.\n\n{\n  \"a\": {},\n  \"b\": [\n    1\n  ]\n}"},
    };
    for (const auto& row : rows) EXPECT_EQ(text_of(mcp::tool_result("Done.", row.structured, false)), row.text) << row.name;
    EXPECT_EQ(wire::tree_text(mcp::tool_result("x", std::nullopt, true)),
              R"({"content":[{"text":"x","type":"text"}],"isError":true})");
}

TEST(ToolResult, DescribesASession) {
    const struct {
        const char* data;
        const char* words;
    } rows[] = {
        {R"({"status":"running","activity":"waiting"})", "waiting for input"},
        {R"({"status":"running","activity":"done"})", "done"},
        {R"({"status":"running"})", "running"},
        {R"({"status":"exited","activity":"waiting"})", "exited"},
        {R"({})", "unknown"},
        {"null", "unknown"},
    };
    for (const auto& row : rows) EXPECT_EQ(mcp::describe(boost::json::parse(row.data)), row.words) << row.data;
}

TEST(CallTool, TurnsAnswersIntoResults) {
    const struct {
        const char* name;
        mcp::Answer answer;
        const char* text;
        bool is_error;
    } rows[] = {
        {"no summary", json(R"({})"), "Done.", false},
        {"null data", json(R"({"summary":"Listed.","data":null})"), "Listed.", false},
        {"string data", json(R"({"summary":"Read.","data":"line"})"), "Read.\n\nline", false},
        {"a failure", mcp::CallFailed{"The request was dropped."}, "The request was dropped.", true},
    };
    for (const auto& row : rows) {
        const ScriptedBackend backend({row.answer});
        const auto result = mcp::call_tool(backend, "get_task", nullptr);
        EXPECT_EQ(text_of(result), row.text) << row.name;
        EXPECT_EQ(result.at("isError").as_bool(), row.is_error) << row.name;
    }
}

TEST(CallTool, ForwardsCheckedArgumentsAndOthersUntouched) {
    const ScriptedBackend backend({json(R"({"summary":"ok"})")});
    mcp::call_tool(backend, "get_card", boost::json::parse(R"({"id":" 123E4567E89B12D3A456426614174000 ","x":1})"));
    mcp::call_tool(backend, "prove", boost::json::parse(R"({"anything":[1]})"));
    mcp::call_tool(backend, "share_artifact", nullptr);
    ASSERT_EQ(backend.calls.size(), 3u);
    EXPECT_EQ(wire::tree_text(backend.calls[0].second), R"({"id":"123e4567-e89b-12d3-a456-426614174000"})");
    EXPECT_EQ(wire::tree_text(backend.calls[1].second), R"({"anything":[1]})");
    EXPECT_TRUE(backend.calls[2].second.is_null());
}

TEST(CallTool, BadArgumentsNeverReachTheBackend) {
    const ScriptedBackend backend({json(R"({})")});
    const auto result = mcp::call_tool(backend, "get_card", nullptr);
    EXPECT_EQ(text_of(result), "id is required: the card's id, from list_cards or plan_card.");
    EXPECT_TRUE(result.at("isError").as_bool());
    EXPECT_TRUE(backend.calls.empty());
}

TEST(WaitFor, EndsAsSoonAsTheSessionIsThere) {
    const ScriptedBackend backend({json(R"({"data":{"title":"Build","status":"running","activity":"working"}})"),
                                   json(R"({"data":{"title":"Build","status":"running","activity":"done"}})")});
    const auto result = mcp::call_tool(backend, "wait_for", wait_args(R"(,"poll":9)"));
    EXPECT_FALSE(result.at("isError").as_bool());
    EXPECT_EQ(text_of(result).substr(0, text_of(result).find('\n')), "Build is done (after 2s).");
    ASSERT_EQ(backend.calls.size(), 2u);
    EXPECT_EQ(backend.calls[0].second.at("poll"), 0);
    EXPECT_EQ(backend.calls[1].second.at("poll"), 1);
    EXPECT_EQ(backend.calls[1].first, "wait_for");
    EXPECT_EQ(backend.slept, (std::vector<std::int64_t>{2}));
}

TEST(WaitFor, AnExitedSessionEndsTheFirstPoll) {
    const ScriptedBackend backend({json(R"({"data":{"status":"exited"}})")});
    const auto result = mcp::call_tool(backend, "wait_for", wait_args(R"(,"until":"waiting")"));
    const std::string text = text_of(result);
    EXPECT_EQ(text.substr(0, text.find('\n')), "The session is exited (after 0s).");
    EXPECT_NE(text.find("\"waitedSeconds\": 0"), std::string::npos) << text;
    EXPECT_TRUE(backend.slept.empty());
}

TEST(WaitFor, TimesOutWithoutBeingAnError) {
    const ScriptedBackend backend({json(R"({"data":{"title":"T","status":"running","activity":"done"}})")});
    const auto result = mcp::call_tool(backend, "wait_for", wait_args(R"(,"until":"waiting","timeoutSeconds":3)"));
    EXPECT_FALSE(result.at("isError").as_bool());
    const std::string text = text_of(result);
    EXPECT_EQ(text.substr(0, text.find('\n')), "Stopped waiting after 3s: T is still done.");
    EXPECT_NE(text.find("\"timedOut\": true"), std::string::npos) << text;
    EXPECT_EQ(backend.calls.size(), 3u);
    EXPECT_EQ(backend.slept, (std::vector<std::int64_t>{2, 1}));
}

TEST(WaitFor, APollErrorEndsTheWait) {
    const ScriptedBackend backend({mcp::CallFailed{"The request was dropped."}});
    const auto result = mcp::call_tool(backend, "wait_for", wait_args(""));
    EXPECT_TRUE(result.at("isError").as_bool());
    EXPECT_EQ(text_of(result), "The request was dropped.");
    EXPECT_EQ(backend.calls.size(), 1u);
}

TEST(ListTools, PassesTheFactoryListOrNothing) {
    EXPECT_EQ(mcp::list_tools(ScriptedBackend({json(R"({"data":{"tools":[{"name":"a"}]}})")})).size(), 1u);
    EXPECT_TRUE(mcp::list_tools(ScriptedBackend({json(R"({"data":{"tools":{}}})")})).empty());
    EXPECT_TRUE(mcp::list_tools(ScriptedBackend({mcp::CallFailed{"no"}})).empty());
    EXPECT_TRUE(mcp::list_tools(mcp::NoSession()).empty());
}

TEST(NoSession, ChecksArgumentsFirstThenSaysWhy) {
    const mcp::NoSession backend;
    EXPECT_EQ(text_of(mcp::call_tool(backend, "get_card", nullptr)),
              "id is required: the card's id, from list_cards or plan_card.");
    const auto outside = mcp::call_tool(backend, "list_projects", nullptr);
    EXPECT_TRUE(outside.at("isError").as_bool());
    EXPECT_EQ(text_of(outside), "The agents tools only work inside a session your Tarvo Zezuzoz started. This process "
                                "has no TARVO_SESSION_ID / TARVO_HOOK_SOCKET in its environment.");
}

TEST(ChooseBackend, NeedsBothVariablesAsText) {
    const auto socket_backend = [](const char* socket, const char* session) {
        return dynamic_cast<const mcp::SocketBackend*>(mcp::choose_backend(socket, session).get()) != nullptr;
    };
    EXPECT_TRUE(socket_backend("/tmp/s.sock", kToolSession));
    EXPECT_FALSE(socket_backend("/tmp/s.sock", ""));
    EXPECT_FALSE(socket_backend(nullptr, kToolSession));
    EXPECT_FALSE(socket_backend("/tmp/s.sock", "\xff"));
}

}  // namespace
