// The connect loop under many disconnections: the factory drops the socket abruptly, closes it with
// codes, goes silent, refuses the token, goes away and comes back on the same port, while a session's
// event stream grows and results are produced online and offline. Shows that reconnects follow the
// back-off rules, `hello` comes before anything queued, every session event reaches the factory exactly
// once and in order, and no result is lost: not those made offline, not those confirmed before a drop
// (sent once), and not the answers to requests the factory dropped the socket right after.
#include "ConnectionHarness.h"
#include "Eventually.h"
#include "events/EventStream.h"

#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

using namespace runner_test;
using tarvo::fake::Endpoint;
using tarvo::fake::FakeFactory;
using tarvo::fake::FakeSocket;
using tarvo::fake::Frame;
using tarvo::fake::Reply;
namespace json = boost::json;
namespace out = protocol::outbound;

namespace {

const wire::Uuid kStreamedSession = *wire::Uuid::parse("0f0e0d0c-0b0a-4908-8706-050403020100");
constexpr std::uint64_t kEvents = 1500;
constexpr int kCycles = 60;
// Events made in each cycle while its subscription is served, and after its connection ended.
constexpr std::uint64_t kEventsOnline = 12;
constexpr std::uint64_t kEventsOffline = 12;

class NoParser : public events::LineParser {
public:
    std::vector<wire::SessionEvent> parse(std::string_view) override { return {}; }
};

// The session side: one stream, its subscriptions served as the session registry serves them (back-fill
// in batches of 100, then live batches while anybody subscribes).
class Session {
public:
    explicit Session(connection::Outbox& outbox)
        : m_outbox(outbox),
          m_stream(kStreamedSession, "claude", std::nullopt, {},
                   [](std::string_view, const wire::Uuid&) { return std::make_unique<NoParser>(); }) {}

    void produce(std::uint64_t n) {
        wire::event::User user;
        user.id = "event-" + std::to_string(n);
        user.session = kStreamedSession.text();
        user.agent = "claude";
        user.text = "line " + std::to_string(n);
        const std::lock_guard lock(m_mutex);
        auto events = m_stream.push({wire::SessionEvent(user)});
        if (m_stream.subscribers > 0) send(std::move(events), false, std::nullopt);
    }

    void subscribe(std::string_view text) {
        const auto frame = json::parse(text).as_object();
        std::optional<std::uint64_t> since;
        if (const auto* value = frame.if_contains("since")) since = value->to_number<std::uint64_t>();
        std::optional<std::string> epoch;
        if (const auto* value = frame.if_contains("epoch")) epoch = std::string(value->as_string());
        const std::lock_guard lock(m_mutex);
        auto events = m_stream.backfill(since, epoch, std::nullopt);
        for (std::size_t at = 0; at == 0 || at < events.size(); at += 100) {
            const auto end = std::min(events.size(), at + 100);
            send({events.begin() + static_cast<std::ptrdiff_t>(at), events.begin() + static_cast<std::ptrdiff_t>(end)}, true, "n");
        }
        ++m_stream.subscribers;
    }

    void disconnected() {
        const std::lock_guard lock(m_mutex);
        m_stream.subscribers = 0;
    }

private:
    void send(std::vector<wire::SessionEvent> events, bool backfill, std::optional<std::string> nonce) {
        m_outbox.emit(protocol::Outbound(wire::RunnerMessage(wire::message::SessionEvents{
            {kStreamedSession.text(), std::move(events), backfill, m_stream.next_seq(), m_stream.epoch(), std::move(nonce),
             std::nullopt}})));
    }

    connection::Outbox& m_outbox;
    std::mutex m_mutex;
    events::EventStream m_stream;
};

struct Seen {
    std::uint64_t seq;
    std::string epoch;
};

// Every session event and every result the factory got, over all connections so far, in order.
struct Received {
    std::vector<Seen> events;
    std::multiset<std::string> results;
    std::vector<std::string> firsts;  // the first frame's type on each connection
};

// The fake's answers to the runner's pings, counted per connection once each is queued behind what the
// fake queued before. The count lives as long as the fake's handler that keeps it.
class Pongs {
public:
    explicit Pongs(FakeFactory& factory) : m_state(std::make_shared<State>()) {
        factory.onFrame(Endpoint::Runner, [state = m_state](FakeSocket socket, const Frame& frame) {
            if (!frame.isText() || frame.data != "ping" || !state->answering.load()) return;
            socket.sendText("pong");
            const std::lock_guard lock(state->mutex);
            ++state->queued[socket.id()];
        });
    }

