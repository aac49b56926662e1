#pragma once
// A session registry on a private tmux server per test, its messages and terminal output collected.
#include "Eventually.h"
#include "Messages.h"
#include "Support.h"
#include "TmuxServer.h"

#include "connection/Sender.h"
#include "hooks/Hooks.h"
#include "base/SecretValues.h"
#include "sessions/Sessions.h"
#include "tmux/Tmux.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace runner_test {

// Collects what the registry sends, from any thread; a session's output reader never waits for room.
struct Sink final : connection::Sender {
    std::mutex mutex;
    std::string output;
    std::vector<protocol::Outbound> messages;

    void emit(protocol::Outbound m) override {
        std::lock_guard lock(mutex);
        messages.push_back(std::move(m));
    }
    void emit_output(wire::Uuid, std::string bytes) override {
        std::lock_guard lock(mutex);
        output += bytes;
    }
    bool room_for_output(const wire::Uuid&, std::function<void()>) override { return true; }

    // The sink as the channel to hand to the registry; the test fixture owns it and outlives the registry.
    std::shared_ptr<connection::Sender> outbound() { return {std::shared_ptr<void>(), this}; }
    // The terminal output so far.
    std::string text() {
        std::lock_guard lock(mutex);
        return output;
    }
    // The messages of one kind so far.
    template <class Kind>
    std::vector<Kind> all() {
        std::lock_guard lock(mutex);
        std::vector<Kind> out;
        for (const auto& m : messages)
            if (const auto* one = message_as<Kind>(m)) out.push_back(*one);
        return out;
    }
};

// A private tmux server and a running io_context; make() puts the session registry on them.
class TmuxRegistry : public TmuxServer {
protected:
    void SetUp() override {
        TmuxServer::SetUp();
        io_thread = std::thread([this] { io.run(); });
    }
    void TearDown() override {
        if (registry) stop_registry();
        registry.reset();
        stop_server();
        work.reset();
        io.stop();
        if (io_thread.joinable()) io_thread.join();
        secrets::forget_all();
        TmuxServer::TearDown();
    }
    // The registry's own tasks (a replay's wait, the clean-up after a task's session) end before the loop
    // they run on: the test stops the registry as the daemon does.
    void stop_registry() {
        auto stopped = boost::asio::co_spawn(io, registry->stop(kPatience), boost::asio::use_future);
        EXPECT_EQ(stopped.wait_for(kPatience), std::future_status::ready) << "the registry's stop never ended";
    }
    sessions::Sessions& make(std::shared_ptr<hooks::Hooks> files = nullptr) {
        registry.emplace(sink.outbound(), server, files ? std::move(files) : hook_files(), io.get_executor(),
                         events::ParserFactory{});
        return *registry;
    }
    // What a session's pane shows, output printed before the registry attached included.
    std::string pane_text(const wire::Uuid& id) {
        auto text = registry->capture(id, 100);
        return text ? *text : std::string();
    }
    ::testing::AssertionResult wait_pane(const wire::Uuid& id, const std::string& needle) {
        return eventually_seen("the pane to show \"" + needle + "\"", [&] { return pane_text(id); },
                               [&](const std::string& text) { return text.find(needle) != std::string::npos; });
    }
    // The runner's files in the test's configuration folder, without a program: sessions get their
    // connector files there but no hook arguments.
    std::shared_ptr<hooks::Hooks> hook_files() const {
        auto files = std::make_shared<hooks::Hooks>();
        files->dir = home / ".config" / "tarvo";
        return files;
    }

    boost::asio::io_context io;
    std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work{io.get_executor()};
    std::thread io_thread;
    Sink sink;
    std::optional<sessions::Sessions> registry;
};

}  // namespace runner_test
