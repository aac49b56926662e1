#pragma once
// A private HOME per test, stand-in programs on PATH, and a way to run the runner's coroutines.
#include "Eventually.h"

#include <algorithm>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <string>

namespace runner_test {

namespace fs = std::filesystem;

// The end of a stand-in program that must stay until the test is done with it: it waits for nothing that
// has a length, and goes when its terminal, its session or its process group is ended.
inline constexpr const char* kStayUntilEnded = "exec tail -f /dev/null";

// Shell lines that leave a program running as a careless or hostile one would: orphaned by a double fork,
// out of the session, its environment cleared. Its pid goes to `pid_file`, which the lines wait for.
inline std::string leave_a_program(const fs::path& pid_file) {
    return "sh -c 'echo $$ > \"$1\"; exec env -i /usr/bin/setsid /bin/sleep 300' leftover '" + pid_file.string() +
           "' >/dev/null 2>&1 </dev/null &\nuntil [ -s '" + pid_file.string() + "' ]; do sleep 0.01; done\n";
}

inline std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_file(const fs::path& path, const std::string& contents) {
    fs::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    file << contents;
    file.close();
    if (!file) ADD_FAILURE() << "could not write " << path << ": " << std::strerror(errno);
}

// Runs git in `dir` as a test committer, its output dropped; a failure fails the test.
inline void git_as_tester(const fs::path& dir, const std::string& args) {
    const std::string command =
        "git -C '" + dir.string() + "' -c user.name=t -c user.email=t@e " + args + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// What a shell command writes to its standard output.
inline std::string command_output(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[256];
    while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    if (pipe != nullptr) ::pclose(pipe);
    return out;
}

// Sets HOME, the XDG folders and PATH to a fresh folder for the test, and puts them back afterwards.
class TempHome : public ::testing::Test {
protected:
    void SetUp() override {
        // A table test's name ends in "/N": kept as a path, it would leave the folder above it behind.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        // Cut short, so that the runner's sockets below the home fit a socket address whatever the name.
        name.resize(std::min<std::size_t>(name.size(), 32));
        root = fs::temp_directory_path() / ("tarvo-runner-test-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(root);
        // The name can be foreseen in a folder anyone may write: the folder is made here, by this
        // process, or the test stops, so that a link or a folder left there in its place is never
        // written through. Others may enter it, as the tests that connect as another user need.
        ASSERT_EQ(::mkdir(root.c_str(), 0755), 0) << root << ": " << std::strerror(errno);
        home = root / "home";
        bin = root / "bin";
        fs::create_directories(home);
        fs::create_directories(bin);
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "PATH", "USER", "LOGNAME", "NO_COLOR",
                                 "TARVO_UPDATE_URL", "TARVO_URL", "TARVO_TEST", "TARVO_TOKEN", "SHELL",
                                 "TARVO_TMUX_SOCKET", "TARVO_RUNNER_ID", "TARVO_HOOK_SOCKET", "TARVO_SESSION_ID",
                                 "TARVO_STATUSLINE", "CLAUDE_CONFIG_DIR", "SSL_CERT_FILE"}) {
            const char* value = std::getenv(name);
            saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
        ::setenv("PATH", (bin.string() + ":/usr/bin:/bin").c_str(), 1);
        ::setenv("USER", "tester", 1);
        for (const char* name : {"TARVO_UPDATE_URL", "TARVO_URL", "TARVO_TEST", "TARVO_TOKEN", "TARVO_TMUX_SOCKET",
                                 "TARVO_RUNNER_ID", "TARVO_HOOK_SOCKET", "TARVO_SESSION_ID", "TARVO_STATUSLINE",
                                 "CLAUDE_CONFIG_DIR"})
            ::unsetenv(name);
    }

    void TearDown() override {
        for (const auto& [name, value] : saved) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
        // Work the test started (a stand-in writing its calls down, a handler finishing an upload) may
        // still write into the folder as the test ends: it is removed again until nothing comes back.
        EXPECT_TRUE(eventually("the test's folder to be removed", [&] {
            std::error_code failed;
            fs::remove_all(root, failed);
            return !failed;
        }));
    }

    // A stand-in program on PATH that appends its arguments to calls.log and runs `body` (shell).
    // Put in place whole, by a rename: a runner already started may be starting the stand-in it replaces
    // (its probes), and a program being started cannot be opened for writing.
    void stand_in(const std::string& name, const std::string& body = "exit 0") {
        const fs::path script = bin / name;
        const fs::path part = bin / ("." + name + ".part");
        write_file(part, "#!/bin/sh\necho \"" + name + " $*\" >> \"" + (root / "calls.log").string() + "\"\n" + body + "\n");
        fs::permissions(part, fs::perms(0755));
        fs::rename(part, script);
    }

    std::string calls() const { return read_file(root / "calls.log"); }

    fs::path root, home, bin;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

// Runs one of the runner's coroutines to completion.
// Sets PATH for a scope and restores it as it was, also when the test stops early.
class PathSwap {
public:
    explicit PathSwap(const std::string& path) : m_saved(std::getenv("PATH")) { ::setenv("PATH", path.c_str(), 1); }
    PathSwap(const PathSwap&) = delete;
    PathSwap& operator=(const PathSwap&) = delete;
    ~PathSwap() { ::setenv("PATH", m_saved.c_str(), 1); }

private:
    std::string m_saved;
};

template <class T>
T run_async(boost::asio::awaitable<T> work) {
    boost::asio::io_context io;
    std::optional<T> result;
    std::exception_ptr failure;
    boost::asio::co_spawn(
        io, [&]() -> boost::asio::awaitable<void> { result.emplace(co_await std::move(work)); },
        [&](std::exception_ptr e) { failure = e; });
    io.run();
    if (failure) std::rethrow_exception(failure);
    return std::move(*result);
}

inline void run_async(boost::asio::awaitable<void> work) {
    boost::asio::io_context io;
    std::exception_ptr failure;
    boost::asio::co_spawn(io, std::move(work), [&](std::exception_ptr e) { failure = e; });
    io.run();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace runner_test
