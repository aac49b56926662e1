// A task's session opened through the session.open handler on a real repository with a local bare origin
// and a real tmux server: the stand-in agent starts in the task's new worktree on its branch, the factory
// hears "task.started", and Claude Code's folder-trust question on its screen makes the session wait.
#include "LogCapture.h"
#include "TmuxRegistry.h"

#include "dispatch/Handle.h"
#include "session_open/Routes.h"
#include "trust/Trust.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <cstdlib>

namespace {

namespace fs = std::filesystem;

void git(const fs::path& dir, const std::string& args) {
    const std::string command =
        "git -C '" + dir.string() + "' -c user.name=t -c user.email=t@e " + args + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

class TaskSession : public runner_test::TmuxRegistry {
protected:
    // A checkout at ~/work/app whose origin is a bare repository with the branch main.
    void SetUp() override {
        TmuxRegistry::SetUp();
        const fs::path bare = root / "origin.git";
        checkout = home / "work/app";
        fs::create_directories(bare);
        fs::create_directories(checkout);
        git(bare, "init -q --bare -b main");
        git(checkout, "init -q -b main");
        runner_test::write_file(checkout / "a.txt", "a\n");
        git(checkout, "add -A");
        git(checkout, "commit -q -m first");
        git(checkout, "remote add origin 'file://" + bare.string() + "'");
        git(checkout, "push -q origin main");
    }

    protocol::inbound::SessionOpen task_open(std::optional<std::string> base) {
        protocol::inbound::SessionOpen m;
        m.id = wire::Uuid::v4().text();
        m.agent = "claude";
        m.cwd = "~/work/app";
        m.cols = 80;
        m.rows = 24;
        m.prompt = "fix it";
        m.worktree = worktrees::Request{"fix", std::move(base), false};
        m.task = zezuzoz::TaskStart{"task-1", std::nullopt, {}, std::nullopt};
        return m;
    }

    void open(protocol::inbound::SessionOpen m) {
        dispatch::Shared shared{io.get_executor(), sink.outbound(), make()};
        auto needs = dispatch::given<session_open::routes::Needs>(shared);
        auto done = boost::asio::co_spawn(io, session_open::routes::open(needs, m), boost::asio::use_future);
        ASSERT_TRUE(runner_test::settles("the opening", done));
    }

    fs::path checkout;
};

// Short test names: the tmux socket lives under a folder named after the test, and socket paths are short.
TEST_F(TaskSession, RunsInItsWorktree) {
    stand_in("claude", "git rev-parse --abbrev-ref HEAD; cat a.txt; echo 'Do you trust the files in this folder?'; " +
                           std::string(runner_test::kStayUntilEnded));
    const auto request = task_open("main");
    const runner_test::LogCapture log;
    open(request);

    EXPECT_TRUE(sink.all<protocol::outbound::SessionError>().empty());
    ASSERT_EQ(sink.all<wire::message::SessionOpened>().size(), 1u);
    // The log names the folder the agent runs in: the task's worktree, not the checkout it was made from.
    const std::string folder = sink.all<wire::message::SessionOpened>()[0].session.cwd;
    EXPECT_NE(folder, request.cwd);
    EXPECT_NE(log.text().find("info opened claude session " + request.id + " in " + folder + "\n"), std::string::npos)
        << log.text();
    const auto started = sink.all<protocol::outbound::TaskStarted>();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].repoDir, "~/work/app");
    EXPECT_EQ(started[0].base, "main");
    // The agent may print before the registry attaches to its pane: the pane, not the stream, shows it all.
    EXPECT_TRUE(wait_pane(*wire::Uuid::parse(request.id), "agent/fix"));
    EXPECT_TRUE(runner_test::eventually("the session waiting on the trust question", [&] {
        for (const auto& seen : sink.all<wire::message::SessionActivity>())
            if (seen.activity.message == std::string(trust::kAsking)) return true;
        return false;
    }, std::chrono::seconds(60)));
}

TEST_F(TaskSession, RefusedBase) {
    stand_in("claude", runner_test::kStayUntilEnded);
    open(task_open("a..b"));
    const auto errors = sink.all<protocol::outbound::SessionError>();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message, "`a..b` isn't a branch.");
    EXPECT_TRUE(sink.all<wire::message::SessionOpened>().empty());
    EXPECT_TRUE(sink.all<protocol::outbound::TaskStarted>().empty());
    EXPECT_FALSE(fs::exists(root / "calls.log")) << "no agent ran";
}

}  // namespace