    std::size_t queued(const FakeSocket& socket) {
        const std::lock_guard lock(m_state->mutex);
        return m_state->queued[socket.id()];
    }

    // A factory that answers no ping confirms nothing.
    void answer(bool answering) { m_state->answering.store(answering); }

private:
    struct State {
        std::atomic<bool> answering{true};
        std::mutex mutex;
        std::map<std::uint64_t, std::size_t> queued;
    };
    std::shared_ptr<State> m_state;
};

// Text frames the test sends only to learn that the runner has read everything the fake queued before.
class Probes {
public:
    // For the harness's frame handler: keeps the frame when it is a probe.
    void record(const std::string& text) {
        if (!text.starts_with("probe-")) return;
        const std::lock_guard lock(m_mutex);
        m_read.insert(text);
    }

    // Sends a probe and waits until the runner has read it.
    ::testing::AssertionResult round_trip(const FakeSocket& socket) {
        const auto probe = [&] {
            const std::lock_guard lock(m_mutex);
            return "probe-" + std::to_string(m_sent++);
        }();
        socket.sendText(probe);
        return eventually("the runner to read " + probe, [&] {
            const std::lock_guard lock(m_mutex);
            return m_read.contains(probe);
        });
    }

private:
    std::mutex m_mutex;
    std::set<std::string> m_read;
    int m_sent = 0;
};

// How many pings the runner wrote up to and including the first one after the first frame holding
// `needle`; none while there is no such ping yet.
std::optional<std::size_t> pings_through_the_one_after(const FakeSocket& socket, std::string_view needle) {
    std::size_t pings = 0;
    bool after = false;
    for (const auto& frame : socket.frames()) {
        const bool ping = frame.isText() && frame.data == "ping";
        pings += ping ? 1 : 0;
        if (after && ping) return pings;
        after = after || (frame.isText() && frame.data.find(needle) != std::string::npos);
    }
    return std::nullopt;
}

// Waits until the runner has the fake's answer to a ping written after the frame holding `needle`: the
// fake queues a probe behind that answer, so once the runner has the probe it has the answer too.
::testing::AssertionResult confirmed(const FakeSocket& socket, Pongs& pongs, Probes& probes, std::string_view needle) {
    auto answered = eventually("the answer to the ping after " + std::string(needle), [&] {
        const auto pings = pings_through_the_one_after(socket, needle);
        return pings && pongs.queued(socket) >= *pings;
    });
    if (!answered) return answered;
    return probes.round_trip(socket);
}

Received received(const FakeFactory& factory) {
    Received r;
    for (const auto& socket : factory.connections(Endpoint::Runner)) {
        const auto frames = socket.frames();
        if (!frames.empty()) r.firsts.push_back(type_of(frames.front()));
        for (const auto& frame : frames) {
            const auto type = type_of(frame);
            if (type == "draft.done") r.results.insert(std::string(json::parse(frame.data).at("id").as_string()));
            if (type != "session.events") continue;
            const auto batch = json::parse(frame.data).as_object();
            for (const auto& event : batch.at("events").as_array())
                r.events.push_back({event.at("seq").to_number<std::uint64_t>(), std::string(batch.at("epoch").as_string())});
        }
    }
    return r;
}

TEST(Reliability, ManyDropsLoseNothingAndFollowTheBackoff) {
    FakeFactory factory;
    factory.addRunner("runner-1", "runner-token");
    Pongs pongs(factory);

    auto timing = quick_timing();
    timing.idle_limit = 1s;
    // Declared before the harness, whose frame handler uses it: the harness's thread ends first.
    Probes probes;
    ConnectionHarness harness(timing);
    Session session(harness.outbox);
    harness.wiring.handle = [&](std::string text) {
        if (text.find("\"session.events.subscribe\"") != std::string::npos) session.subscribe(text);
        probes.record(text);
    };

    std::mutex attempts_mutex;
    std::vector<runner::Attempt> attempts;
    const auto attempts_made = [&] {
        const std::lock_guard lock(attempts_mutex);
        return attempts.size();
    };
    std::vector<std::string> offline_results;
    std::vector<bool> rejected;
    const runner::Backoff backoff{2ms, 40ms};
    harness.start_loop(
        harness.settings_for(factory), backoff, [&] { session.disconnected(); },
        [&](const runner::Attempt& attempt) {
            const std::lock_guard lock(attempts_mutex);
            attempts.push_back(attempt);
            rejected.push_back(std::holds_alternative<runner::Rejected>(attempt.ended));
            // Produced while offline: must go out after the next hello.
            const auto id = "offline-" + std::to_string(attempts.size());
            offline_results.push_back(id);
            harness.outbox.emit(out::DraftDone{id, "kept", std::nullopt});
        });

    // The stream grows in every cycle, both while a subscription is being served and while offline; the
    // last connection gets the rest.
    std::uint64_t produced = 0;
    const auto produce = [&](std::uint64_t count) {
        for (; count > 0 && produced < kEvents; --count) session.produce(++produced);
    };

    std::vector<std::string> online_results;
    std::uint64_t since = 0;
    std::string epoch;
    int drops = 0;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        auto socket = factory.waitForConnection(Endpoint::Runner, 30s);
        ASSERT_TRUE(socket) << socket.error();
        ASSERT_TRUE(socket->waitFor(tarvo::fake::jsonType("hello"), 10s));
        std::string subscribe = R"({"type":"session.events.subscribe","id":")" + kStreamedSession.text() +
                                R"(","since":)" + std::to_string(since);
        if (!epoch.empty()) subscribe += R"(,"epoch":")" + epoch + "\"";
        socket->sendText(subscribe + "}");
        produce(kEventsOnline);

        const auto id = "online-" + std::to_string(cycle);
        online_results.push_back(id);
        harness.outbox.emit(out::DraftDone{id, "sent", std::nullopt});
        ASSERT_TRUE(socket->waitFor(tarvo::fake::textContaining(id), 10s)) << id;
        // Delivered once the factory answered a ping written after it: no later connection sends it again.
        ASSERT_TRUE(confirmed(*socket, pongs, probes, id));
        const auto attempts_before = attempts_made();

        switch (cycle % 6) {
        case 0: socket->drop(); break;
        case 1: socket->closeWith(1000, "bye"); break;
        case 2: socket->closeWith(1001, "going away"); break;
        case 3:
            factory.rejectNext(Endpoint::Runner, Reply::text(401, "unauthorized"));
            socket->drop();
            break;
        case 4:
            if (cycle % 12 == 4) {
                socket->stall();  // silence: the idle limit ends it
            } else {
                // Gone for a while: several attempts fail and the waits grow, then it is back on the same port.
                const auto before = attempts_made();
                factory.stop();
                ASSERT_TRUE(eventually_seen("seven failed attempts while the factory is away", attempts_made,
                                            [&](std::size_t made) { return made >= before + 7; }));
                factory.start();
            }
            break;
        case 5:
            factory.rejectNext(Endpoint::Runner, Reply::text(503, "busy"));
            socket->drop();
            break;
        }
        // The loop has seen the connection end once it judged the attempt.
        ASSERT_TRUE(eventually_seen("the loop to judge the attempt", attempts_made,
                                    [&](std::size_t made) { return made > attempts_before; }));
        produce(kEventsOffline);
        // A stalled fake reads what was still buffered once it resumes; only then is its record complete.
        socket->resume();
        ASSERT_TRUE(socket->waitClosed(10s));
        ++drops;
        const auto so_far = received(factory);
        if (!so_far.events.empty()) {
            since = so_far.events.back().seq;
            epoch = so_far.events.back().epoch;
        }
    }

    // The last connection stays up until every event is in, then another runner takes the name.
    auto last = factory.waitForConnection(Endpoint::Runner, 30s);
    ASSERT_TRUE(last) << last.error();
    ASSERT_TRUE(last->waitFor(tarvo::fake::jsonType("hello"), 10s));
    last->sendText(R"({"type":"session.events.subscribe","id":")" + kStreamedSession.text() + R"(","since":)" +
                   std::to_string(since) + R"(,"epoch":")" + epoch + "\"}");
    produce(kEvents);
    const auto made_offline = [&] { const std::lock_guard lock(attempts_mutex); return offline_results; }();
    const auto progress = [&] {
        const auto r = received(factory);
        const auto results_in =
            std::ranges::count_if(made_offline, [&](const std::string& id) { return r.results.count(id) > 0; });
        return std::pair{static_cast<std::size_t>(results_in), r.events.empty() ? 0 : r.events.back().seq};
    };
    ASSERT_TRUE(eventually_seen("every offline result and the last event (results in, last seq)", progress,
                                [&](const auto& seen) { return seen == std::pair{made_offline.size(), kEvents}; }));
    last->closeWith(tarvo::fake::kCloseReplaced, "replaced");
    ASSERT_TRUE(harness.loop_done(20s)) << "the loop went on after being replaced";

    const auto all = received(factory);
    EXPECT_GE(drops, 50);
    for (std::size_t i = 0; i < all.firsts.size(); ++i) EXPECT_EQ(all.firsts[i], "hello") << "connection " << i;

    // Every event exactly once, in order, in one epoch.
    ASSERT_EQ(all.events.size(), kEvents);
    for (std::size_t i = 0; i < all.events.size(); ++i) {
        ASSERT_EQ(all.events[i].seq, i + 1) << "event " << i;
        ASSERT_EQ(all.events[i].epoch, all.events.front().epoch);
    }

    // Every result exactly once: those made online and those made while offline.
    std::vector<std::string> expected = online_results;
    {
        const std::lock_guard lock(attempts_mutex);
        // The result made after the last attempt (the replacement) has no connection left to go out on.
        expected.insert(expected.end(), offline_results.begin(), offline_results.end() - 1);
    }
    for (const auto& id : expected) EXPECT_EQ(all.results.count(id), 1u) << id;

    // The waits: 1 unit after a connection that got through, 30 units after a refused token, otherwise
    // the previous wait doubled up to the most.
    const std::lock_guard lock(attempts_mutex);
    ASSERT_TRUE(std::holds_alternative<runner::Replaced>(attempts.back().ended));
    int doubled = 0, refusals = 0;
    for (std::size_t i = 0; i + 1 < attempts.size(); ++i) {
        const auto& a = attempts[i];
        if (rejected[i]) {
            ++refusals;
            EXPECT_EQ(a.wait, backoff.most) << "attempt " << i;
        } else if (a.got_through) {
            EXPECT_EQ(a.wait, backoff.first) << "attempt " << i;
        } else if (i > 0) {
            const auto& previous = attempts[i - 1];
            const auto want = previous.got_through ? backoff.first : std::min(previous.wait * 2, backoff.most);
            EXPECT_EQ(a.wait, want) << "attempt " << i;
            if (!previous.got_through && !rejected[i - 1]) ++doubled;
        }
    }
    EXPECT_GT(refusals, 0);
    EXPECT_GT(doubled, 0);
}

