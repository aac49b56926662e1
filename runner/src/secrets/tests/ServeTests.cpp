// The runner's answer to `secrets list|pull`, and requests racing their replies.
#include "secrets/Serve.h"

#include "base/SecretValues.h"
#include "Messages.h"
#include "Support.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_future.hpp>
#include <boost/json.hpp>
#include <gtest/gtest.h>
#include <thread>

namespace {

namespace json = boost::json;
using namespace std::chrono_literals;

class Serve : public ::testing::Test {
protected:
    void TearDown() override { secrets::forget_all(); }

    // The factory's side: answers each request with the frame made of its id, on another thread.
    secrets::Send factory(std::function<std::optional<protocol::inbound::SecretsReply>(const std::string&)> answer) {
        return [this, answer](protocol::Outbound message) {
            const auto* asked = runner_test::message_as<protocol::outbound::SecretsRequest>(message);
            ASSERT_NE(asked, nullptr);
            if (auto reply = answer(asked->reqId))
                boost::asio::post(pool, [this, reply = std::move(*reply)]() mutable { requests.resolve(std::move(reply)); });
        };
    }

    json::object serve(const json::value& question, bool connected, secrets::Send send) {
        return run(secrets::serve(question, connected, requests, std::move(send), 10s));
    }

    // Runs on `io`, which outlives the pool: the answering thread may let go of a request's channel last,
    // and the channel must not outlive the I/O context it was made on.
    json::object run(boost::asio::awaitable<json::object> work) {
        auto done = boost::asio::co_spawn(io, std::move(work), boost::asio::use_future);
        io.restart();
        io.run();
        return done.get();
    }

    // Outlives the I/O context and the answering pool, which resolve its requests.
    secrets::Requests requests;
    boost::asio::io_context io;
    boost::asio::thread_pool pool{2};
};

protocol::inbound::SecretsReply values(std::string id, std::map<std::string, std::string> given) {
    protocol::inbound::SecretsReply reply;
    reply.reqId = std::move(id);
    reply.values = std::move(given);
    return reply;
}

TEST_F(Serve, Answers) {
    const auto give = factory([](const std::string& id) { return values(id, {{"TOKEN", "tok-123456"}}); });
    const auto refuse = factory([](const std::string& id) {
        protocol::inbound::SecretsReply reply;
        reply.reqId = id;
        reply.error = "Secrets are off for acme/web.";
        return reply;
    });
    struct Row {
        const char* name;
        json::value question;
        bool connected;
        secrets::Send send;
        json::object answer;
    } rows[] = {
        {"values", json::parse(R"({"repo":"acme/web"})"), true, give,
         json::parse(R"({"values":{"TOKEN":"tok-123456"}})").as_object()},
        {"refused", json::parse(R"({"repo":"acme/web"})"), true, refuse,
         json::parse(R"({"error":"Secrets are off for acme/web."})").as_object()},
        {"no repo", json::parse(R"({})"), true, give, json::parse(R"({"error":"Which repo? Give it as owner/name."})").as_object()},
        {"repo not text", json::parse(R"({"repo":5})"), true, give,
         json::parse(R"({"error":"Which repo? Give it as owner/name."})").as_object()},
        {"repo without slash", json::parse(R"({"repo":"web"})"), true, give,
         json::parse(R"({"error":"Which repo? Give it as owner/name."})").as_object()},
        {"offline", json::parse(R"({"repo":"acme/web"})"), false, give,
         json::parse(R"({"error":"The runner isn't connected to the factory right now."})").as_object()},
    };
    for (auto& row : rows) EXPECT_EQ(serve(row.question, row.connected, row.send), row.answer) << row.name;
}

TEST_F(Serve, AsksWhetherThePeerRunsInsideASession) {
    const auto give = factory([](const std::string& id) { return values(id, {{"TOKEN", "tok-123456"}}); });
    std::vector<std::uint32_t> asked;
    const auto inside_when = [&asked](bool answer) -> secrets::Inside {
        return [&asked, answer](std::uint32_t pid) -> boost::asio::awaitable<bool> {
            asked.push_back(pid);
            co_return answer;
        };
    };
    struct Row {
        const char* name;
        std::optional<std::uint32_t> peer;
        bool inside;
        json::object answer;
        std::vector<std::uint32_t> asked;
    } rows[] = {
        {"unknown peer", std::nullopt, false,
         json::parse(R"({"error":"The runner couldn't tell which process asked, so it won't answer."})").as_object(), {}},
        {"an agent inside a session", 4242, true,
         json::parse(R"({"error":"Secrets can't be pulled from inside a factory session; run `tarvo-runner secrets pull` in your own terminal."})")
             .as_object(),
         {4242}},
        {"the person's own terminal", 4243, false, json::parse(R"({"values":{"TOKEN":"tok-123456"}})").as_object(), {4243}},
    };
    const auto question = json::parse(R"({"repo":"acme/web"})");
    for (auto& row : rows) {
        asked.clear();
        const auto answer =
            run(secrets::serve_peer(row.peer, inside_when(row.inside), question, true, requests, give, 10s));
        EXPECT_EQ(answer, row.answer) << row.name;
        EXPECT_EQ(asked, row.asked) << row.name;
    }
}

TEST_F(Serve, UnansweredRequestTimesOut) {
    const auto answer = runner_test::run_async(
        secrets::serve(json::parse(R"({"repo":"acme/web"})"), true, requests, [](protocol::Outbound) {}, 50ms));
    EXPECT_EQ(answer, json::parse(R"({"error":"The factory didn't answer in time."})").as_object());
}

TEST(SecretsRace, ManyRequestsEachGetTheirOwnReplyFromOtherThreads) {
    constexpr int kRequests = 64;
    secrets::Requests requests;
    boost::asio::io_context io;
    boost::asio::thread_pool answering(4);
    std::vector<std::optional<secrets::Answer>> answers(kRequests);
    const secrets::Send send = [&](protocol::Outbound message) {
        const auto asked = *runner_test::message_as<protocol::outbound::SecretsRequest>(message);
        // The reply may come before the sender has even returned.
        boost::asio::post(answering,
                          [&requests, asked] { requests.resolve(values(asked.reqId, {{"V", "value-of-" + asked.repo}})); });
    };
    for (int i = 0; i < kRequests; ++i)
        boost::asio::co_spawn(
            io,
            [&, i]() -> boost::asio::awaitable<void> {
                answers[i] = co_await requests.request(send, std::nullopt, "acme/r" + std::to_string(i), 30s);
            },
            boost::asio::detached);
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) threads.emplace_back([&] { io.run(); });
    io.run();
    for (auto& thread : threads) thread.join();
    answering.join();
    for (int i = 0; i < kRequests; ++i) {
        ASSERT_TRUE(answers[i]) << i;
        const auto* given = std::get_if<secrets::Values>(&*answers[i]);
        ASSERT_NE(given, nullptr) << i;
        EXPECT_EQ(given->at("V"), "value-of-acme/r" + std::to_string(i));
    }
    EXPECT_EQ(requests.waiting(), 0u);
    secrets::forget_all();
}

}  // namespace
