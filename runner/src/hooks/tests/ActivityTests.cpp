// Session activity from hook events, the activity clock, and asking the factory for secrets: the
// request's round trip through the message dispatch and the repeat after a new connection.
#include "LogCapture.h"
#include "Messages.h"
#include "NoTmux.h"
#include "Support.h"

#include "dispatch/Handle.h"
#include "hooks/Activity.h"
#include "base/SecretValues.h"
#include "secrets/Request.h"
#include "sessions/Sessions.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/json.hpp>

namespace {

using namespace std::chrono_literals;
using runner_test::LogCapture;
using runner_test::message_as;
namespace json = boost::json;
using sessions::AgentState;

// ---------------------------------------------------------------------------------------------- next_state

AgentState state(std::string word, std::optional<std::string> message = std::nullopt) {
    AgentState s;
    s.state = std::move(word);
    s.message = std::move(message);
    return s;
}

TEST(ActivityUpdate, EachKindGivesItsStateAndTexts) {
    struct Row {
        const char* name;
        hooks::Activity activity;
        std::optional<std::string> message;
        std::optional<std::string> prompt;
        std::string state;
    };
    const std::vector<Row> rows = {
        {"working", hooks::Working{"Editing a.cpp"}, "Editing a.cpp", std::nullopt, "working"},
        {"working bare", hooks::Working{}, std::nullopt, std::nullopt, "working"},
        {"prompted", hooks::Prompted{"fix it"}, std::nullopt, "fix it", "working"},
        {"waiting", hooks::Waiting{"Which one?"}, "Which one?", std::nullopt, "waiting"},
        {"done", hooks::Done{"All set."}, "All set.", std::nullopt, "done"},
    };
    for (const auto& row : rows) {
        const auto update = hooks::update_of(row.activity);
        EXPECT_EQ(update.message, row.message) << row.name;
        EXPECT_EQ(update.prompt, row.prompt) << row.name;
        EXPECT_EQ(update.state, row.state) << row.name;
    }
}

TEST(NextState, FoldsEachUpdateIntoThePreviousState) {
    const json::value questions = json::parse(R"({"questions":[{"question":"Which?"}]})");
    const json::value permission = json::parse(R"({"tool":"Bash","command":"rm -rf build"})");
    const json::value other_permission = json::parse(R"({"tool":"Write"})");

    AgentState working_on = state("working", "Editing a.cpp");
    working_on.step = "fix the build";
    working_on.summary = "Done before.";
    working_on.pending = permission;

    AgentState plan_review = state("waiting", "Wants you to review a plan");
    plan_review.question = questions;
    plan_review.pending = permission;

    const AgentState asked_plain = state("waiting", "Wants you to review a plan");

    struct Row {
        const char* name;
        std::optional<AgentState> previous;
        hooks::Activity activity;
        std::optional<std::string> summary;
        std::optional<json::value> question;
        std::optional<json::value> pending;
        AgentState expected;
    };
    const auto expect = [](std::string word, std::optional<std::string> message, std::optional<std::string> step,
                           std::optional<std::string> summary, std::optional<json::value> question,
                           std::optional<json::value> pending) {
        AgentState s = state(std::move(word), std::move(message));
        s.step = std::move(step);
        s.summary = std::move(summary);
        s.question = std::move(question);
        s.pending = std::move(pending);
        return s;
    };
    const std::vector<Row> rows = {
        {"first event, bare working", std::nullopt, hooks::Working{}, std::nullopt, std::nullopt, std::nullopt,
         expect("working", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt)},
        {"typed prompt", plan_review, hooks::Prompted{"go on"}, std::nullopt, std::nullopt, std::nullopt,
         expect("working", std::nullopt, "go on", std::nullopt, std::nullopt, std::nullopt)},
        {"injected prompt keeps a working message", working_on, hooks::Working{}, std::nullopt, std::nullopt,
         std::nullopt, expect("working", "Editing a.cpp", "fix the build", "Done before.", std::nullopt, std::nullopt)},
        {"bare working after waiting has no message", plan_review, hooks::Working{}, std::nullopt, std::nullopt,
         std::nullopt, expect("working", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt)},
        {"tool call with a permission description", working_on, hooks::Working{"Running make"}, std::nullopt,
         std::nullopt, other_permission,
         expect("working", "Running make", "fix the build", "Done before.", std::nullopt, other_permission)},
        {"question", working_on, hooks::Waiting{"Which?"}, std::nullopt, questions, std::nullopt,
         expect("waiting", "Which?", "fix the build", "Done before.", questions, permission)},
        {"plan review keeps an open question", plan_review, hooks::Waiting{"Wants you to review a plan"},
         std::nullopt, std::nullopt, std::nullopt,
         expect("waiting", "Wants you to review a plan", std::nullopt, std::nullopt, questions, permission)},
        {"generic notification keeps a specific wait", plan_review, hooks::Waiting{"Claude needs your attention."},
         std::nullopt, std::nullopt, std::nullopt,
         expect("waiting", "Wants you to review a plan", std::nullopt, std::nullopt, questions, permission)},
        {"generic in capitals with full stops", asked_plain, hooks::Waiting{"CLAUDE NEEDS YOUR PERMISSION.."},
         std::nullopt, std::nullopt, std::nullopt,
         expect("waiting", "Wants you to review a plan", std::nullopt, std::nullopt, std::nullopt, std::nullopt)},
        {"bare waiting keeps a specific wait", asked_plain, hooks::Waiting{}, std::nullopt, std::nullopt,
         std::nullopt,
         expect("waiting", "Wants you to review a plan", std::nullopt, std::nullopt, std::nullopt, std::nullopt)},
        {"a named tool replaces a generic keep", asked_plain, hooks::Waiting{"Claude needs your permission to use Bash"},
         std::nullopt, std::nullopt, std::nullopt,
         expect("waiting", "Claude needs your permission to use Bash", std::nullopt, std::nullopt, std::nullopt,
                std::nullopt)},
        {"permission notification carries the tool's description", working_on,
         hooks::Waiting{"Claude needs your permission to use Bash"}, std::nullopt, std::nullopt, std::nullopt,
         expect("waiting", "Claude needs your permission to use Bash", "fix the build", "Done before.",
                json::value(json::object{{"permission", permission}}), permission)},
        {"permission request replaces an open question", plan_review,
         hooks::Waiting{"Claude needs your permission to use Bash"}, std::nullopt, other_permission, std::nullopt,
         expect("waiting", "Claude needs your permission to use Bash", std::nullopt, std::nullopt, other_permission,
                permission)},
        {"waiting with its own description replaces the pending one", plan_review, hooks::Waiting{"Which?"},
         std::nullopt, std::nullopt, other_permission,
         expect("waiting", "Which?", std::nullopt, std::nullopt, questions, other_permission)},
        {"notification without a previous state", std::nullopt, hooks::Waiting{"Claude needs your permission"},
         std::nullopt, std::nullopt, std::nullopt,
         expect("waiting", "Claude needs your permission", std::nullopt, std::nullopt, std::nullopt, std::nullopt)},
        {"stop with a summary", plan_review, hooks::Done{}, "The build passes.", questions, std::nullopt,
         expect("done", std::nullopt, std::nullopt, "The build passes.", std::nullopt, std::nullopt)},
        {"a blank summary keeps the last one", working_on, hooks::Done{"Bye"}, " \n\t", std::nullopt, std::nullopt,
         expect("done", "Bye", "fix the build", "Done before.", std::nullopt, std::nullopt)},
    };
    for (const auto& row : rows) {
        const auto next = hooks::next_state(row.previous, hooks::update_of(row.activity), row.summary, row.question,
                                            row.pending, 42);
        EXPECT_EQ(next.state, row.expected.state) << row.name;
        EXPECT_EQ(next.message, row.expected.message) << row.name;
        EXPECT_EQ(next.step, row.expected.step) << row.name;
        EXPECT_EQ(next.summary, row.expected.summary) << row.name;
        EXPECT_EQ(next.question, row.expected.question) << row.name;
        EXPECT_EQ(next.pending, row.expected.pending) << row.name;
        EXPECT_EQ(next.at, 42u) << row.name;
    }
}

// ---------------------------------------------------------------------------------------------- registry

// A registry without tmux whose messages are collected; sessions are put straight into its table.
class Registry : public ::testing::Test {
protected:
    void TearDown() override { secrets::forget_all(); }