// A result written but not confirmed when the socket drops goes out again on the next connection; one the
// factory confirmed does not.
TEST(Reliability, OnlyUnconfirmedResultsAreSentAgain) {
    FakeFactory factory;
    factory.addRunner("runner-1", "runner-token");
    Pongs pongs(factory);
    pongs.answer(false);
    Probes probes;
    ConnectionHarness harness;
    harness.wiring.handle = [&](std::string text) { probes.record(text); };
    harness.start_loop(harness.settings_for(factory), runner::Backoff{2ms, 40ms}, {}, {});
    const auto next = [&] {
        auto socket = factory.waitForConnection(Endpoint::Runner, 30s);
        if (!socket) throw std::runtime_error(socket.error());
        if (!socket->waitFor(tarvo::fake::jsonType("hello"), 10s)) throw std::runtime_error("no hello");
        return *socket;
    };

    const auto first = next();
    harness.outbox.emit(out::DraftDone{"written", "1", std::nullopt});
    ASSERT_TRUE(first.waitFor(tarvo::fake::textContaining("\"written\""), 10s));
    first.drop();
    ASSERT_TRUE(first.waitClosed(10s));

    const auto second = next();
    ASSERT_TRUE(second.waitFor(tarvo::fake::textContaining("\"written\""), 10s)) << "an unconfirmed result was lost";
    pongs.answer(true);
    ASSERT_TRUE(confirmed(second, pongs, probes, "\"written\""));
    second.drop();
    ASSERT_TRUE(second.waitClosed(10s));

    const auto third = next();
    harness.outbox.emit(out::DraftDone{"later", "2", std::nullopt});
    ASSERT_TRUE(third.waitFor(tarvo::fake::textContaining("\"later\""), 10s));
    for (const auto& frame : third.frames())
        EXPECT_EQ(frame.data.find("\"written\""), std::string::npos) << "a confirmed result went out again";
}

