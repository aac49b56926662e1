// Repository token requests: the request as it leaves, each kind of answer, replies that come twice, late
// or for nobody, and a wait that runs out.
#include "Messages.h"
#include "NoTmux.h"
#include "dispatch/Handle.h"
#include "Support.h"
#include "tasks/Tokens.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

namespace {

using runner_test::message_as;
using runner_test::run_async;
using Request = protocol::outbound::TaskTokenRequest;
using namespace std::chrono_literals;

std::string describe(const tasks::TokenOutcome& outcome) {
    if (const auto* granted = std::get_if<tasks::Granted>(&outcome))
        return "granted " + granted->token + " " + granted->settings_url.value_or("-");
    if (const auto* refused = std::get_if<tasks::NotInstalled>(&outcome)) return "not installed: " + refused->message;
    return "failed: " + std::get<errors::Error>(outcome).message();
}

TEST(TaskToken, EachAnswerMeansOneOutcome) {
    using O = std::optional<std::string>;
    const std::pair<tasks::TokenReply, std::string> rows[] = {
        {{O("tok"), {}, {}, O("https://app")}, "granted tok https://app"},
        {{O("tok"), {}, O("no_app"), {}}, "granted tok -"},
        {{O("tok"), O("App suspended"), {}, {}}, "failed: App suspended"},
        {{{}, O("No app here"), O("no_app"), {}}, "not installed: No app here"},
        {{O("tok"), O("Not installed"), O("not_installed"), {}}, "not installed: Not installed"},
        {{{}, O("Shouting"), O("NO_APP"), {}}, "failed: Shouting"},
        {{O(""), {}, {}, {}}, "failed: The control plane sent back an empty token."},
        {{{}, {}, {}, {}}, "failed: The control plane sent back an empty token."},
        {{{}, {}, O("no_app"), {}}, "failed: The control plane sent back an empty token."},
    };
    for (const auto& [reply, want] : rows) EXPECT_EQ(describe(tasks::outcome_of(reply)), want);
}

TEST(TaskToken, RequestLeavesAfterItsEntryAndTheFirstReplyWins) {
    tasks::Tokens tokens;
    std::vector<Request> sent;
    auto emit = [&](protocol::Outbound message) {
        const auto* request = message_as<Request>(message);
        ASSERT_NE(request, nullptr) << message.to_text();
        sent.push_back(*request);
        // Answered at once, before the waiter waits: the entry must already be there.
        tokens.resolve(request->reqId, {std::optional<std::string>("first"), {}, {}, {}});
        tokens.resolve(request->reqId, {std::optional<std::string>("second"), {}, {}, {}});
    };
    const auto outcome = run_async(tokens.request(std::optional<std::string>("fetch"), emit, "task-1", "acme", "app"));
    EXPECT_EQ(describe(outcome), "granted first -");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].reqId.size(), 36u);
    const protocol::Outbound again{wire::RunnerMessage(sent[0])};
    EXPECT_EQ(again.to_text(), R"({"type":"task.token_request","reqId":")" + sent[0].reqId +
                                   R"(","taskId":"task-1","owner":"acme","repo":"app","purpose":"fetch"})");
    EXPECT_EQ(tokens.waiting(), 0u);
}

TEST(TaskToken, PurposeIsLeftOutWhenNoneIsGiven) {
    tasks::Tokens tokens;
    std::string text;
    auto emit = [&](protocol::Outbound message) {
        text = message.to_text();
        tokens.resolve(message_as<Request>(message)->reqId, {{}, std::optional<std::string>("no"), {}, {}});
    };
    run_async(tokens.request(std::nullopt, emit, "t", "o", "r"));
    EXPECT_EQ(text.find("purpose"), std::string::npos) << text;
}

TEST(TaskToken, WaitRunsOutAndALateReplyIsDropped) {
    tasks::Tokens tokens;
    std::string req_id;
    auto emit = [&](protocol::Outbound message) { req_id = message_as<Request>(message)->reqId; };
    const auto outcome = run_async(tokens.request(std::nullopt, emit, "t", "o", "r", 50ms));
    EXPECT_EQ(describe(outcome), "failed: The control plane didn't send a GitHub token in time.");
    tokens.resolve(req_id, {std::optional<std::string>("late"), {}, {}, {}});
    tokens.resolve("never-issued", {std::optional<std::string>("x"), {}, {}, {}});
    EXPECT_EQ(tokens.waiting(), 0u);
}

boost::asio::awaitable<void> ask(tasks::Tokens& tokens, tasks::Emit emit, std::string task, std::string& outcome) {
    outcome = describe(co_await tokens.request(std::nullopt, std::move(emit), std::move(task), "o", "r"));
}

boost::asio::awaitable<void> ask_with_limit(tasks::Tokens& tokens, tasks::Emit emit, std::string& outcome,
                                            std::chrono::steady_clock::duration limit) {
    outcome = describe(co_await tokens.request(std::nullopt, std::move(emit), "t", "o", "r", limit));
}

TEST(TaskToken, RepliesFromAnotherThreadReachTheirOwnWaiters) {
    boost::asio::io_context io;
    tasks::Tokens tokens;
    std::vector<std::string> ids;
    std::vector<std::string> outcomes(3);
    auto emit = [&](protocol::Outbound message) { ids.push_back(message_as<Request>(message)->reqId); };
    for (int i = 0; i < 3; ++i)
        boost::asio::co_spawn(io, ask(tokens, emit, "t" + std::to_string(i), outcomes[i]), boost::asio::detached);
    io.run_one();
    io.poll();
    ASSERT_EQ(ids.size(), 3u);
    std::thread replier([&] {
        for (int i = 2; i >= 0; --i) tokens.resolve(ids[i], {std::optional<std::string>("tok" + std::to_string(i)), {}, {}, {}});
    });
    io.run();
    replier.join();
    EXPECT_EQ(outcomes, (std::vector<std::string>{"granted tok0 -", "granted tok1 -", "granted tok2 -"}));
}

// The factory's frames go through the runner's own reading and routing: a reply reaches its waiter, and a
// reply without its reqId is never read, so the waiter runs out of time.
TEST(TaskToken, FactoryFramesReachTheWaiterThroughTheRoutes) {
    struct Row {
        std::string frame;  // "{id}" stands for the request's reqId
        std::string want;
    };
    const Row rows[] = {
        {R"({"type":"task.token","reqId":"{id}","token":"ghs_x","settingsUrl":"https://s","extra":1})",
         "granted ghs_x https://s"},
        {R"({"type":"task.token","reqId":"{id}","token":null,"error":"No app","code":"no_app"})",
         "not installed: No app"},
        {R"({"type":"task.token","token":"ghs_x"})", "failed: The control plane didn't send a GitHub token in time."},
    };
    for (const auto& row : rows) {
        boost::asio::io_context io;
        const auto shared = runner_test::handlers_without_tmux(io.get_executor());
        auto emit = [&](protocol::Outbound message) {
            std::string frame = row.frame;
            if (const auto at = frame.find("{id}"); at != std::string::npos)
                frame.replace(at, 4, message_as<Request>(message)->reqId);
            dispatch::handle(shared, frame);
        };
        std::string outcome;
        boost::asio::co_spawn(io, ask_with_limit(*shared.tokens, emit, outcome, 200ms), boost::asio::detached);
        io.run();
        EXPECT_EQ(outcome, row.want) << row.frame;
    }
}

}  // namespace
