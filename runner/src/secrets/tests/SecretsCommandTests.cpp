// `tarvo-runner secrets list|pull` against a stand-in runner on the hook socket, in real git checkouts.
#include "secrets/Command.h"

#include "Support.h"

#include <atomic>
#include <boost/json.hpp>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>

namespace {

namespace fs = std::filesystem;
using runner_test::read_file;
using runner_test::write_file;

// Answers each connection on the hook socket with one line, and keeps the questions.
class StandInRunner {
public:
    StandInRunner(const fs::path& path, std::string answer) : m_path(path), m_answer(std::move(answer)) {
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.string().copy(address.sun_path, sizeof address.sun_path - 1);
        fs::create_directories(path.parent_path());
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(m_fd, 4) != 0)
            throw std::runtime_error("binding the stand-in hook socket");
        m_thread = std::thread([this] { serve(); });
    }
    ~StandInRunner() {
        ::shutdown(m_fd, SHUT_RDWR);
        m_thread.join();
        ::close(m_fd);
        fs::remove(m_path);
    }
    std::vector<std::string> questions() {
        std::lock_guard lock(m_mutex);
        return m_questions;
    }

private:
    void serve() {
        while (true) {
            const int client = ::accept(m_fd, nullptr, nullptr);
            if (client < 0) return;
            std::string line;
            char c;
            while (::recv(client, &c, 1, 0) == 1 && c != '\n') line += c;
            {
                std::lock_guard lock(m_mutex);
                m_questions.push_back(line);
            }
            ::send(client, m_answer.data(), m_answer.size(), MSG_NOSIGNAL);
            ::close(client);
        }
    }

    fs::path m_path;
    std::string m_answer;
    int m_fd = -1;
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<std::string> m_questions;
};

// Test names stay short: the hook socket lies in the test's home folder, whose path names the test, and a
// socket path has room for 107 bytes.
class SecretsCommand : public runner_test::TempHome {
public:
    void SetUp() override {
        TempHome::SetUp();
        previous = fs::current_path();
        checkout = root / "work" / "web";
        fs::create_directories(checkout);
        git({"init", "-q"});
        git({"remote", "add", "origin", "git@github.com:acme/web.git"});
        fs::current_path(checkout);
    }
    void TearDown() override {
        fs::current_path(previous);
        TempHome::TearDown();
    }
    void git(const std::vector<std::string>& args) {
        auto done = secrets::git(checkout, args);
        ASSERT_TRUE(done) << done.error().chain();
    }
    fs::path socket() const { return home / ".config/tarvo/runner-tarvo.sock"; }

    errors::Status command(secrets::CliRequest request) {
        out.str("");
        return secrets::cli(request, out);
    }

    fs::path previous, checkout;
    std::ostringstream out;
    std::unique_ptr<StandInRunner> runner;
};

const std::string kValues =
    R"({"values":{"API_KEY":"s3cret-token","QUOTED":"a\"b$c\\d\ne\rf'g`h\ti","EMPTY":""}})" "\n";

TEST_F(SecretsCommand, ListShowsOriginsNames) {
    StandInRunner runner(socket(), kValues);
    auto listed = command({.list = true});
    ASSERT_TRUE(listed) << listed.error().chain();
    EXPECT_EQ(out.str(), "API_KEY\nEMPTY\nQUOTED\n");
    EXPECT_EQ(runner.questions(), std::vector<std::string>{R"({"secrets":{"repo":"acme/web"}})"});
}

TEST_F(SecretsCommand, PullWritesAPrivateFile) {
    write_file(checkout / ".gitignore", ".env.local\n");
    StandInRunner runner(socket(), kValues);
    fs::create_directories(checkout / "src");
    fs::current_path(checkout / "src");
    auto pulled = command({.list = false});
    ASSERT_TRUE(pulled) << pulled.error().chain();
    const fs::path file = fs::canonical(checkout) / ".env.local";
    EXPECT_EQ(out.str(), "Wrote 3 secrets from acme/web to " + file.string() + " (mode 0600).\n");
    EXPECT_EQ(read_file(file),
              "# From the factory's secrets (tarvo-runner secrets pull). Don't commit this file.\n"
              "API_KEY=\"s3cret-token\"\n"
              "EMPTY=\"\"\n"
              "QUOTED=\"a\\\"b\\$c\\\\d\\ne\\rf'g`h\ti\"\n");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms(0600));

    // A second pull replaces the file whole.
    write_file(file, "MINE=1\n");
    ASSERT_TRUE(command({.list = false}));
    EXPECT_EQ(read_file(file).find("MINE"), std::string::npos);
}

TEST_F(SecretsCommand, LinkIsReplacedNotFollowed) {
    write_file(checkout / ".gitignore", ".env.local\n");
    const fs::path elsewhere = root / "elsewhere.txt";
    write_file(elsewhere, "untouched\n");
    fs::create_symlink(elsewhere, checkout / ".env.local");
    StandInRunner runner(socket(), kValues);
    ASSERT_TRUE(command({.list = false}));
    EXPECT_EQ(read_file(elsewhere), "untouched\n");
    EXPECT_FALSE(fs::is_symlink(checkout / ".env.local"));
}

