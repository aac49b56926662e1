// The self-updater: its refusals, each outcome of an attempt, the statuses it sends and the restart.
#include "update/AutoUpdate.h"

#include "Feed.h"
#include "LogCapture.h"
#include "Messages.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/describe/enum_from_string.hpp>
#include <gtest/gtest.h>
#include <mutex>

namespace {

using namespace update_test;
using protocol::UpdateState;

struct Status {
    UpdateState state;
    std::optional<std::string> version;
    std::optional<std::string> message;
    bool operator==(const Status&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Status& s) {
    return out << static_cast<int>(s.state) << " " << s.version.value_or("null") << " " << s.message.value_or("null");
}

class Updater : public Feed {
public:
    autoupdate::Setup setup() {
        autoupdate::Setup made;
        made.releases.emplace<0>(base());
        made.executable = old_executable();
        made.key = key.public_text();
        made.running = *update::SemVer::parse("0.114.0");
        made.target = kTarget;
        made.before_exit = std::chrono::milliseconds(0);
        return made;
    }

    // Runs the given runs of one updater side by side, to their end, on one thread.
    void run_all(autoupdate::Setup made, std::vector<std::pair<std::optional<std::string>, bool>> runs) {
        boost::asio::io_context io;
        runtime::TaskGroup tasks(io.get_executor());
        autoupdate::Daemon daemon{
            [this](protocol::Outbound message) {
                const auto* status = runner_test::message_as<protocol::outbound::UpdateStatus>(message);
                ASSERT_NE(status, nullptr);
                UpdateState state{};
                ASSERT_TRUE(boost::describe::enum_from_string(status->state.c_str(), state)) << status->state;
                statuses.push_back({state, status->version, status->message});
            },
            [this](std::chrono::steady_clock::duration) -> boost::asio::awaitable<void> {
                ++settled;
                co_return;
            },
            [this](int status) { ended = status; },
        };
        updater = std::make_shared<autoupdate::AutoUpdate>(std::move(made), std::move(daemon), tasks);
        for (auto& [version, report] : runs)
            boost::asio::co_spawn(io, updater->run(version, report), boost::asio::detached);
        io.run();
    }

    std::shared_ptr<autoupdate::AutoUpdate> updater;
    std::vector<Status> statuses;
    int settled = 0;
    std::optional<int> ended;
};

const std::string kNewBinary = stand_in_binary("echo 'tarvo-runner 0.115.0'");

TEST_F(Updater, InstallsANewerReleaseAndEndsForTheRestart) {
    release("0.115.0", kNewBinary);
    auto made = setup();
    const auto executable = made.executable;
    run_all(std::move(made), {{std::nullopt, true}});
    EXPECT_EQ(statuses, (std::vector<Status>{{UpdateState::checking, {}, {}},
                                             {UpdateState::installing, "0.115.0", {}},
                                             {UpdateState::updating, "0.115.0", "installed 0.115.0; restarting"}}));
    EXPECT_EQ(runner_test::read_file(executable), kNewBinary);
    EXPECT_EQ(settled, 1) << "the requests in flight are waited for before the end";
    EXPECT_EQ(ended, autoupdate::kUpdatedStatus);
    EXPECT_TRUE(updater->busy()) << "no second attempt until the process ends";
}

TEST_F(Updater, TheHourlyCheckSendsOnlyTheRestart) {
    release("0.115.0", kNewBinary);
    run_all(setup(), {{std::nullopt, false}});
    EXPECT_EQ(statuses, (std::vector<Status>{{UpdateState::updating, "0.115.0", "installed 0.115.0; restarting"}}));
    EXPECT_EQ(ended, autoupdate::kUpdatedStatus);
}

TEST_F(Updater, OutcomesWithoutInstalling) {
    struct Row {
        const char* name;
        std::string feed;
        std::optional<std::string> wanted;
        Status last;
    } rows[] = {
        {"same version", "0.114.0", std::nullopt,
         {UpdateState::up_to_date, "0.114.0", "tarvo-runner 0.114.0 is up to date"}},
        {"same version, wanted", "0.114.0", "0.115.0",
         {UpdateState::up_to_date, "0.114.0", "tarvo-runner 0.114.0 is up to date"}},
        {"older feed", "0.113.9", std::nullopt,
         {UpdateState::up_to_date, "0.113.9", "tarvo-runner 0.114.0 is up to date"}},
        {"newer than wanted", "0.116.0", "0.115.0",
         {UpdateState::newer, "0.116.0", "runner 0.116.0 came out after 0.115.0 was offered; update again to install it"}},
        {"below wanted", "0.114.5", "v0.115.0", {UpdateState::failed, "0.114.5", "the feed now offers 0.114.5, not 0.115.0"}},
    };
    for (const auto& row : rows) {
        statuses.clear();
        release(row.feed, kNewBinary);
        auto made = setup();
        const auto executable = made.executable;
        run_all(std::move(made), {{row.wanted, true}});
        ASSERT_EQ(statuses.size(), 2u) << row.name;
        EXPECT_EQ(statuses.front(), (Status{UpdateState::checking, {}, {}})) << row.name;
        EXPECT_EQ(statuses.back(), row.last) << row.name;
        EXPECT_EQ(runner_test::read_file(executable), kOldBinary) << row.name;
        EXPECT_FALSE(ended) << row.name;
        EXPECT_FALSE(updater->busy()) << row.name;
    }
}

TEST_F(Updater, BuildMetadataMakesAFeedNewer) {
    release("0.114.0+linux.1", stand_in_binary("echo 'tarvo-runner 0.114.0+linux.1'"));
    run_all(setup(), {{std::nullopt, true}});
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back().state, UpdateState::updating);
}

TEST_F(Updater, FailuresAreToldWithTheFeedsVersion) {
    struct Row {
        const char* name;
        std::function<void(Updater&)> feed;
        Status last;
    } rows[] = {
        {"no build for this machine",
         [](Updater& t) { t.publish(R"({"version":"0.115.0","targets":{"aarch64-apple-darwin":{"path":"a","size":1,"sha256":")" + std::string(64, 'a') + R"("}}})"); },
         {UpdateState::failed, "0.115.0", std::string("release 0.115.0 has no build for ") + kTarget}},
        {"tampered binary",
         [](Updater& t) {
             t.factory.setReleaseFile(kAssetPath, kNewBinary);
             t.publish(manifest_for("0.115.0", kNewBinary, std::nullopt, std::string(64, '0')));
         },
         {UpdateState::failed, "0.115.0",
          "installing 0.115.0: the download's sha256 is " + sha256_hex(kNewBinary) + ", not the manifest's " + std::string(64, '0')}},
        {"unsigned manifest",
         [](Updater& t) { t.factory.setReleaseFile("tarvo-runner/latest.json", manifest_for("0.115.0", kNewBinary)); },
         {UpdateState::failed, std::nullopt, ""}},
    };
    for (const auto& row : rows) {
        statuses.clear();
        row.feed(*this);
        run_all(setup(), {{std::nullopt, true}});
        ASSERT_FALSE(statuses.empty()) << row.name;
        EXPECT_EQ(statuses.back().state, row.last.state) << row.name;
        EXPECT_EQ(statuses.back().version, row.last.version) << row.name;
        if (!row.last.message->empty()) EXPECT_EQ(statuses.back().message, row.last.message) << row.name;
        EXPECT_FALSE(ended) << row.name;
    }
}

TEST_F(Updater, RefusedBeforeTheAttempt) {
    auto blocked = setup();
    blocked.blocked = "this runner was started with --token/TARVO_TOKEN (a dev runner); dev runners don't update themselves";
    run_all(std::move(blocked), {{std::nullopt, true}});
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0].state, UpdateState::failed);
    EXPECT_EQ(statuses[0].message, "this runner was started with --token/TARVO_TOKEN (a dev runner); dev runners don't update themselves");

    statuses.clear();
    run_all(setup(), {{"latest", true}});
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0].state, UpdateState::failed);
    EXPECT_EQ(statuses[0].version, "latest");
    EXPECT_TRUE(statuses[0].message->starts_with("can't update to latest: ")) << *statuses[0].message;

    statuses.clear();
    auto nowhere = setup();
    nowhere.releases.emplace<1>("no control plane to update from");
    run_all(std::move(nowhere), {{std::nullopt, true}});
    EXPECT_EQ(statuses.back(), (Status{UpdateState::failed, {}, "no control plane to update from"}));
}

