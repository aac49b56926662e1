// Terminal output on a live connection that cannot keep up: a pane floods while the fake factory reads
// slowly. Every byte must reach the factory in order, the queue must stay near its backlog limit (the
// pane waits instead), and messages keep their own room.
#include "ConnectionHarness.h"
#include "Eventually.h"
#include "TmuxRegistry.h"
#include "tmux/Control.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>

using namespace runner_test;
using tarvo::fake::Endpoint;
using tarvo::fake::FakeFactory;
using tarvo::fake::Frame;

namespace {

constexpr int kLines = 600'000;
constexpr std::size_t kBacklog = 64 * 1024;
// One piece of the control client's output, unescaped, can land on top of a full backlog.
constexpr std::size_t kOnePiece = tmux::kGatherBytes + tmux::kReadBytes;
// So few messages fit that, were output counted among them, the flood would overflow the queue.
constexpr std::size_t kMessages = 16;

// The factory stops reading until the backlog is full, so nothing here may give up on a quiet link.
connection::Timing backpressure_timing() {
    auto timing = quick_timing();
    timing.ping_period = 10min;
    timing.idle_limit = 10min;
    timing.socket.write_timeout = 10min;
    return timing;
}

// The harness's queue, keeping the largest backlog of one session's output it ever held.
class PeakWatch final : public connection::Sender {
public:
    explicit PeakWatch(connection::Outbox& outbox) : m_outbox(outbox) {}

    void emit(protocol::Outbound message) override { m_outbox.emit(std::move(message)); }
    void emit_output(wire::Uuid session, std::string bytes) override {
        m_outbox.emit_output(session, std::move(bytes));
        const auto now = m_outbox.queued_output(session);
        auto seen = peak.load();
        while (now > seen && !peak.compare_exchange_weak(seen, now)) {
        }
    }
    bool room_for_output(const wire::Uuid& session, std::function<void()> resume) override {
        return m_outbox.room_for_output(session, std::move(resume));
    }

    std::atomic<std::size_t> peak{0};

private:
    connection::Outbox& m_outbox;
};

std::string expected_flood() {
    std::string text;
    for (int i = 1; i <= kLines; ++i) text += std::to_string(i) + "\r\n";
    return text;
}

std::string output_of(const wire::Uuid& id, const std::vector<Frame>& frames) {
    const std::string prefix(id.bytes.begin(), id.bytes.end());
    std::string out;
    for (const auto& frame : frames)
        if (!frame.isText() && frame.data.starts_with(prefix)) out.append(frame.data, 16);
    return out;
}

class OutputBackPressure : public TmuxRegistry {
protected:
    OutputBackPressure() : harness(backpressure_timing(), kMessages, kBacklog) {
        factory.addRunner("runner-1", "runner-token");
        factory.onFrame(Endpoint::Runner, [](tarvo::fake::FakeSocket socket, const Frame& frame) {
            if (frame.isText() && frame.data == "ping") socket.sendText("pong");
        });
    }

    // The registry's output goes to the harness's queue, its reader waits there, and the largest backlog
    // the queue ever held is kept.
    sessions::Sessions& make_on_queue() {
        registry.emplace(queue, server, std::make_shared<hooks::Hooks>(), io.get_executor(),
                         events::ParserFactory{});
        return *registry;
    }

    FakeFactory factory;
    ConnectionHarness harness;
    std::shared_ptr<PeakWatch> queue = std::make_shared<PeakWatch>(harness.outbox);
};

TEST_F(OutputBackPressure, FloodOverASlowLinkArrivesWhole) {
    harness.start_connect(harness.settings_for(factory));
    auto socket = factory.waitForConnection(Endpoint::Runner);
    ASSERT_TRUE(socket) << socket.error();
    ASSERT_TRUE(socket->waitFor(tarvo::fake::jsonType("hello")));
    // Held until the pane has filled the backlog, then a slow link: however fast this machine runs the
    // pane, it must outrun the link and wait.
    ASSERT_TRUE(socket->stall());

    // The flood starts on a key press, once the session's output is being streamed.
    stand_in("claude", "read go; seq 1 " + std::to_string(kLines) + "; echo FLOOD-END; " + kStayUntilEnded);
    auto& sessions = make_on_queue();
    sessions::OpenRequest request;
    request.agent = "claude";
    request.cwd = "~";
    request.id = wire::Uuid::v4();
    const auto opened = sessions.open(request);
    ASSERT_TRUE(opened) << opened.error().chain();
    sessions.write(request.id, "\r");
    // Results go out beside the flood.
    for (int i = 0; i < 8; ++i)
        harness.outbox.emit(protocol::outbound::DraftDone{"d" + std::to_string(i), "done", std::nullopt});

    ASSERT_TRUE(eventually("a full backlog", [&] { return queue->peak.load() >= kBacklog; }, 120s));
    ASSERT_TRUE(socket->readSlowly(16 * 1024, 2ms));
    ASSERT_TRUE(socket->resume());

    ASSERT_TRUE(eventually("the flood's end", [&] {
        return output_of(request.id, socket->frames()).find("FLOOD-END") != std::string::npos;
    }, 120s));
    const auto received = output_of(request.id, socket->frames());
    const auto flood = expected_flood();
    const auto at = received.find(flood);
    ASSERT_NE(at, std::string::npos) << "bytes were lost or reordered";
    EXPECT_EQ(received.find("FLOOD-END"), at + flood.size());

    // The pane waited once the backlog was full.
    EXPECT_LE(queue->peak.load(), kBacklog + kOnePiece);
    // Every result made it too, none pushed out by the flood.
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(socket->waitFor(tarvo::fake::textContaining("\"id\":\"d" + std::to_string(i) + "\""), 10s)) << i;
}

}  // namespace
