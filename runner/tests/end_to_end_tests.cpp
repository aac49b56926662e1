// A running `tarvo-runner run` against the fake factory: folder, file and folder-picker requests sent
// over the runner socket, each answered by its reqId, on a real git repository in a private home folder.
#include "Support.h"
#include "testing/FakeFactory.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <algorithm>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
namespace json = boost::json;
using runner_test::write_file;

void git(const fs::path& dir, const std::string& args) {
    const std::string command =
        "git -C '" + dir.string() + "' -c user.name=t -c user.email=t@e " + args + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// The runner program as its service would start it, ended by this test when it is done.
class RunningRunner {
public:
    explicit RunningRunner(const std::string& url) {
        std::vector<std::string> args = {TARVO_RUNNER_BINARY, "run",         "--url",     url,
                                          "--token",           "runner-token", "--runner-id", "runner-1"};
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (::posix_spawn(&m_pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) m_pid = -1;
    }
    ~RunningRunner() {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGKILL);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }
    bool started() const { return m_pid > 0; }

private:
    pid_t m_pid = -1;
};

class EndToEnd : public runner_test::TempHome {
protected:
    tarvo::fake::FakeFactory factory;
    std::optional<RunningRunner> runner;
    std::optional<tarvo::fake::FakeSocket> socket;
    int next = 0;

    void SetUp() override {
        TempHome::SetUp();
        const auto repo = home / "proj";
        fs::create_directories(repo);
        git(repo, "init -q -b main");
        write_file(repo / "a.txt", "one\n");
        git(repo, "add -A");
        git(repo, "commit -q -m first");
        write_file(repo / "a.txt", "one\ntwo\n");
        write_file(repo / "new.txt", "fresh\n");
        write_file(home / ".ssh/id_ed25519", "secret");

        factory.addRunner("runner-1", "runner-token");
        runner.emplace(factory.baseUrl());
        ASSERT_TRUE(runner->started());
        auto connected = factory.waitForConnection(tarvo::fake::Endpoint::Runner, std::chrono::seconds(20));
        ASSERT_TRUE(connected) << connected.error();
        socket = *connected;
        auto hello = socket->waitFor(tarvo::fake::jsonType("hello"));
        ASSERT_TRUE(hello) << hello.error();
    }

    void TearDown() override {
        runner.reset();
        TempHome::TearDown();
    }

    // Sends one request with a fresh reqId and returns the answer that carries it.
    json::object ask(const std::string& type, json::object fields) {
        const std::string id = "req-" + std::to_string(++next);
        fields["type"] = type;
        fields["reqId"] = id;
        EXPECT_TRUE(socket->sendText(json::serialize(fields)));
        auto answer = socket->waitFor([id](const tarvo::fake::Frame& frame) {
            if (!frame.isText()) return false;
            boost::system::error_code ec;
            auto value = json::parse(frame.data, ec);
            if (ec || !value.is_object()) return false;
            const auto* req = value.as_object().if_contains("reqId");
            return req && req->is_string() && req->as_string() == id;
        });
        if (!answer) {
            ADD_FAILURE() << type << ": " << answer.error();
            return {};
        }
        return json::parse(answer->data).as_object();
    }
};

std::vector<std::string> strings(const json::value& list) {
    std::vector<std::string> out;
    for (const auto& item : list.as_array()) out.emplace_back(item.as_string());
    return out;
}

TEST_F(EndToEnd, FolderFileAndPickerRequestsAreAnswered) {
    auto status = ask("folder.status", {{"path", "~/proj"}});
    EXPECT_EQ(status["type"], "folder.result");
    EXPECT_EQ(status["kind"], "status");
    EXPECT_EQ(status["branch"], "main");
    const auto& changes = status["files"].as_array();
    ASSERT_EQ(changes.size(), 2u) << json::serialize(status);
    EXPECT_EQ(changes[0].at("path"), "a.txt");
    EXPECT_EQ(changes[0].at("status"), "modified");
    EXPECT_EQ(changes[0].at("additions"), 1);
    EXPECT_EQ(changes[1].at("path"), "new.txt");
    EXPECT_EQ(changes[1].at("status"), "untracked");

    auto files = ask("folder.files", {{"path", "~/proj"}});
    EXPECT_EQ(files["repo"], true);
    auto paths = strings(files["paths"]);
    std::ranges::sort(paths);
    EXPECT_EQ(paths, (std::vector<std::string>{"a.txt", "new.txt"}));

    auto diff = ask("folder.diff", {{"path", "~/proj"}, {"file", "a.txt"}});
    EXPECT_NE(std::string(diff["diff"].as_string()).find("+two"), std::string::npos) << json::serialize(diff);

    auto read = ask("folder.read", {{"path", "~/proj"}, {"file", "a.txt"}});
    EXPECT_EQ(read["contents"], "one\ntwo\n");
    EXPECT_EQ(read["size"], 8);

    auto climbing = ask("folder.read", {{"path", "~/proj"}, {"file", "../.ssh/id_ed25519"}});
    EXPECT_EQ(climbing["error"], "File paths can't contain `..`.");

    auto stat = ask("file.stat", {{"path", "~/proj/new.txt"}});
    EXPECT_EQ(stat["type"], "file.info");
    EXPECT_EQ(stat["exists"], true);
    EXPECT_EQ(stat["size"], 6);

    auto chunk = ask("file.read", {{"path", "~/proj/new.txt"}, {"offset", 2}, {"length", 3}});
    EXPECT_EQ(chunk["type"], "file.chunk");
    EXPECT_EQ(chunk["offset"], 2);
    EXPECT_EQ(chunk["data"], "ZXNo");  // "esh" in base64

    auto listing = ask("fs.list", {{"path", "~"}});
    EXPECT_EQ(listing["type"], "fs.listing");
    EXPECT_EQ(listing["path"], "~");
    EXPECT_NE(json::serialize(listing["entries"]).find(R"({"name":"proj","isRepo":true})"), std::string::npos)
        << json::serialize(listing);

    auto made = ask("fs.mkdir", {{"path", "~/made"}});
    EXPECT_EQ(made["created"], "~/made");
    EXPECT_TRUE(fs::is_directory(home / "made"));

    auto secrets = ask("fs.list", {{"path", "~/.ssh"}});
    EXPECT_TRUE(secrets.contains("error")) << json::serialize(secrets);
    EXPECT_EQ(secrets["entries"].as_array().size(), 0u);
}

}  // namespace
