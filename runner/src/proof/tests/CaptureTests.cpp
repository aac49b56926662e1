// Screenshots as proof: the dev server started on the given ports and stopped with everything it started,
// each route photographed at each width by a stand-in npx on PATH, pictures checked and uploaded to the
// fake factory, and every problem (no ports, a dev server that dies or stays silent, no Playwright, no
// browser, a failed picture, no control plane) reported as an entry instead of failing the proof.
#include "Eventually.h"
#include "Support.h"
#include "proof/Capture.h"
#include "testing/FakeFactory.h"

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/json/serialize.hpp>
#include <fmt/format.h>
#include <mutex>
#include <signal.h>

namespace {

namespace fs = std::filesystem;
using runner_test::read_file;
using runner_test::run_async;
using runner_test::write_file;

// Whether the process runs (a zombie no longer does).
bool alive(const std::string& pid_text) {
    const std::string stat = read_file(fs::path("/proc") / std::string(pid_text.substr(0, pid_text.find('\n'))) / "stat");
    const auto closing = stat.rfind(')');
    return closing != std::string::npos && closing + 2 < stat.size() && stat[closing + 2] != 'Z';
}

TEST(CaptureNames, SlugsAndCommandLines) {
    const struct {
        std::string route;
        std::string want;
    } slugs[] = {
        {"/", "home"},
        {"#/", "home"},
        {"/Settings", "settings"},
        {"/settings/profile?tab=2", "settings-profile-tab-2"},
        {"/caf\xc3\xa9/menu", "caf-menu"},
        {"/" + std::string(70, 'a'), std::string(60, 'a')},
        {"/" + std::string(59, 'a') + "/b", std::string(59, 'a') + "-"},
    };
    for (const auto& s : slugs) EXPECT_EQ(proof::slug(s.route), s.want) << s.route;

    EXPECT_EQ(proof::playwright("http://localhost:5/#/it's", 390, 844, "/p/a b.png"),
              "npx --no playwright@1.63.0 screenshot --browser=chromium --full-page --wait-for-timeout=1000 "
              "--viewport-size=390,844 'http://localhost:5/#/it'\\''s' '/p/a b.png'");
    EXPECT_EQ(proof::install_command(), "npx playwright@1.63.0 install chromium");
}

class Capture : public runner_test::TempHome {
protected:
    tarvo::fake::FakeFactory factory;
    fs::path repo;
    std::mutex mutex;
    std::vector<std::string> progress;
    std::atomic<int> uploads{0};
    proof::CaptureInputs inputs;

    void SetUp() override {
        TempHome::SetUp();
        repo = root / "repo";
        fs::create_directories(repo);
        git("init -q -b agent/x");
        factory.route("PUT", "/runner/proof/T-1", [this](const tarvo::fake::HttpRequest&) {
            return tarvo::fake::Reply::json(200, fmt::format(R"({{"key":"k-{}"}})", ++uploads));
        });
        inputs.worktree = repo;
        inputs.task_id = "T-1";
        inputs.dev = "echo dev up; sleep 600 & echo $! > " + (root / "background.pid").string() + "; exec sleep 600";
        inputs.login_path = bin.string() + ":/usr/bin:/bin";
        inputs.home = home;
        inputs.free_ports = [this]() -> errors::Result<std::pair<std::uint16_t, std::uint16_t>> {
            return std::pair<std::uint16_t, std::uint16_t>{factory.port(), 1};
        };
        inputs.progress = [this](protocol::Outbound message) {
            const std::lock_guard lock(mutex);
            progress.push_back(message.to_text());
        };
        inputs.origin = proof::Origin{factory.baseUrl(), "runner-1", "runner-token"};
    }

    void git(const std::string& args) {
        ASSERT_EQ(std::system(("git -C " + repo.string() + " " + args + " >/dev/null 2>&1").c_str()), 0) << args;
    }

    // A stand-in npx that runs `body` after noting its arguments; "$last" is the picture's path.
    void npx(const std::string& body) { stand_in("npx", "for last; do :; done\n" + body); }
    void npx_draws() { npx(R"(printf '\211PNG\r\n\032\npicture' > "$last")"); }

    fs::path screens() const { return home / ".cache/tarvo-proof/agent/x/runner"; }
    std::string app() const { return fmt::format("http://localhost:{}", factory.port()); }

