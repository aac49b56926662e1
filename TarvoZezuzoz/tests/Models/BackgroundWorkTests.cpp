// Jobs on the app's workers run ten steps nicer than the thread that started them, once for each
// worker however many jobs it takes; the starting thread keeps its own priority, even when it runs
// a job itself while waiting for its result.

#include <TarvoZezuzoz/Models/BackgroundWork.h>

#include <QFuture>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace backgroundworktest {
namespace {

int nicenessOfThisThread()
{
    errno = 0;
    const int niceness = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    EXPECT_EQ(errno, 0);
    return niceness;
}

// Each job of a round holds its worker until the whole round has started, so a round of `count`
// jobs runs on `count` threads at once; the results are asked for only then, so that no job is
// run by the thread waiting for it.
std::vector<int> nicenessOfWorkers(int count)
{
    std::atomic<int> started = 0;
    std::vector<QFuture<int>> jobs;
    for (int job = 0; job < count; ++job)
        jobs.push_back(runInBackground([&started, count] {
            ++started;
            while (started.load() < count)
                std::this_thread::yield();
            return nicenessOfThisThread();
        }));
    while (started.load() < count)
        std::this_thread::yield();
    std::vector<int> niceness;
    for (QFuture<int>& job : jobs)
        niceness.push_back(job.result());
    return niceness;
}

TEST(BackgroundWork, WorkersRunTenStepsNicerOnceEach)
{
    const int workers = std::min(4, backgroundWork().maxThreadCount());
    const int starter = nicenessOfThisThread();
    const int expected = std::min(19, starter + 10);
    for (int round = 0; round < 3; ++round)
        for (int niceness : nicenessOfWorkers(workers))
            EXPECT_EQ(niceness, expected) << "round " << round;
    EXPECT_EQ(nicenessOfThisThread(), starter);
}

TEST(BackgroundWork, AJobTheWaitingThreadRunsLeavesItsPriorityAlone)
{
    const int starter = nicenessOfThisThread();
    std::atomic<bool> release = false;
    std::vector<QFuture<void>> holding;
    for (int worker = 0; worker < backgroundWork().maxThreadCount(); ++worker)
        holding.push_back(runInBackground([&release] {
            while (!release.load())
                std::this_thread::yield();
        }));
    // Every worker is held, so waiting for this job's result runs it here.
    const int ran = runInBackground([] { return nicenessOfThisThread(); }).result();
    release = true;
    for (QFuture<void>& job : holding)
        job.waitForFinished();
    EXPECT_EQ(ran, starter);
    EXPECT_EQ(nicenessOfThisThread(), starter);
}

} // namespace
} // namespace backgroundworktest