// Requests that come right before the factory drops the socket: the fake has stopped reading, the runner
// answers into the socket's buffers, and the socket drops with the answer unread. Every answer still
// reaches the factory, on a later connection.
TEST(Reliability, AnswersToRequestsRightBeforeADropAllArrive) {
    FakeFactory factory;
    factory.addRunner("runner-1", "runner-token");
    Pongs pongs(factory);
    std::mutex asked_mutex;
    std::set<std::string> asked;
    ConnectionHarness harness;
    harness.wiring.handle = [&](std::string text) {
        const auto request = json::parse(text).as_object();
        const std::string req_id(request.at("reqId").as_string());
        harness.outbox.emit(out::FsListing{req_id, "/home/made", {}, false, "/home/made", std::nullopt});
        const std::lock_guard lock(asked_mutex);
        asked.insert(req_id);
    };
    const auto was_asked = [&](const std::string& req_id) {
        const std::lock_guard lock(asked_mutex);
        return asked.contains(req_id);
    };
    harness.start_loop(harness.settings_for(factory), runner::Backoff{2ms, 40ms}, {}, {});

    constexpr int kDrops = 60;
    for (int drop = 0; drop < kDrops; ++drop) {
        auto socket = factory.waitForConnection(Endpoint::Runner, 30s);
        ASSERT_TRUE(socket) << socket.error();
        ASSERT_TRUE(socket->waitFor(tarvo::fake::jsonType("hello"), 10s));
        const auto req_id = "mk-" + std::to_string(drop);
        socket->stall();
        socket->sendText(R"({"type":"fs.mkdir","reqId":")" + req_id + R"(","path":"~/made"})");
        ASSERT_TRUE(eventually("the runner to answer " + req_id,
                               [&] { return was_asked(req_id) && harness.outbox.size() == 0; }));
        socket->drop();
        ASSERT_TRUE(socket->waitClosed(10s));
    }

    auto last = factory.waitForConnection(Endpoint::Runner, 30s);
    ASSERT_TRUE(last) << last.error();
    const auto unanswered = [&] {
        std::set<std::string> answers;
        for (const auto& socket : factory.connections(Endpoint::Runner))
            for (const auto& frame : socket.frames())
                if (type_of(frame) == "fs.listing")
                    answers.insert(std::string(json::parse(frame.data).at("reqId").as_string()));
        const std::lock_guard lock(asked_mutex);
        std::vector<std::string> missing;
        for (const auto& req_id : asked)
            if (!answers.contains(req_id)) missing.push_back(req_id);
        return missing;
    };
    EXPECT_TRUE(eventually_seen("every request to be answered (those still unanswered)", unanswered,
                                [](const std::vector<std::string>& missing) { return missing.empty(); }));
}

}  // namespace
