// A pane that streams its output in many small writes, through a control client against a real tmux: the
// reader takes it in paced rounds, and every byte still comes, in order, and the client's end is still
// told however the reader waits.
#include "Eventually.h"
#include "TmuxServer.h"

#include "tmux/Command.h"
#include "tmux/Control.h"
#include "tmux/Tmux.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <variant>

namespace {

using namespace runner_test;

constexpr int kLines = 400;

// What a control client handed on, from the thread that reads every client.
struct Seen {
    std::mutex mutex;
    std::string text;
    std::atomic<bool> ended{false};

    std::string get() {
        std::lock_guard lock(mutex);
        return text;
    }
};

class ControlStream : public TmuxServer {
protected:
    // A session whose program, once "go" is typed, writes numbered lines a few at a time with short pauses
    // between, then the end line, then idles.
    std::unique_ptr<tmux::Control> streaming(const std::string& name, const std::shared_ptr<Seen>& seen) {
        auto control = attached(name, seen);
        if (control) control->input(name, "go\r");
        return control;
    }

    // The same session with its client attached, its program waiting for "go".
    std::unique_ptr<tmux::Control> attached(const std::string& name, const std::shared_ptr<Seen>& seen,
                                            tmux::Room room = {}) {
        const std::string program = "read go; i=0; while [ $i -lt " + std::to_string(kLines) +
                                    " ]; do echo line-$i; i=$((i+1)); [ $((i % 4)) -eq 0 ] && sleep 0.003; done;"
                                    " echo STREAM-END; exec tail -f /dev/null";
        auto made = server->run(tmux::Command("new-session").args({"-d", "-s", name, "--", "sh", "-c", program}));
        EXPECT_TRUE(made) << made.error().chain();
        auto control = server->control(name, [seen](tmux::ControlEvent event) {
            if (auto* output = std::get_if<tmux::control_event::Output>(&event)) {
                std::lock_guard lock(seen->mutex);
                seen->text += output->bytes;
            } else if (std::holds_alternative<tmux::control_event::Exit>(event)) {
                seen->ended = true;
            }
        }, std::move(room));
        EXPECT_TRUE(control) << control.error().chain();
        if (!control) return nullptr;
        return std::move(*control);
    }
};

// Room for one client's output, given or not: without it the client's reader keeps the resume, which
// letting it through calls.
struct RoomGate {
    std::mutex mutex;
    bool shut = false;
    std::function<void()> resume;

    tmux::Room room() {
        return [this](std::function<void()> again) {
            std::lock_guard lock(mutex);
            if (!shut) return true;
            resume = std::move(again);
            return false;
        };
    }
    void close() {
        std::lock_guard lock(mutex);
        shut = true;
    }
    bool holding() {
        std::lock_guard lock(mutex);
        return static_cast<bool>(resume);
    }
    void let_through() {
        std::function<void()> again;
        {
            std::lock_guard lock(mutex);
            shut = false;
            again = std::exchange(resume, {});
        }
        if (again) again();
    }
};

// Every numbered line once, in order, then the end line.
void expect_whole(const std::string& text) {
    std::size_t at = 0;
    for (int i = 0; i < kLines; ++i) {
        const std::string line = "line-" + std::to_string(i) + "\r\n";
        const auto found = text.find(line, at);
        ASSERT_NE(found, std::string::npos) << "line " << i << " missing or out of order in:\n" << text.substr(at, 400);
        at = found + line.size();
    }
    EXPECT_NE(text.find("STREAM-END", at), std::string::npos);
}

bool ended(const std::string& text) { return text.find("STREAM-END") != std::string::npos; }

TEST_F(ControlStream, ManySmallWritesArriveWholeAndInOrder) {
    auto seen = std::make_shared<Seen>();
    auto control = streaming("stream", seen);
    ASSERT_TRUE(control);
    ASSERT_TRUE(eventually_seen("the end line", [&] { return seen->get(); }, ended));
    expect_whole(seen->get());
}

// Every client is read by one thread: a client held for want of room holds up no other, and once let
// through its stream goes on whole.
TEST_F(ControlStream, AHeldClientHoldsUpNoOtherAndGoesOnWhole) {
    RoomGate gate;
    auto held_seen = std::make_shared<Seen>();
    auto held = attached("held", held_seen, gate.room());
    ASSERT_TRUE(held);
    gate.close();
    held->input("held", "go\r");
    auto free_seen = std::make_shared<Seen>();
    auto free = streaming("free", free_seen);
    ASSERT_TRUE(free);
    ASSERT_TRUE(eventually_seen("the other client's end line", [&] { return free_seen->get(); }, ended));
    expect_whole(free_seen->get());
    ASSERT_TRUE(eventually("the held client to wait for room", [&] { return gate.holding(); }));
    EXPECT_FALSE(ended(held_seen->get())) << "read while it had no room";
    gate.let_through();
    ASSERT_TRUE(eventually_seen("the held client's end line", [&] { return held_seen->get(); }, ended));
    expect_whole(held_seen->get());
}

// Dropped while its pane streams, the client ends at once and says so, whether its reader was reading or
// waiting for its next round.
TEST_F(ControlStream, DroppedWhileStreamingTellsItsEnd) {
    auto seen = std::make_shared<Seen>();
    auto control = streaming("dropped", seen);
    ASSERT_TRUE(control);
    ASSERT_TRUE(eventually_seen("the stream under way", [&] { return seen->get(); },
                                [](const std::string& text) { return text.find("line-40\r\n") != std::string::npos; }));
    control.reset();
    EXPECT_TRUE(seen->ended.load());
}

}  // namespace

// What a client holds (its callback's captures, its room) goes with its drop, on the thread that drops it:
// the reading thread keeps none of it, so none of it is let go there after its owner, and the runtime that
// made it, are gone. Dropped over and over, while streaming and once ended.
TEST_F(ControlStream, ADroppedClientsHoldingsGoWithTheDrop) {
    for (int round = 0; round < 20; ++round) {
        auto seen = std::make_shared<Seen>();
        auto token = std::make_shared<int>(round);
        const std::weak_ptr<int> held = token;
        const std::string name = "let-go-" + std::to_string(round);
        auto control = attached(name, seen, [token](const std::function<void()>&) { return true; });
        token.reset();
        ASSERT_TRUE(control);
        control->input(name, "go\r");
        if (round % 2 == 1)
            ASSERT_TRUE(eventually_seen(
                "the end line", [&] { return seen->get(); }, ended));
        control.reset();
        EXPECT_TRUE(held.expired()) << "round " << round;
    }
}
