// Control clients attaching while sessions and other control clients come and go, against a real tmux: the
// server outlives it all. tmux 3.3 crashes its server when news of a session or client reaches a control
// client that is still introducing itself, so the attaching must never overlap such news.
#include "TmuxServer.h"

#include "tmux/Command.h"
#include "tmux/Control.h"
#include "tmux/Tmux.h"

#include <future>
#include <memory>
#include <string>

namespace {

using namespace runner_test;

class ControlAttach : public TmuxServer {
protected:
    void SetUp() override {
        TmuxServer::SetUp();
        if (HasFatalFailure()) return;
        start_session("keep");
    }

    void start_session(const std::string& name) {
        auto made = server->run(tmux::Command("new-session").args({"-d", "-s", name, "--", "tail", "-f", "/dev/null"}));
        ASSERT_TRUE(made) << made.error().chain();
    }

    std::unique_ptr<tmux::Control> attach(const std::string& name) {
        auto control = server->control(name, [](tmux::ControlEvent) {});
        EXPECT_TRUE(control) << control.error().chain();
        return control ? std::move(*control) : nullptr;
    }

    std::string server_pid() {
        auto pid = server->run(tmux::Command("display-message").args({"-p", "-t", "keep", "#{pid}"}));
        return pid ? *pid : pid.error().chain();
    }
};

// Each round kills the last round's session, its control client with it, while a client attaches to another
// session and one leaves it; the same server answers at the end.
TEST_F(ControlAttach, ServerOutlivesAttachesBesideEndings) {
    const std::string first_pid = server_pid();
    std::unique_ptr<tmux::Control> previous;
    std::string previous_name;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        const std::string name = "s" + std::to_string(round);
        start_session(name);
        auto killing = std::async(std::launch::async, [this, gone = std::move(previous), gone_name = previous_name]() mutable {
            if (!gone) return;
            const auto changing = server->changing();
            (void)server->run(tmux::Command("kill-session").args({"-t", gone_name}));
            gone.reset();
        });
        auto beside = attach("keep");
        previous = attach(name);
        previous_name = name;
        beside.reset();
        killing.get();
    }
    previous.reset();
    EXPECT_EQ(server_pid(), first_pid);
}

}  // namespace
