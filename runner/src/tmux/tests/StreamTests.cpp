// A pane that streams its output in many small writes, through a control client against a real tmux: the
// reader takes it in paced rounds, and every byte still comes, in order, and the client's end is still
// told however the reader waits.
#include "Eventually.h"
#include "TmuxServer.h"

#include "tmux/Command.h"
#include "tmux/Control.h"
#include "tmux/Tmux.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <variant>

namespace {

using namespace runner_test;

constexpr int kLines = 400;

// What a control client handed on, from its reader thread.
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
        });
        EXPECT_TRUE(control) << control.error().chain();
        if (!control) return nullptr;
        (*control)->input(name, "go\r");
        return std::move(*control);
    }
};

TEST_F(ControlStream, ManySmallWritesArriveWholeAndInOrder) {
    auto seen = std::make_shared<Seen>();
    auto control = streaming("stream", seen);
    ASSERT_TRUE(control);
    ASSERT_TRUE(eventually_seen("the end line", [&] { return seen->get(); },
                                [](const std::string& text) { return text.find("STREAM-END") != std::string::npos; }));
    const std::string text = seen->get();
    std::size_t at = 0;
    for (int i = 0; i < kLines; ++i) {
        const std::string line = "line-" + std::to_string(i) + "\r\n";
        const auto found = text.find(line, at);
        ASSERT_NE(found, std::string::npos) << "line " << i << " missing or out of order in:\n" << text.substr(at, 400);
        at = found + line.size();
    }
    EXPECT_NE(text.find("STREAM-END", at), std::string::npos);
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