    std::vector<proof::ScreenProof> capture(std::vector<std::string> routes,
                                            std::vector<std::uint32_t> widths = {1280, 390}) {
        return run_async(proof::capture_chosen(inputs, std::move(routes), std::move(widths)));
    }
};

TEST_F(Capture, EachRouteAtEachWidthIsPhotographedAndUploaded) {
    npx_draws();
    write_file(screens() / "stale.png", "from the last capture");
    const auto entries = capture({"/", "#/settings"});

    ASSERT_EQ(entries.size(), 4u);
    const std::string labels[] = {"/ at 1280px", "/ at 390px", "#/settings at 1280px", "#/settings at 390px"};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].kind, "screen") << i << ": " << entries[i].summary << " " << entries[i].text.value_or("");
        EXPECT_EQ(entries[i].summary, labels[i]);
        EXPECT_FALSE(entries[i].text);
        EXPECT_TRUE(entries[i].file && entries[i].file->starts_with("k-")) << i;
    }
    EXPECT_EQ(uploads.load(), 4);

    const std::lock_guard lock(mutex);
    ASSERT_EQ(progress.size(), 5u);
    EXPECT_EQ(progress[0], R"({"type":"task.check","taskId":"T-1","command":)" +
                               boost::json::serialize(boost::json::value(*inputs.dev)) + R"(,"n":1,"of":1})");
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(progress[i + 1], fmt::format(R"({{"type":"task.check","taskId":"T-1","command":"screenshot {}","n":{},"of":4}})",
                                               labels[i], i + 1));

    const std::string shots = screens().string();
    const std::string prefix = "npx --no playwright@1.63.0 screenshot --browser=chromium --full-page --wait-for-timeout=1000 ";
    EXPECT_EQ(calls(), prefix + "--viewport-size=1280,800 " + app() + "/ " + shots + "/home-1280.png\n" +
                           prefix + "--viewport-size=390,844 " + app() + "/ " + shots + "/home-390.png\n" +
                           prefix + "--viewport-size=1280,800 " + app() + "/#/settings " + shots + "/settings-1280.png\n" +
                           prefix + "--viewport-size=390,844 " + app() + "/#/settings " + shots + "/settings-390.png\n");
    EXPECT_FALSE(fs::exists(screens() / "stale.png"));
    EXPECT_EQ(read_file(screens() / "dev.log"), "dev up\n");
    // The group is killed as the capture ends; a loaded machine runs its last process's death a moment later.
    EXPECT_TRUE(runner_test::eventually("the dev server's group to be stopped with it",
                                        [&] { return !alive(read_file(root / "background.pid")); }));
}

TEST_F(Capture, SlugsThatMeetGetAHyphen) {
    npx_draws();
    const auto entries = capture({"/Settings", "/settings"}, {800});
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_TRUE(fs::exists(screens() / "settings-800.png"));
    EXPECT_TRUE(fs::exists(screens() / "settings--800.png"));
}

TEST_F(Capture, ProblemsBecomeEntries) {
    const std::string ready_dev = *inputs.dev;
    const std::string dev_failing = "echo broken config >&2; exit 1";
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor probe(io, {boost::asio::ip::address_v4::loopback(), 0});
    const std::uint16_t silent_port = probe.local_endpoint().port();
    probe.close();

    const struct {
        const char* name;
        std::string npx;
        std::string dev;
        bool origin;
        std::optional<std::string> ports_error;
        std::optional<std::uint16_t> port;
        std::chrono::seconds ready;
        std::vector<std::pair<std::string, std::string>> want;  // summary, a piece of the text
    } cases[] = {
        {"no_free_ports", "", ready_dev, true, "every port is taken", std::nullopt, std::chrono::seconds(60),
         {{"Screens not captured: no free ports", "Couldn't find two free ports for `" + ready_dev + "`: every port is taken"}}},
        {"dev_exits", "", dev_failing, true, std::nullopt, silent_port, std::chrono::seconds(60),
         {{"Screens not captured: `" + dev_failing + "` exited (code 1) before " +
               fmt::format("http://localhost:{}", silent_port) + "/ answered",
           "broken config"}}},
        {"dev_silent", "", ready_dev, true, std::nullopt, silent_port, std::chrono::seconds(1),
         {{"Screens not captured: `" + ready_dev + "` didn't answer on " + fmt::format("http://localhost:{}", silent_port) +
               "/ in 1 seconds", "dev up"}}},
        {"no_playwright", R"(echo 'npm ERR! npx canceled due to missing packages and no YES option: ["playwright@1.63.0"]'; exit 1)",
         ready_dev, true, std::nullopt, std::nullopt, std::chrono::seconds(60),
         {{"Screens not captured: Playwright isn't installed on this machine", "npx playwright@1.63.0 install chromium"}}},
        {"no_browser", "echo \"browserType.launch: Executable doesn't exist at /x/chrome\"; exit 1", ready_dev, true,
         std::nullopt, std::nullopt, std::chrono::seconds(60),
         {{"Screens not captured: Playwright has no browser on this machine", "Executable doesn't exist at /x/chrome"}}},
        {"picture_fails", "echo page crashed; exit 2", ready_dev, true, std::nullopt, std::nullopt, std::chrono::seconds(60),
         {{"Couldn't capture / at 1280px", "page crashed"}, {"Couldn't capture / at 390px", "page crashed"}}},
        {"no_picture_written", "exit 0", ready_dev, true, std::nullopt, std::nullopt, std::chrono::seconds(60),
         {{"Couldn't upload / at 1280px", "There's no file at"}, {"Couldn't upload / at 390px", "There's no file at"}}},
        {"no_control_plane", R"(printf '\211PNG\r\n\032\nx' > "$last")", ready_dev, false, std::nullopt, std::nullopt, std::chrono::seconds(60),
         {{"Couldn't upload / at 1280px", "The runner doesn't know its control plane, so it can't upload files."},
          {"Couldn't upload / at 390px", "The runner doesn't know its control plane, so it can't upload files."}}},
    };
    for (const auto& c : cases) {
        npx(c.npx.empty() ? "exit 0" : c.npx);
        fs::remove(root / "calls.log");
        inputs.dev = c.dev;
        inputs.ready_limit = c.ready;
        if (!c.origin) inputs.origin.reset();
        else inputs.origin = proof::Origin{factory.baseUrl(), "runner-1", "runner-token"};
        inputs.free_ports = [&c, this]() -> errors::Result<std::pair<std::uint16_t, std::uint16_t>> {
            if (c.ports_error) return errors::Error(*c.ports_error);
            return std::pair<std::uint16_t, std::uint16_t>{c.port.value_or(factory.port()), 1};
        };
        const auto entries = capture({"/"});
        ASSERT_EQ(entries.size(), c.want.size()) << c.name;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].kind, "command") << c.name;
            EXPECT_EQ(entries[i].summary, c.want[i].first) << c.name;
            EXPECT_NE(entries[i].text.value_or("").find(c.want[i].second), std::string::npos)
                << c.name << ": " << entries[i].text.value_or("");
            EXPECT_FALSE(entries[i].file) << c.name;
        }
        EXPECT_EQ(calls().find("install"), std::string::npos) << c.name << ": the runner installs nothing";
        EXPECT_EQ(calls().find("--yes"), std::string::npos) << c.name;
    }
}

