// The checks job on real repositories: a local bare repository as the origin, the task's branch fetched
// into a checkout, the checks run in a detached worktree of the exact commit and everything the job made
// taken away afterwards.
#include "proof_job/Job.h"
#include "secrets/Request.h"

#include "Eventually.h"
#include "Support.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/json.hpp>
#include <gtest/gtest.h>
#include <thread>

namespace {

namespace asio = boost::asio;
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using runner_test::read_file;
using runner_test::run_async;
using runner_test::command_output;
using runner_test::git_as_tester;
using runner_test::write_file;

class ChecksJob : public runner_test::TempHome {
protected:
    fs::path bare, checkout, temp;
    std::string head;
    int checkouts = 0;
    std::optional<secrets::Values> secret_values;
    std::shared_ptr<secrets::Requests> secrets_requests = std::make_shared<secrets::Requests>();

    void SetUp() override {
        TempHome::SetUp();
        bare = root / "widgets.git";
        const auto seed = root / "seed";
        fs::create_directories(seed);
        git_as_tester(root, "init -q --bare -b main '" + bare.string() + "'");
        git_as_tester(seed, "init -q -b main");
        write_file(seed / "README.md", "widgets\n");
        git_as_tester(seed, "add -A");
        git_as_tester(seed, "commit -q -m first");
        git_as_tester(seed, "push -q '" + bare.string() + "' main");
        git_as_tester(seed, "checkout -q -b agent/fix");
        write_file(seed / "fix.txt", "the fix\n");
        git_as_tester(seed, "add -A");
        git_as_tester(seed, "commit -q -m fix");
        git_as_tester(seed, "push -q '" + bare.string() + "' agent/fix");
        head = command_output("git -C '" + seed.string() + "' rev-parse HEAD");
        head.pop_back();
        checkout = root / "checkout";
        git_as_tester(root, "clone -q '" + bare.string() + "' '" + checkout.string() + "'");
        temp = root / "tmp";
        fs::create_directories(temp);
    }

    proof_job::ProveChecks request(std::string checks, std::string job = "job-1") {
        proof_job::ProveChecks out;
        out.taskId = "T-1";
        out.jobId = std::move(job);
        out.repo = "acme/widgets";
        out.branch = "agent/fix";
        out.head = head;
        out.checks = std::move(checks);
        return out;
    }

    proof_job::JobSetup setup(std::chrono::seconds limit = 60s) {
        proof_job::JobSetup out;
        out.send = [this](protocol::Outbound message) {
            if (!secret_values) return;
            const auto sent = boost::json::parse(message.to_text()).as_object();
            Wire::ServerToRunnerSecretsReply reply;
            reply.reqId = std::string(sent.at("reqId").as_string());
            reply.values = *secret_values;
            secrets_requests->resolve(protocol::inbound::SecretsReply{reply});
        };
        out.secrets = secrets_requests;
        out.checkout = [this](const proof_job::ProveChecks& asked) -> asio::awaitable<errors::Result<fs::path>> {
            ++checkouts;
            const std::string command = "git -C '" + checkout.string() + "' fetch -q origin '" + asked.branch +
                                        ":refs/remotes/origin/" + asked.branch + "' >/dev/null 2>&1";
            if (std::system(command.c_str()) != 0) co_return errors::Error("couldn't fetch " + asked.branch);
            co_return checkout;
        };
        out.capabilities = {"linux"};
        out.login_path = []() -> asio::awaitable<std::optional<std::string>> { co_return std::nullopt; };
        out.limit = limit;
        out.secrets_limit = 200ms;
        return out;
    }

    proof_job::Answer prove(proof_job::ProveChecks asked, proof_job::JobSetup with) {
        return run_async(proof_job::prove(temp, std::move(asked), std::move(with)));
    }