    sessions::Sessions& make(std::function<void(const protocol::Outbound&)> also = {}) {
        auto outbox = runner_test::calls([this, also](protocol::Outbound m) {
            if (also) also(m);
            messages.push_back(std::move(m));
        });
        registry.emplace(std::move(outbox), nullptr, std::make_shared<hooks::Hooks>(), io.get_executor(),
                         events::ParserFactory{});
        return *registry;
    }
    wire::Uuid add_session() {
        sessions::Session s;
        s.id = wire::Uuid::v4();
        s.agent = "claude";
        s.cwd = "~";
        s.name = "tarvo-" + s.id.text();
        s.output_count = std::make_shared<std::atomic<std::uint64_t>>(0);
        const auto id = s.id;
        std::lock_guard lock(registry->state()->table_mutex);
        registry->state()->table.emplace(id, std::move(s));
        return id;
    }
    std::vector<wire::message::SessionActivity> activities() const {
        std::vector<wire::message::SessionActivity> out;
        for (const auto& m : messages)
            if (const auto* activity = message_as<wire::message::SessionActivity>(m)) out.push_back(*activity);
        return out;
    }

    boost::asio::io_context io;
    std::vector<protocol::Outbound> messages;
    std::optional<sessions::Sessions> registry;
};

TEST_F(Registry, ActivityOfAnUnknownSessionIsIgnored) {
    auto& sessions = make();
    const auto known = add_session();
    sessions.set_activity(wire::Uuid::v4(), hooks::Working{"Reading a.cpp"}, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_TRUE(messages.empty());
    std::lock_guard lock(sessions.state()->table_mutex);
    EXPECT_FALSE(sessions.state()->table.at(known).activity);
}

TEST_F(Registry, ActivityIsKeptAndReportedOnEveryUpdate) {
    auto& sessions = make();
    const auto id = add_session();
    const json::value tool = json::parse(R"({"tool":"Bash"})");
    sessions.set_activity(id, hooks::Prompted{"fix the build"}, std::nullopt, std::nullopt, tool);
    sessions.set_activity(id, hooks::Waiting{"Claude needs your permission to use Bash"}, std::nullopt, std::nullopt,
                          std::nullopt);
    sessions.set_activity(id, hooks::Waiting{"Claude needs your attention"}, std::nullopt, std::nullopt,
                          std::nullopt);

    const auto sent = activities();
    ASSERT_EQ(sent.size(), 3u);
    for (const auto& message : sent) EXPECT_EQ(message.id, id.text());
    EXPECT_EQ(sent[0].activity.state, Wire::AgentState::working);
    EXPECT_EQ(sent[0].activity.step, "fix the build");
    EXPECT_EQ(sent[1].activity.state, Wire::AgentState::waiting);
    EXPECT_EQ(sent[1].activity.message, "Claude needs your permission to use Bash");
    EXPECT_EQ(sent[1].activity.question, Wire::JSONValue::fromJson(json::value(json::object{{"permission", tool}})));
    // An update that changes nothing is reported all the same.
    EXPECT_EQ(sent[2].activity.message, sent[1].activity.message);
    EXPECT_EQ(sent[2].activity.question, sent[1].activity.question);
    EXPECT_LT(sent[1].activity.at, sent[2].activity.at);

    std::lock_guard lock(sessions.state()->table_mutex);
    const auto& kept = sessions.state()->table.at(id).activity;
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->pending, tool);
    EXPECT_EQ(kept->at, sent[2].activity.at);
}

TEST_F(Registry, ActivityTimesIncreaseAcrossSessions) {
    auto& sessions = make();
    const auto first = add_session();
    const auto second = add_session();
    for (int i = 0; i < 50; ++i) {
        sessions.set_activity(i % 2 ? first : second, hooks::Working{}, std::nullopt, std::nullopt, std::nullopt);
        // Other activity stamps, such as the lock-wait display's, come from the same clock.
        (void)sessions::next_activity_at();
    }
    const auto sent = activities();
    ASSERT_EQ(sent.size(), 50u);
    for (std::size_t i = 1; i < sent.size(); ++i) EXPECT_GT(sent[i].activity.at, sent[i - 1].activity.at) << i;
}

TEST_F(Registry, LockWaitsAreShownOverTheAgentsOwnActivity) {
    auto& sessions = make();
    const auto quiet = add_session();
    const auto busy = add_session();
    sessions.set_activity(busy, hooks::Waiting{"Claude needs your attention"}, std::nullopt, std::nullopt,
                          std::nullopt);
    messages.clear();

    sessions.show_lock_wait(quiet, "simulator", sessions::LockWaiting{"Waiting for simulator (2 ahead)"});
    sessions.show_lock_wait(quiet, "simulator", sessions::LockGranted{});
    sessions.show_lock_wait(quiet, "simulator", sessions::LockCleared{});  // nothing of its own to restore
    sessions.show_lock_wait(busy, "simulator", sessions::LockGranted{});
    sessions.show_lock_wait(busy, "simulator", sessions::LockCleared{});
    sessions.show_lock_wait(wire::Uuid::v4(), "simulator", sessions::LockGranted{});

    const auto sent = activities();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].id, quiet.text());
    EXPECT_EQ(sent[0].activity.state, Wire::AgentState::working);
    EXPECT_EQ(sent[0].activity.step, "Waiting for simulator (2 ahead)");
    EXPECT_EQ(sent[1].activity.step, "Got simulator");
    // The agent's own message stays what the person sees, unchanged by the lock.
    for (const auto& message : {sent[2], sent[3]}) {
        EXPECT_EQ(message.id, busy.text());
        EXPECT_EQ(message.activity.state, Wire::AgentState::waiting);
        EXPECT_EQ(message.activity.message, "Claude needs your attention");
        EXPECT_FALSE(message.activity.step);
    }
    for (std::size_t i = 1; i < sent.size(); ++i) EXPECT_GT(sent[i].activity.at, sent[i - 1].activity.at);
    std::lock_guard lock(sessions.state()->table_mutex);
    EXPECT_FALSE(sessions.state()->table.at(quiet).activity);
}

