// A pane's replay against a real tmux: another pane of the same size stands for the viewer, fed what the
// viewer already showed and then the replay's bytes; its screen must then be the pane's.
#include "Eventually.h"
#include "TmuxServer.h"

#include "tmux/Command.h"
#include "tmux/Control.h"
#include "tmux/Tmux.h"

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace {

using namespace runner_test;

class Replays : public TmuxServer {
protected:
    // A session of 40 by 10 running `script` in sh, which then stays.
    void start(const std::string& name, const std::string& script, const std::vector<std::string>& words = {}) {
        tmux::Command made("new-session");
        made.args({"-d", "-s", name, "-x", "40", "-y", "10", "--", "/bin/sh", "-c", script + "\nexec tail -f /dev/null",
                   "sh"});
        made.args(words);
        auto ran = server->run(made);
        ASSERT_TRUE(ran) << ran.error().chain();
    }

    // What the session's screen shows, colours included, with the cursor's place and whether the alternate
    // screen is on.
    std::string screen(const std::string& name) {
        auto text = server->run(tmux::Command("capture-pane").args({"-p", "-e", "-t", name}));
        auto cursor = server->run(
            tmux::Command("display-message").args({"-p", "-t", name, "#{cursor_x},#{cursor_y} #{alternate_on}"}));
        if (!text || !cursor) return "(unreadable)";
        return *text + "cursor " + *cursor;
    }

    // The replay of the session, as a viewer gets it.
    std::string replay(const std::string& name) {
        auto bytes = std::make_shared<std::promise<std::string>>();
        auto got = bytes->get_future();
        auto control = server->control(name, [bytes](tmux::ControlEvent event) {
            if (auto* replay = std::get_if<tmux::control_event::Replay>(&event)) bytes->set_value(std::move(replay->bytes));
        });
        EXPECT_TRUE(control) << control.error().chain();
        if (!control) return {};
        (*control)->replay(name, "n");
        EXPECT_TRUE(settles("the replay", got));
        return got.wait_for(std::chrono::seconds(0)) == std::future_status::ready ? got.get() : std::string();
    }
};

TEST_F(Replays, AViewersFirstScreenEqualsThePanes) {
    struct Pane {
        const char* name;
        const char* script;
        const char* last;  // what the pane shows once its script has written everything
    };
    const Pane panes[] = {
        {"a shell's prompt", "printf 'root@vm:~# '", "root@vm:~#"},
        {"a few lines", "printf 'one\\ntwo\\n\\033[1mthree\\033[0m\\n> '", ">"},
        {"coloured words among plain ones", "printf 'Stand-in agent: title\\nPlan: \\033[32mgreen\\033[0m done\\n> '", "done"},
        {"more lines than the screen", "seq 1 30; printf 'end> '", "end>"},
    };
    struct Viewer {
        const char* name;
        const char* before;
    };
    const Viewer viewers[] = {
        {"a fresh viewer", ""},
        {"the shell's redraw came first", "root@vm:~# "},
        {"a viewer with lines and a colour", "old\r\nlines\r\n\033[41mred"},
        {"a viewer left in a full-screen program in colour", "\033[41m\033[?1049hx"},
    };
    int number = 0;
    for (const auto& pane : panes) {
        SCOPED_TRACE(pane.name);
        const std::string source = "source" + std::to_string(number++);
        start(source, pane.script);
        ASSERT_TRUE(eventually_seen("the pane to show everything", [&] { return screen(source); },
                                    [&](const std::string& text) { return text.find(pane.last) != std::string::npos; }));
        const std::string bytes = replay(source);
        ASSERT_FALSE(bytes.empty());
        const std::string expected = screen(source);
        for (const auto& viewer : viewers) {
            SCOPED_TRACE(viewer.name);
            const auto fed = root / ("viewer" + std::to_string(number++));
            write_file(fed, viewer.before + bytes);
            const std::string name = fed.filename().string();
            start(name, "cat \"$1\"", {fed.string()});
            EXPECT_TRUE(eventually_seen("the viewer to show the pane's screen", [&] { return screen(name); },
                                        [&](const std::string& shown) { return shown == expected; }))
                << "the pane shows:\n"
                << expected;
        }
    }
}

}  // namespace