TEST_F(Updater, OneAttemptAtATime) {
    release("0.114.0", kNewBinary);
    run_all(setup(), {{std::nullopt, true}, {std::nullopt, true}});
    // The first run holds the busy mark from before its first wait; the second is refused at once.
    ASSERT_EQ(statuses.size(), 3u);
    EXPECT_EQ(statuses[0], (Status{UpdateState::checking, {}, {}}));
    EXPECT_EQ(statuses[1], (Status{UpdateState::failed, {}, "an update is already in progress"}));
    EXPECT_EQ(statuses[2].state, UpdateState::up_to_date);
}

TEST_F(Updater, TheSwitchTurnsOnlyTheHourlyChecksOff) {
    struct Row {
        const char* name;
        std::optional<std::string> value;
        bool hourly;
    } rows[] = {
        {"0", "0", false}, {"0 with spaces", " 0\n", false}, {"00", "00", true},  {"false", "false", true},
        {"no", "no", true}, {"empty", "", true},           {"unset", std::nullopt, true},
    };
    for (const auto& row : rows) {
        if (row.value) ::setenv("TARVO_AUTO_UPDATE", row.value->c_str(), 1);
        else ::unsetenv("TARVO_AUTO_UPDATE");
        boost::asio::io_context io;
        runtime::TaskGroup tasks(io.get_executor());
        const runner_test::LogCapture log;
        const auto made = std::make_shared<autoupdate::AutoUpdate>(setup(), autoupdate::Daemon{}, tasks);
        made->start();
        EXPECT_EQ(tasks.running(), row.hourly ? 1u : 0u) << row.name;
        const std::string expected =
            row.hourly ? "info checking " + base() + " for updates every 1h\n" : "info automatic updates are off (TARVO_AUTO_UPDATE=0)\n";
        EXPECT_EQ(log.text(), expected) << row.name;
        tasks.cancel();
    }
    ::unsetenv("TARVO_AUTO_UPDATE");
}

TEST_F(Updater, ABlockedRunnerStartsNoChecks) {
    auto blocked = setup();
    blocked.blocked = "this runner isn't the installed copy (/x); `tarvo-runner install` sets that up, or use `tarvo-runner update`";
    boost::asio::io_context io;
    runtime::TaskGroup tasks(io.get_executor());
    const runner_test::LogCapture log;
    std::make_shared<autoupdate::AutoUpdate>(std::move(blocked), autoupdate::Daemon{}, tasks)->start();
    EXPECT_EQ(tasks.running(), 0u);
    EXPECT_EQ(log.text(), "info automatic updates are off: this runner isn't the installed copy (/x); `tarvo-runner "
                          "install` sets that up, or use `tarvo-runner update`\n");
}

}  // namespace