TEST(ActivityClock, TimesStrictlyIncrease) {
    std::uint64_t previous = sessions::next_activity_at();
    for (int i = 0; i < 1000; ++i) {
        const auto at = sessions::next_activity_at();
        EXPECT_GT(at, previous);
        previous = at;
    }
}

TEST(ActivityClock, SameOrEarlierClockStillMovesOnByOne) {
    const std::uint64_t now = sessions::now_ms();
    const auto first = sessions::next_activity_at(now);
    EXPECT_GE(first, now);
    EXPECT_EQ(sessions::next_activity_at(now), first + 1);
    EXPECT_EQ(sessions::next_activity_at(now - 60000), first + 2);
    EXPECT_EQ(sessions::next_activity_at(0), first + 3);
    EXPECT_EQ(sessions::next_activity_at(first + 1000), first + 1000);
}

// ---------------------------------------------------------------------------------------------- secrets

// Plays the factory's side: each "secrets.request" is remembered and answered, later on the same
// io_context, with the frame that `answer` makes of its reqId (none: no answer).
class SecretsRoundTrip : public ::testing::Test {
protected:
    void TearDown() override { secrets::forget_all(); }

    secrets::Send factory(std::function<std::optional<std::string>(const protocol::outbound::SecretsRequest&)> answer) {
        return [this, answer](protocol::Outbound message) {
            const auto* asked = message_as<protocol::outbound::SecretsRequest>(message);
            ASSERT_NE(asked, nullptr);
            requests.push_back(*asked);
            if (auto frame = answer(*asked)) {
                boost::asio::post(io, [this, frame = std::move(*frame)] { dispatch::handle(shared, frame); });
            }
        };
    }
    static std::string reply(const std::string& reqId, const std::string& rest) {
        return R"({"type":"secrets.reply","reqId":")" + reqId + "\"" + rest + "}";
    }
    secrets::Answer ask(secrets::Send send, std::optional<std::string> task, std::string repo,
                        std::chrono::steady_clock::duration limit = 10s) {
        std::optional<secrets::Answer> answer;
        boost::asio::co_spawn(
            io,
            [&]() -> boost::asio::awaitable<void> {
                answer.emplace(
                    co_await shared.secrets->request(std::move(send), std::move(task), std::move(repo), limit));
            },
            [](std::exception_ptr failure) {
                if (failure) std::rethrow_exception(failure);
            });
        io.run();
        io.restart();
        return std::move(*answer);
    }
    std::size_t waiting() const { return shared.secrets->waiting(); }

    boost::asio::io_context io;
    dispatch::Shared shared = runner_test::handlers_without_tmux(io.get_executor());
    std::vector<protocol::outbound::SecretsRequest> requests;
};

