#pragma once
// Real repositories for the task tests: a bare repository standing in for origin, the main checkout cloned
// from it under a private HOME, and task worktrees beside it on "agent/" branches; and the runner's own
// handlers reached through the fake factory over a loopback socket.
#include "BlockingPool.h"
#include "ConnectionHarness.h"
#include "Eventually.h"
#include "TaskGit.h"
#include "NoTmux.h"
#include "Support.h"

#include "dispatch/Handle.h"
#include "remotes/Github.h"

#include <boost/json.hpp>
#include <cstdio>
#include <string>

namespace task_test {

namespace fs = std::filesystem;
namespace json = boost::json;

class TaskRepos : public runner_test::TempHome {
protected:
    fs::path remote, repo;

    void SetUp() override {
        TempHome::SetUp();
        runner_test::write_file(home / ".gitconfig",
                                "[user]\n\tname = Tester\n\temail = tester@example.com\n[init]\n\tdefaultBranch = main\n");
        remote = root / "remote.git";
        repo = home / "proj";
        git(root, "init -q --bare '" + remote.string() + "'");
        git(root, "clone -q 'file://" + remote.string() + "' '" + repo.string() + "'");
        commit(repo, "README.md", "hello\n", "first");
        git(repo, "push -q origin HEAD:refs/heads/main");
    }

    // Writes a file and commits it; gives the new commit.
    std::string commit(const fs::path& dir, const std::string& file, const std::string& contents,
                       const std::string& subject, const std::string& body = {}) {
        runner_test::write_file(dir / file, contents);
        git(dir, "add -A");
        std::string args = "commit -q -m '" + subject + "'";
        if (!body.empty()) args += " -m '" + body + "'";
        git(dir, args);
        return git_out(dir, "rev-parse HEAD");
    }

    // A worktree of the main checkout on agent/<name>, started from origin/main.
    fs::path worktree(const std::string& name) {
        const auto dir = home / ".worktrees/proj" / name;
        git(repo, "worktree add -q -b 'agent/" + name + "' '" + dir.string() + "' origin/main");
        return dir;
    }

    // origin moved to GitHub as acme/proj, which git reaches as the bare remote. Like GitHub for a private
    // repository, it lets a listing, a fetch or a push through only with the factory's `token` in the request's
    // Authorization header; the git on PATH stands in for that check and writes each call down.
    void github_origin(const std::string& token) {
        git(repo, "remote set-url origin " + std::string(GITHUB_ORIGIN));
        git(repo, "config url.file://" + remote.string() + ".insteadOf " + std::string(GITHUB_ORIGIN));
        const std::string header = "Authorization: Basic " + tasks::basic_credentials(token);
        stand_in("git", "for word in \"$@\"; do case \"$word\" in fetch|ls-remote|push)\n"
                        "  [ \"$(/usr/bin/git -C / config --get-urlmatch http.extraHeader " + std::string(GITHUB_ORIGIN) +
                            ")\" = '" + header + "' ] || { echo \"fatal: Authentication failed for '" +
                            std::string(GITHUB_ORIGIN) + "/'\" >&2; exit 128; };;\n"
                        "esac; done\nexec /usr/bin/git \"$@\"");
    }

    static constexpr std::string_view GITHUB_ORIGIN = "https://github.com/acme/proj.git";

    // The bare remote's commit for a branch; empty when it has none.
    std::string on_remote(const std::string& branch) {
        return git_out(remote, "rev-parse --verify -q 'refs/heads/" + branch + "'");
    }
};

// The runner's handlers behind a real connection to the fake factory: a frame the factory sends is
// dispatched as the daemon does, and the answers travel back over the socket.
class ThroughFactory {
public:
    ThroughFactory() {
        factory.addRunner("runner-1", "runner-token");
        // The handlers send through the connection's own outbox, which the harness owns.
        std::shared_ptr<connection::Sender> outbox(std::shared_ptr<void>(), &harness.outbox);
        shared.emplace(dispatch::Shared{harness.io.get_executor(), outbox,
                                        runner_test::without_tmux(harness.io.get_executor(), outbox)});
        harness.wiring.handle = [this](std::string text) { dispatch::handle(*shared, text); };
        harness.start_connect(harness.settings_for(factory));
        auto connected = factory.waitForConnection(tarvo::fake::Endpoint::Runner, std::chrono::seconds(20));
        if (!connected) throw std::runtime_error(connected.error());
        socket.emplace(*connected);
        auto hello = socket->waitFor(tarvo::fake::jsonType("hello"));
        if (!hello) throw std::runtime_error(hello.error());
    }

    ~ThroughFactory() {
        // A handler may still be unwinding after its answer went out; the loop stops once none runs.
        EXPECT_TRUE(runner_test::eventually("the handlers to end", [this] { return shared->tasks->running() == 0; }));
        runner_test::drain_blocking_pool();
        harness.io.stop();
        if (harness.thread.joinable()) harness.thread.join();
        shared.reset();
    }

    ThroughFactory(const ThroughFactory&) = delete;
    ThroughFactory& operator=(const ThroughFactory&) = delete;

    // Sends the request and waits for the answer of `type` about the same task.
    json::object ask(const json::object& request, const std::string& type) {
        EXPECT_TRUE(socket->sendText(json::serialize(request)));
        return answer(type, std::string(request.at("taskId").as_string()));
    }

    json::object answer(const std::string& type, const std::string& task) {
        auto frame = socket->waitFor(
            [&](const tarvo::fake::Frame& f) {
                if (runner_test::type_of(f) != type) return false;
                const auto value = json::parse(f.data);
                return value.as_object().at("taskId") == task.c_str();
            },
            std::chrono::seconds(120));
        if (!frame) {
            ADD_FAILURE() << "no " << type << " for " << task << ": " << frame.error();
            return {};
        }
        return json::parse(frame->data).as_object();
    }

    tarvo::fake::FakeFactory factory;
    runner_test::ConnectionHarness harness{runner_test::patient_timing()};
    std::optional<dispatch::Shared> shared;
    std::optional<tarvo::fake::FakeSocket> socket;
};

}  // namespace task_test
