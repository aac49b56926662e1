// Another process's /proc files read as nothing once it has ended, also when it ends between the open
// and the read: a scan of the machine's processes must not fail on one that went meanwhile.
#include "base/ProcFiles.h"

#include <csignal>
#include <fcntl.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class ProcFiles : public ::testing::Test {
protected:
    void SetUp() override {
        pid = ::fork();
        if (pid == 0) {
            ::execl("/bin/sleep", "sleep", "300", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ASSERT_GT(pid, 0);
    }
    void TearDown() override {
        if (pid > 0) end();
    }
    void end() {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    pid_t pid = -1;
};

TEST_F(ProcFiles, TheFileOfALiveProcessIsRead) {
    const auto stat = proc_files::read(pid, "stat");
    ASSERT_TRUE(stat);
    EXPECT_TRUE(stat->starts_with(fmt::format("{} (", pid))) << *stat;
}

TEST_F(ProcFiles, AnEndedProcessHasNone) {
    end();
    EXPECT_FALSE(proc_files::read(pid, "stat"));
    pid = -1;
}

TEST_F(ProcFiles, AProcessThatEndsBetweenOpenAndReadHasNone) {
    const int fd = ::open(fmt::format("/proc/{}/stat", pid).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    end();
    EXPECT_FALSE(proc_files::read_rest(fd));
    ::close(fd);
    pid = -1;
}

}  // namespace