TEST_F(SecretsRoundTrip, AnsweredValuesAreReturnedAndMasked) {
    const auto answer = ask(factory([](const auto& asked) {
                                return reply(asked.reqId, R"(,"values":{"API_KEY":"s3cret-token","DB":"hunter22"})");
                            }),
                            "task-1", "acme/web");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(wire::Uuid::parse(requests[0].reqId));
    EXPECT_EQ(requests[0].taskId, "task-1");
    EXPECT_EQ(requests[0].repo, "acme/web");
    const auto* values = std::get_if<secrets::Values>(&answer);
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(*values, (secrets::Values{{"API_KEY", "s3cret-token"}, {"DB", "hunter22"}}));
    EXPECT_EQ(secrets::scrub("key s3cret-token and hunter22"), "key *** and ***");
    EXPECT_EQ(waiting(), 0u);
}

TEST_F(SecretsRoundTrip, RepliesWithoutValues) {
    struct Row {
        const char* name;
        std::string rest;
        std::optional<std::string> refusal;
        std::optional<std::string> code;
    };
    const std::vector<Row> rows = {
        {"refused with its code", R"(,"error":"Secrets are off for acme/web.","code":"disabled")",
         "Secrets are off for acme/web.", "disabled"},
        {"refusal wins over values", R"(,"error":"No.","values":{"K":"leaked-value"})", "No.", std::nullopt},
        {"neither error nor values", "", std::nullopt, std::nullopt},
    };
    for (const auto& row : rows) {
        const auto answer = ask(factory([&](const auto& asked) { return reply(asked.reqId, row.rest); }),
                                std::nullopt, "acme/web");
        if (row.refusal) {
            const auto* refused = std::get_if<secrets::Refused>(&answer);
            ASSERT_NE(refused, nullptr) << row.name;
            EXPECT_EQ(refused->message, *row.refusal) << row.name;
            EXPECT_EQ(refused->code, row.code) << row.name;
        } else {
            const auto* values = std::get_if<secrets::Values>(&answer);
            ASSERT_NE(values, nullptr) << row.name;
            EXPECT_TRUE(values->empty()) << row.name;
        }
        EXPECT_FALSE(secrets::any()) << row.name;
    }
    ASSERT_EQ(requests.size(), rows.size());
    EXPECT_FALSE(requests[0].taskId);
}