    // Only the main checkout is left, and nothing of the job's folders.
    void expect_nothing_left() {
        const auto listed = command_output("git -C '" + checkout.string() + "' worktree list --porcelain");
        EXPECT_EQ(listed.find("\nworktree "), std::string::npos) << listed;
        const auto private_folder = temp / ("tarvo-" + std::to_string(::getuid()));
        EXPECT_TRUE(!fs::exists(private_folder) || fs::is_empty(private_folder));
    }
};

struct JobCase {
    std::string name;
    std::string checks;
    std::chrono::seconds limit;
    bool ok;
    std::vector<std::optional<std::int32_t>> codes;
    std::vector<bool> timed_out;
    std::optional<std::string> message;
};

class ChecksJobs : public ChecksJob, public ::testing::WithParamInterface<JobCase> {};

TEST_P(ChecksJobs, AnswerOnceAndLeaveNothingBehind) {
    const auto& c = GetParam();
    const auto answer = prove(request(c.checks), setup(c.limit));
    EXPECT_EQ(answer.taskId, "T-1");
    EXPECT_EQ(answer.jobId, "job-1");
    EXPECT_EQ(answer.head, head);
    EXPECT_EQ(answer.ok, c.ok);
    std::vector<std::optional<std::int32_t>> codes;
    std::vector<bool> timed_out;
    for (const auto& run : answer.checks) {
        codes.push_back(run.code);
        timed_out.push_back(run.timedOut);
    }
    EXPECT_EQ(codes, c.codes);
    EXPECT_EQ(timed_out, c.timed_out);
    EXPECT_EQ(answer.message, c.message);
    expect_nothing_left();
}

INSTANTIATE_TEST_SUITE_P(
    Checks, ChecksJobs,
    ::testing::Values(
        JobCase{"AllPass", "echo one\n echo two \n", 60s, true, {0, 0}, {false, false}, std::nullopt},
        JobCase{"FirstFailureStops", "exit 3\necho never", 60s, false, {3}, {false}, std::nullopt},
        JobCase{"OnePassesOneRunsOutOfTime", "true\nsleep 60", 1s, false, {0, std::nullopt}, {false, true},
                std::nullopt},
        JobCase{"NothingToRun", " \n\n", 60s, false, {}, {}, std::string("No checks to run.")},
        JobCase{"ACheckThisMachineCannotRunIsNotRunAndNotOk", "[macos] xcodebuild test\necho a", 60s, false, {0},
                {false}, std::string("check `xcodebuild test` not run here: needs macos")}),
    [](const auto& info) { return info.param.name; });

TEST_F(ChecksJob, ChecksRunOnTheExactCommitInATemporaryWorktree) {
    const auto answer = prove(request("git rev-parse HEAD\ncat fix.txt\npwd"), setup());
    ASSERT_EQ(answer.checks.size(), 3u);
    EXPECT_EQ(answer.checks[0].output, head);
    EXPECT_EQ(answer.checks[1].output, "the fix");
    EXPECT_TRUE(answer.checks[2].output.starts_with((temp / ("tarvo-" + std::to_string(::getuid())) / "tarvo-prove-job-1-").string()))
        << answer.checks[2].output;
    expect_nothing_left();
}

TEST_F(ChecksJob, ACommitThatNeverArrivedIsNamedByItsShortId) {
    auto asked = request("echo never");
    asked.head = std::string(40, 'a');
    const auto answer = prove(asked, setup());
    EXPECT_FALSE(answer.ok);
    EXPECT_TRUE(answer.checks.empty());
    EXPECT_EQ(answer.message, "aaaaaaa isn't on agent/fix as fetched; it was pushed over or never arrived.");
    expect_nothing_left();
}

struct RefusedCase {
    std::string name;
    std::string head;
    std::string branch;
    std::optional<std::string> base;
    std::string message;
};

class RefusedJobs : public ChecksJob, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedJobs, NeverReachGit) {
    auto asked = request("echo never");
    if (!GetParam().head.empty()) asked.head = GetParam().head;
    asked.branch = GetParam().branch;
    asked.base = GetParam().base;
    const auto answer = prove(asked, setup());
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.message, GetParam().message);
    EXPECT_EQ(checkouts, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, RefusedJobs,
    ::testing::Values(RefusedCase{"OptionAsHead", "--upload-pack=touch /tmp/x", "agent/fix", std::nullopt,
                                  "`--upload-pack=touch /tmp/x` isn't a full commit id."},
                      RefusedCase{"ShortHead", "abc1234", "agent/fix", std::nullopt, "`abc1234` isn't a full commit id."},
                      RefusedCase{"OptionAsBranch", "", "--end-of-options", std::nullopt,
                                  "`--end-of-options` isn't a branch name."},
                      RefusedCase{"ClimbingBase", "", "agent/fix", std::string("../main"), "`../main` isn't a branch name."}),
    [](const auto& info) { return info.param.name; });

