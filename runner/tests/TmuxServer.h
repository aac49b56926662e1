#pragma once
// A private tmux server per test, on its own socket under the test's HOME, with the stand-in programs
// first on PATH for the login shells it starts. The server and its panes' programs end with the test,
// however it ends.
#include "PrivateServer.h"
#include "Support.h"

#include "tmux/Command.h"
#include "tmux/Tmux.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

namespace runner_test {

class TmuxServer : public TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();
        ::setenv("SHELL", "/bin/sh", 1);
        ::unsetenv("TARVO_TMUX");
        fs::create_directories(home / ".config" / "tarvo");
        // Programs start in a login shell, which sets PATH afresh; the stand-ins come first.
        write_file(home / ".profile", "PATH=\"" + bin.string() + ":$PATH\"\n");
        auto made = tmux::Tmux::create("t", home / ".config" / "tarvo");
        ASSERT_TRUE(made) << made.error().chain();
        server = std::make_shared<tmux::Tmux>(std::move(*made));
        ending.emplace(server->socket());
    }
    void TearDown() override {
        stop_server();
        TempHome::TearDown();
    }
    // Ends the server and every program in its panes; a second call does nothing.
    void stop_server() {
        if (ending) EXPECT_TRUE(ending->end());
        ending.reset();
        server.reset();
    }

    std::shared_ptr<tmux::Tmux> server;
    std::optional<PrivateServer> ending;
};

}  // namespace runner_test