TEST_F(SecretsRoundTrip, UnansweredRequestGivesUpAndForgetsItsReqId) {
    const auto answer = ask(factory([](const auto&) { return std::nullopt; }), "task-1", "acme/web", 20ms);
    const auto* error = std::get_if<errors::Error>(&answer);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->chain(), "The factory didn't answer in time.");
    EXPECT_EQ(waiting(), 0u);

    // The answer that comes too late finds nobody waiting and leaves nothing behind.
    ASSERT_EQ(requests.size(), 1u);
    dispatch::handle(shared, reply(requests[0].reqId, R"(,"values":{"K":"late-value"})"));
    EXPECT_EQ(waiting(), 0u);
    EXPECT_FALSE(secrets::any());
}

TEST_F(SecretsRoundTrip, ReplyForAnotherReqIdIsIgnored) {
    const auto answer = ask(factory([&](const auto& asked) {
                                // A stray reply, then a second copy of the real one, around the real one.
                                boost::asio::post(io, [this] {
                                    dispatch::handle(shared, reply(wire::Uuid::v4().text(), R"(,"error":"stray")"));
                                });
                                const auto real = reply(asked.reqId, R"(,"values":{"K":"first-value"})");
                                boost::asio::post(io, [this, real] { dispatch::handle(shared, real); });
                                return reply(asked.reqId, R"(,"values":{"K":"second-value"})");
                            }),
                            "task-1", "acme/web");
    const auto* values = std::get_if<secrets::Values>(&answer);
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(*values, (secrets::Values{{"K", "first-value"}}));
    EXPECT_EQ(secrets::known(), std::vector<std::string>{"first-value"});
    EXPECT_EQ(waiting(), 0u);
}