TEST_F(SecretsCommand, UnusableNamesAreLeftOut) {
    write_file(checkout / ".gitignore", ".env.local\n");
    StandInRunner runner(socket(), R"({"values":{"GOOD":"v1","X\nEVIL=1":"v2","1ST":"v3","_ok":"v4"}})" "\n");
    ASSERT_TRUE(command({.list = false}));
    const std::string text = read_file(checkout / ".env.local");
    EXPECT_EQ(text.find("EVIL"), std::string::npos);
    EXPECT_EQ(text.find("1ST"), std::string::npos);
    EXPECT_NE(text.find("GOOD=\"v1\"\n_ok=\"v4\"\n"), std::string::npos) << text;
    EXPECT_NE(out.str().find("Wrote 2 secrets"), std::string::npos);
    EXPECT_NE(out.str().find("Left out 2 secrets whose name can't be an environment variable's name."), std::string::npos);
}

TEST_F(SecretsCommand, Counts) {
    write_file(checkout / ".gitignore", ".env.local\n");
    {
        StandInRunner runner(socket(), R"({"values":{"ONE":"v"}})" "\n");
        ASSERT_TRUE(command({.list = false}));
        EXPECT_NE(out.str().find("Wrote 1 secret from acme/web"), std::string::npos) << out.str();
    }
    StandInRunner runner(socket(), R"({"values":{}})" "\n");
    ASSERT_TRUE(command({.list = true}));
    EXPECT_EQ(out.str(), "acme/web has no secrets.\n");
    ASSERT_TRUE(command({.list = false}));
    EXPECT_NE(out.str().find("Wrote 0 secrets"), std::string::npos);
}

TEST_F(SecretsCommand, RepoArgumentWins) {
    StandInRunner runner(socket(), kValues);
    ASSERT_TRUE(command({.list = true, .repo = "other/repo"}));
    EXPECT_EQ(runner.questions(), std::vector<std::string>{R"({"secrets":{"repo":"other/repo"}})"});
}

TEST_F(SecretsCommand, Refusals) {
    struct Row {
        const char* name;
        std::function<void(SecretsCommand&)> arrange;
        secrets::CliRequest request;
        std::string message;
    };
    const fs::path outside = root / "outside";
    fs::create_directories(outside);
    const std::vector<Row> rows = {
        {"no runner", [](SecretsCommand&) {}, {.list = true},
         "The runner isn't running here (no " + socket().string() +
             "). Start it with `tarvo-runner run` or `tarvo-runner install`."},
        {"another tmux socket", [](SecretsCommand&) {}, {.list = true, .tmux_socket = "other"},
         "The runner isn't running here (no " + (home / ".config/tarvo/runner-other.sock").string() +
             "). Start it with `tarvo-runner run` or `tarvo-runner install`."},
        {"outside a checkout", [&](SecretsCommand&) { fs::current_path(outside); }, {.list = true},
         fs::canonical(outside).string() + " isn't in a git checkout; name the repo (owner/name)."},
        {"no origin", [](SecretsCommand& t) { t.git({"remote", "remove", "origin"}); }, {.list = true},
         "This checkout has no origin; name the repo (owner/name)."},
        {"origin elsewhere", [](SecretsCommand& t) { t.git({"remote", "set-url", "origin", "https://gitlab.com/a/b"}); },
         {.list = true}, "origin isn't on GitHub; name the repo (owner/name)."},
        {"not ignored",
         [](SecretsCommand& t) { t.runner = std::make_unique<StandInRunner>(t.socket(), kValues); }, {.list = false},
         (fs::canonical(checkout) / ".env.local").string() +
             " isn't gitignored, so the secrets could be committed. Add it to .gitignore (or pass --force)."},
        {"outside any checkout",
         [](SecretsCommand& t) { t.runner = std::make_unique<StandInRunner>(t.socket(), kValues); },
         {.list = false, .out = outside / "x.env"},
         (outside / "x.env").string() +
             " isn't in a git checkout, so git can't say it's ignored (pass --force to write it anyway)."},
        {"missing folder",
         [](SecretsCommand& t) { t.runner = std::make_unique<StandInRunner>(t.socket(), kValues); },
         {.list = false, .out = outside / "no" / "x.env"}, (outside / "no").string() + " isn't a folder."},
        {"runner says why",
         [](SecretsCommand& t) {
             t.runner = std::make_unique<StandInRunner>(t.socket(), R"({"error":"The factory didn't answer in time."})" "\n");
         },
         {.list = true}, "The factory didn't answer in time."},
        {"runner closes without a word",
         [](SecretsCommand& t) { t.runner = std::make_unique<StandInRunner>(t.socket(), ""); }, {.list = true},
         "The runner didn't answer (is it older than this command?)."},
    };
    for (const auto& row : rows) {
        fs::current_path(checkout);
        row.arrange(*this);
        auto done = command(row.request);
        runner.reset();
        (void)secrets::git(checkout, {"remote", "remove", "origin"});
        (void)secrets::git(checkout, {"remote", "add", "origin", "git@github.com:acme/web.git"});
        ASSERT_FALSE(done) << row.name;
        EXPECT_EQ(done.error().chain(), row.message) << row.name;
        EXPECT_FALSE(fs::exists(checkout / ".env.local")) << row.name;
        EXPECT_FALSE(fs::exists(outside / "x.env")) << row.name;
    }
}

TEST_F(SecretsCommand, ForceWritesOutsideACheckout) {
    StandInRunner runner(socket(), kValues);
    const fs::path file = root / "outside" / "x.env";
    fs::create_directories(file.parent_path());
    ASSERT_TRUE(command({.list = false, .out = file, .force = true}));
    EXPECT_NE(read_file(file).find("API_KEY=\"s3cret-token\""), std::string::npos);
}

}  // namespace