TEST_F(ChecksJob, AFailedCheckoutIsTheAnswer) {
    auto asked = request("echo never");
    asked.branch = "agent/gone";
    const auto answer = prove(asked, setup());
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.message, "couldn't fetch agent/gone");
}

TEST_F(ChecksJob, TheRepositorysSecretsReachTheChecks) {
    secret_values = secrets::Values{{"API_KEY", "s3cret"}, {"B", "two"}};
    const auto answer = prove(request("test \"$API_KEY\" = s3cret && test \"$B\" = two && echo has-them"), setup());
    EXPECT_TRUE(answer.ok) << answer.message.value_or("");
    ASSERT_EQ(answer.checks.size(), 1u);
    EXPECT_EQ(answer.checks[0].output, "has-them");
}

TEST_F(ChecksJob, ChecksSeeTheTaskAsTheTasksOwnChecksDoAndKeepTheirLastFortyLines) {
    const auto answer =
        prove(request("echo \"$TARVO_TASK_ID $TARVO_BRANCH $TARVO_PHASE $TARVO_REPO $TARVO_REPO_ROOT\"\nseq 50"),
              setup());
    ASSERT_EQ(answer.checks.size(), 2u);
    EXPECT_EQ(answer.checks[0].output, "T-1 agent/fix checks acme/widgets " + checkout.string());
    std::string last_forty;
    for (int line = 11; line <= 50; ++line) last_forty += std::to_string(line) + (line < 50 ? "\n" : "");
    EXPECT_EQ(answer.checks[1].output, last_forty);
    EXPECT_TRUE(answer.ok);
}

TEST_F(ChecksJob, ChecksStillRunWhenTheSecretsNeverCome) {
    const auto answer = prove(request("echo ran"), setup());
    EXPECT_TRUE(answer.ok);
    ASSERT_EQ(answer.checks.size(), 1u);
    EXPECT_EQ(answer.checks[0].output, "ran");
}

TEST_F(ChecksJob, TwoJobsWithOneIdShareNoFolderAndEachCleansItsOwn) {
    const auto started = root / "started";
    const auto go = root / "go";
    const std::string hold = "pwd; echo x >> '" + started.string() + "'; until [ -e '" + go.string() +
                             "' ]; do sleep 0.02; done";
    asio::io_context io;
    std::vector<proof_job::Answer> answers;
    for (int i = 0; i < 2; ++i)
        asio::co_spawn(io, proof_job::prove(temp, request(hold, "same"), setup()),
                       [&answers](std::exception_ptr, proof_job::Answer answer) { answers.push_back(std::move(answer)); });
    std::thread loop([&io] { io.run(); });
    EXPECT_TRUE(runner_test::eventually("both jobs' checks to start", [&] {
        const auto text = read_file(started);
        return std::count(text.begin(), text.end(), '\n') == 2;
    }));
    write_file(go, "");
    loop.join();
    ASSERT_EQ(answers.size(), 2u);
    for (const auto& answer : answers) {
        EXPECT_TRUE(answer.ok) << answer.message.value_or("");
        ASSERT_EQ(answer.checks.size(), 1u);
    }
    EXPECT_NE(answers[0].checks[0].output, answers[1].checks[0].output);
    expect_nothing_left();
}

}  // namespace
