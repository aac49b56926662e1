// Control clients attaching while sessions and other control clients come and go, against a real tmux: the
// server outlives it all. tmux 3.3 crashes its server when news of a session or client reaches a control
// client that is still introducing itself, so the attaching must never overlap such news.
#include "Eventually.h"
#include "TmuxServer.h"

#include "tmux/Command.h"
#include "tmux/Control.h"
#include "tmux/Tmux.h"

#include <atomic>
#include <cstdlib>
#include <future>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <thread>
#include <variant>

namespace {

using namespace runner_test;

// The first processor this test may run on.
int first_allowed_cpu() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0) return 0;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) return cpu;
    return 0;
}

// Keeps one processor busy for as long as it lives.
class BusyCpu {
public:
    explicit BusyCpu(int cpu)
        : m_thread([this, cpu] {
              cpu_set_t only;
              CPU_ZERO(&only);
              CPU_SET(cpu, &only);
              ::pthread_setaffinity_np(::pthread_self(), sizeof only, &only);
              while (!m_stop.load(std::memory_order_relaxed)) {
              }
          }) {}
    ~BusyCpu() {
        m_stop = true;
        m_thread.join();
    }
    BusyCpu(const BusyCpu&) = delete;
    BusyCpu& operator=(const BusyCpu&) = delete;

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// The pane output a control client hands on, from the thread that reads every client.
struct SeenOutput {
    std::mutex mutex;
    std::string text;

    std::string get() {
        std::lock_guard lock(mutex);
        return text;
    }
};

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

// A command written once `control` returned runs with the client attached, so the output it causes comes
// back through the client even when the client gets to its attach late: here every control client runs at
// the lowest priority beside a busy thread on the same processor, as on a loaded machine.
TEST_F(ControlAttach, FirstCommandRunsAttachedWhenStarved) {
    const auto starved = bin / "starved-tmux";
    const std::string program = server->program().string();
    write_file(starved, "#!/bin/sh\nfor word in \"$@\"; do\n    if [ \"$word\" = -C ]; then exec taskset -c " +
                            std::to_string(first_allowed_cpu()) + " nice -n 19 '" + program +
                            "' \"$@\"; fi\ndone\nexec '" + program + "' \"$@\"\n");
    fs::permissions(starved, fs::perms(0755));
    ::setenv("TARVO_TMUX", starved.c_str(), 1);
    auto slow = tmux::Tmux::create("t", home / ".config" / "tarvo");
    ::unsetenv("TARVO_TMUX");
    ASSERT_TRUE(slow) << slow.error().chain();
    const BusyCpu busy(first_allowed_cpu());
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        const std::string name = "echo" + std::to_string(round);
        auto made = slow->run(tmux::Command("new-session").args({"-d", "-s", name, "--", "cat"}));
        ASSERT_TRUE(made) << made.error().chain();
        auto seen = std::make_shared<SeenOutput>();
        auto control = slow->control(name, [seen](tmux::ControlEvent event) {
            if (const auto* output = std::get_if<tmux::control_event::Output>(&event)) {
                std::lock_guard lock(seen->mutex);
                seen->text += output->bytes;
            }
        });
        ASSERT_TRUE(control) << control.error().chain();
        (*control)->input(name, "ping\r");
        ASSERT_TRUE(eventually_seen("the typed line to come back", [&] { return seen->get(); },
                                    [](const std::string& text) { return text.find("ping") != std::string::npos; }));
    }
}

}  // namespace