TEST_F(Registry, RefetchDropsRefusalsAndKeepsOtherFailures) {
    dispatch::Shared shared = runner_test::handlers_without_tmux(io.get_executor());
    auto& sessions = make([&](const protocol::Outbound& message) {
        const auto* asked = message_as<protocol::outbound::SecretsRequest>(message);
        if (!asked) return;
        std::string frame = R"({"type":"secrets.reply","reqId":")" + asked->reqId + "\"";
        if (asked->repo == "acme/refused") frame += R"(,"error":"Not for this machine.","code":"denied")";
        else if (asked->repo == "acme/given") frame += R"(,"values":{"TOKEN":"given-secret"})";
        else return;
        boost::asio::post(io, [&shared, frame = frame + "}"] { dispatch::handle(shared, frame); });
    });
    {
        std::lock_guard lock(sessions.state()->secrets_mutex);
        sessions.state()->secrets = {{"t1", "acme/refused"}, {"t2", "acme/given"}, {"t3", "acme/silent"}};
    }
    const LogCapture log;
    // The silent repository waits out the whole limit; the answered ones must be read well within
    // it however loaded the machine is.
    sessions.refetch_secrets(shared.secrets, 2s);
    io.run();

    std::vector<std::string> asked;
    for (const auto& m : messages)
        if (const auto* request = message_as<protocol::outbound::SecretsRequest>(m))
            asked.push_back(*request->taskId + " " + request->repo);
    EXPECT_EQ(asked, (std::vector<std::string>{"t1 acme/refused", "t2 acme/given", "t3 acme/silent"}));
    {
        std::lock_guard lock(sessions.state()->secrets_mutex);
        ASSERT_EQ(sessions.state()->secrets.size(), 1u);
        EXPECT_EQ(sessions.state()->secrets[0].task, "t3");
        EXPECT_EQ(sessions.state()->secrets[0].repo, "acme/silent");
    }
    EXPECT_EQ(secrets::known(), std::vector<std::string>{"given-secret"});
    const auto lines = log.text();
    EXPECT_NE(lines.find("info task t1: the factory won't release acme/refused's secrets again: Not for this machine.\n"),
              std::string::npos)
        << lines;
    EXPECT_NE(lines.find("warning task t3: couldn't get acme/silent's secrets again: The factory didn't answer in time.\n"),
              std::string::npos)
        << lines;
    EXPECT_EQ(lines.find("t2"), std::string::npos) << lines;

    // The next connection asks again only for what failed; an empty list asks for nothing.
    messages.clear();
    io.restart();
    sessions.refetch_secrets(shared.secrets, 2s);
    io.run();
    ASSERT_EQ(messages.size(), 1u);
    {
        std::lock_guard lock(sessions.state()->secrets_mutex);
        sessions.state()->secrets.clear();
    }
    messages.clear();
    sessions.refetch_secrets(shared.secrets, 20ms);
    EXPECT_TRUE(messages.empty());
}

}  // namespace
