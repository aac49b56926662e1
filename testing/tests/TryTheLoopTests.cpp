// testing/try-the-loop as a person runs it, with the fake factory, the runner, tmux and git of this
// build: what it says of a build folder it cannot use, and a trial whose runner is stopped and started
// again, which keeps to its own fake whatever factory the person's environment names, and leaves
// nothing behind at its Ctrl-C.

#include "testing/FakeFactory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The fake, the runner's enrolment and its first connection, on a loaded machine.
constexpr auto patience = 60s;

bool eventually(const std::function<bool()>& done, std::chrono::milliseconds deadline = patience)
{
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

std::string contents(const fs::path& file)
{
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::size_t count(const std::string& text, const std::string& word)
{
    std::size_t found = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size()))
        ++found;
    return found;
}

// A temporary folder of the test's own, gone with it.
class Folder {
public:
    Folder()
    {
        std::string name = (fs::temp_directory_path() / "tarvo-try-test-XXXXXX").string();
        if (::mkdtemp(name.data()) == nullptr)
            throw std::runtime_error("no temporary folder");
        m_path = name;
    }
    ~Folder()
    {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

// The script, in a process group of its own, its output in a file, its standard input a pipe.
class Trial {
public:
    Trial(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& variables, fs::path output)
        : m_output(std::move(output))
    {
        std::vector<std::string> environment;
        for (char** entry = environ; *entry; ++entry) {
            const std::string line = *entry;
            if (!variables.contains(line.substr(0, line.find('='))))
                environment.push_back(line);
        }
        for (const auto& [name, value] : variables)
            environment.push_back(name + "=" + value);
        int pipe[2];
        if (::pipe(pipe) != 0)
            throw std::runtime_error("no pipe");
        m_pid = ::fork();
        if (m_pid == 0) {
            ::setpgid(0, 0);
            ::dup2(pipe[0], 0);
            const int out = ::open(m_output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(out, 1);
            ::dup2(out, 2);
            ::close(pipe[1]);
            std::vector<char*> argv{const_cast<char*>(TARVO_TRY_THE_LOOP)};
            for (const std::string& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            std::vector<char*> envp;
            for (const std::string& line : environment)
                envp.push_back(const_cast<char*>(line.c_str()));
            envp.push_back(nullptr);
            ::execve(TARVO_TRY_THE_LOOP, argv.data(), envp.data());
            ::_exit(127);
        }
        ::setpgid(m_pid, m_pid);
        ::close(pipe[0]);
        m_input = pipe[1];
    }
    ~Trial()
    {
        ::close(m_input);
        if (!m_status) {
            ::kill(-m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

    std::string output() const { return contents(m_output); }
    void type(const std::string& line) const { (void)!::write(m_input, line.data(), line.size()); }
    void interrupt() const { ::kill(m_pid, SIGINT); }
    bool running()
    {
        if (m_status)
            return false;
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) != m_pid)
            return true;
        m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }
    // The exit status once it ended within the deadline.
    std::optional<int> finished()
    {
        if (!eventually([&] { return !running(); }))
            return std::nullopt;
        return m_status;
    }

private:
    fs::path m_output;
    pid_t m_pid = -1;
    int m_input = -1;
    std::optional<int> m_status;
};

// The process id in the last "The runner runs as process N" line of the text, 0 when none.
pid_t runnerOf(const std::string& text)
{
    const std::string marker = "The runner runs as process ";
    const std::size_t at = text.rfind(marker);
    return at == std::string::npos ? 0 : static_cast<pid_t>(std::atoi(text.c_str() + at + marker.size()));
}

// The trial's own folder, from the line that names its logs.
fs::path trialFolderOf(const std::string& text)
{
    const std::string marker = "Logs: ";
    const std::size_t at = text.find(marker);
    if (at == std::string::npos)
        return {};
    const std::size_t end = text.find("/fake.log", at);
    return text.substr(at + marker.size(), end - at - marker.size());
}

struct BadBuild {
    const char* name;
    // Makes the folder given as the build in `scratch`; empty gives none at all.
    std::function<std::string(const fs::path& scratch)> folder;
    const char* says;
};

class TryTheLoopBadBuild : public ::testing::TestWithParam<BadBuild> {};

TEST_P(TryTheLoopBadBuild, SaysWhatIsWrongAndLeavesNothing)
{
    const BadBuild& row = GetParam();
    const Folder scratch;
    const Folder temporary;
    const std::string given = row.folder(scratch.path());
    std::vector<std::string> arguments;
    if (!given.empty())
        arguments.push_back(given);
    Trial trial(arguments, {{"TMPDIR", temporary.path().string()}}, scratch.path() / "output");
    const auto status = trial.finished();
    ASSERT_TRUE(status) << trial.output();
    EXPECT_EQ(*status, 1) << trial.output();
    EXPECT_NE(trial.output().find(row.says), std::string::npos) << trial.output();
    EXPECT_EQ(trial.output().find("can't cd"), std::string::npos) << "a raw shell error: " << trial.output();
    EXPECT_TRUE(fs::is_empty(temporary.path())) << "the trial left something behind";
}

INSTANTIATE_TEST_SUITE_P(Folders, TryTheLoopBadBuild,
    ::testing::Values(
        BadBuild{"NoSuchFolder", [](const fs::path& scratch) { return (scratch / "nowhere").string(); }, "there is no folder"},
        BadBuild{"NotABuild", [](const fs::path& scratch) {
                     fs::create_directories(scratch / "plain");
                     return (scratch / "plain").string();
                 }, "is not a build folder"},
        BadBuild{"NothingBuilt", [](const fs::path& scratch) {
                     fs::create_directories(scratch / "empty-build");
                     std::ofstream(scratch / "empty-build" / "CMakeCache.txt") << "# a build with nothing built yet\n";
                     return (scratch / "empty-build").string();
                 }, "is not built; build it with: cmake --build"}),
    [](const auto& info) { return std::string(info.param.name); });

// The person's environment names a factory of their own, with their token: the trial's runner never
// reaches it. Stopped, the runner is started again from the trial's terminal; Ctrl-C ends the trial and
// removes all of it.
TEST(TryTheLoop, ItsRunnerKeepsToTheTrialAndCanBeStoppedAndStartedAgain)
{
    tarvo::fake::FakeFactory theirs;
    const Folder scratch;
    const Folder temporary;
    Trial trial({TARVO_BUILD_FOLDER},
                {{"TMPDIR", temporary.path().string()},
                 {"TARVO_URL", theirs.baseUrl()},
                 {"TARVO_TOKEN", "their-real-token"},
                 {"TARVO_RUNNER_ID", "their-box"}},
                scratch.path() / "output");
    ASSERT_TRUE(eventually([&] { return runnerOf(trial.output()) != 0 || !trial.running(); })) << trial.output();
    ASSERT_TRUE(trial.running()) << trial.output();
    const fs::path folder = trialFolderOf(trial.output());
    ASSERT_FALSE(folder.empty()) << trial.output();
    const auto hellos = [&] { return count(contents(folder / "fake.log"), "\"type\":\"hello\""); };
    ASSERT_TRUE(eventually([&] { return hellos() >= 1; })) << "the runner never said hello to the trial's fake: "
                                                           << contents(folder / "runner.log");
    EXPECT_TRUE(theirs.requests().empty()) << "the trial's runner reached the person's own factory";
    EXPECT_TRUE(theirs.connections(tarvo::fake::Endpoint::Runner).empty());

    const pid_t first = runnerOf(trial.output());
    ASSERT_EQ(::kill(first, SIGTERM), 0);
    ASSERT_TRUE(eventually([&] { return trial.output().find("The runner stopped") != std::string::npos || !trial.running(); }))
        << trial.output();
    ASSERT_TRUE(trial.running()) << "stopping the runner ended the trial: " << trial.output();
    EXPECT_TRUE(fs::exists(folder / "fake.log")) << "the trial's folder went with the runner";
    trial.type("\n");
    ASSERT_TRUE(eventually([&] { return runnerOf(trial.output()) != first; })) << trial.output();
    EXPECT_TRUE(eventually([&] { return hellos() >= 2; })) << "the runner started again never said hello: "
                                                           << contents(folder / "runner.log");
    EXPECT_TRUE(theirs.requests().empty());

    trial.interrupt();
    const auto status = trial.finished();
    ASSERT_TRUE(status) << "Ctrl-C did not end the trial: " << trial.output();
    EXPECT_EQ(*status, 130) << trial.output();
    EXPECT_TRUE(fs::is_empty(temporary.path())) << "the trial left something behind";
}

}  // namespace