TEST_F(Capture, NoRouteStartsNothing) {
    npx_draws();
    EXPECT_TRUE(capture({}).empty());
    EXPECT_TRUE(progress.empty());
    EXPECT_FALSE(fs::exists(screens()));
}

TEST_F(Capture, OnlyRoutesTheDiffTouchesAndOnlyWhenScreensAreWanted) {
    npx_draws();
    write_file(repo / "lib/kept.ts", "1");
    git("add -A");
    git("-c user.name=t -c user.email=t@t commit -q -m base");
    git("update-ref refs/remotes/origin/main HEAD");
    write_file(repo / "src/app.ts", "2");
    inputs.base_ref = "origin/main";
    inputs.screens = "/ src/**\n/lib lib/**\n#/help\nwidths: 800";
    const auto run = [this] { return run_async(proof::capture_screens(inputs)); };

    const struct {
        const char* name;
        std::optional<std::vector<std::string>> kinds;
        std::optional<std::string> dev;
    } unwanted[] = {
        {"no_screen_kind", std::vector<std::string>{"test"}, *inputs.dev},
        {"no_kinds", std::nullopt, *inputs.dev},
        {"blank_dev", std::vector<std::string>{"screen"}, std::string(" \n")},
    };
    const std::string dev = *inputs.dev;
    for (const auto& u : unwanted) {
        inputs.proof_kinds = u.kinds;
        inputs.dev = u.dev;
        EXPECT_TRUE(run().empty()) << u.name;
    }
    EXPECT_TRUE(progress.empty());
    EXPECT_EQ(calls(), "");

    inputs.proof_kinds = std::vector<std::string>{"screen"};
    inputs.dev = dev;
    const auto entries = run();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].summary, "/ at 800px");
    EXPECT_EQ(entries[1].summary, "#/help at 800px");
    EXPECT_TRUE(fs::exists(screens() / "home-800.png"));
    EXPECT_TRUE(fs::exists(screens() / "help-800.png"));
}

TEST_F(Capture, ChangedFilesSinceTheBase) {
    write_file(repo / ".gitignore", "ignored.log\n");
    write_file(repo / "src/kept.ts", "1");
    git("add -A");
    git("-c user.name=t -c user.email=t@t commit -q -m base");
    git("update-ref refs/remotes/origin/main HEAD");
    write_file(repo / "src/app.ts", "2");
    git("add -A");
    git("-c user.name=t -c user.email=t@t commit -q -m work");
    write_file(repo / "src/kept.ts", "changed, not committed");
    write_file(repo / "new.css", "untracked");
    write_file(repo / "ignored.log", "ignored");

    EXPECT_EQ(proof::changed_files(repo, "origin/main"), (std::vector<std::string>{"new.css", "src/app.ts", "src/kept.ts"}));
    EXPECT_TRUE(proof::changed_files(repo, "origin/missing").empty());
    EXPECT_TRUE(proof::changed_files(repo, "--output=/tmp/x").empty());
}

}  // namespace
