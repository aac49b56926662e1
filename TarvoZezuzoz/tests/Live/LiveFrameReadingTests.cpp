#include "ClientFixture.h"

#include <TarvoZezuzoz/Live/LiveSocketDriver.h>

#include <QThreadPool>

namespace livetest {
namespace {

using Phase = ZezuzozClient::Phase;

// A snapshot well past the size read on a worker thread, its tasks named by `prefix`.
Wire::ServerToClientSnapshot largeSnapshot(const std::string& prefix)
{
    Wire::ServerToClientSnapshot large = snapshot();
    large.tasks.clear();
    const std::string brief(4000, 'x');
    for (int i = 0; i < 1000; ++i) {
        Wire::Task held = task(prefix + std::to_string(i));
        held.brief = brief;
        large.tasks.push_back(std::move(held));
    }
    return large;
}

class FrameReading : public ClientFixture {
protected:
    static bool readingAside() { return QThreadPool::globalInstance()->activeThreadCount() > 0; }
    // The worker's reading ends within the deadline.
    static bool doneReading() { return QThreadPool::globalInstance()->waitForDone(readingDeadlineMs); }
    static constexpr int readingDeadlineMs = 30'000;
};

TEST_F(FrameReading, ALargeSnapshotIsReadAsideAndTheFramesBehindItKeepTheirOrder)
{
    signIn();
    FakeSocket socket = nextSocket();
    const std::string large = text(Wire::ServerToClient(largeSnapshot("big")));
    ASSERT_GE(static_cast<qsizetype>(large.size()), LiveSocketDriver::readAsideCharacters);
    socket.sendText(large);
    socket.sendText(text(Wire::ServerToClientTaskUpdated{task("big7", "g1", "Changed after the snapshot")}));
    socket.sendText(text(Wire::ServerToClientTaskRemoved{"big8"}));
    ASSERT_TRUE(waitUntil([&] { return readingAside() || client().hasSnapshot(); }));
    EXPECT_FALSE(client().hasSnapshot()) << "the snapshot was read on the window's thread";

    ASSERT_TRUE(waitUntil([&] { return client().feed().tasks().size() == 999; }));
    EXPECT_EQ(client().status().phase, Phase::live);
    ASSERT_TRUE(client().feed().task("big7"));
    EXPECT_EQ(client().feed().task("big7")->title, "Changed after the snapshot");
    EXPECT_FALSE(client().feed().task("big8"));
}

// A snapshot still being read when its socket is replaced belongs to the old socket: it is
// dropped, and the new socket's own snapshot is the organisation.
TEST_F(FrameReading, AFrameReadForASocketSinceReplacedIsDropped)
{
    signIn();
    FakeSocket first = nextSocket();
    first.sendText(text(Wire::ServerToClient(largeSnapshot("stale"))));
    ASSERT_TRUE(waitUntil([&] { return readingAside() || client().hasSnapshot(); }));
    ASSERT_FALSE(client().hasSnapshot()) << "the snapshot was read on the window's thread";

    client().connectToFactory();
    FakeSocket second = nextSocket();
    ASSERT_TRUE(doneReading());
    QCoreApplication::processEvents();
    EXPECT_FALSE(client().hasSnapshot());
    EXPECT_TRUE(client().zezuzozTasks().empty());

    second.sendText(text(Wire::ServerToClient(snapshot())));
    ASSERT_TRUE(waitUntil([&] { return client().status().phase == Phase::live; }));
    EXPECT_EQ(client().feed().tasks().size(), 2u);
    EXPECT_FALSE(client().feed().task("stale0"));
}

TEST_F(FrameReading, AFrameReadAfterSigningOutIsDropped)
{
    signIn();
    FakeSocket socket = nextSocket();
    socket.sendText(text(Wire::ServerToClient(largeSnapshot("gone"))));
    ASSERT_TRUE(waitUntil([&] { return readingAside() || client().hasSnapshot(); }));
    ASSERT_FALSE(client().hasSnapshot());

    bool signedOut = false;
    client().signOut([&](auto) { signedOut = true; });
    ASSERT_TRUE(waitUntil([&] { return signedOut; }));
    ASSERT_TRUE(doneReading());
    QCoreApplication::processEvents();
    EXPECT_FALSE(client().hasSnapshot());
    EXPECT_TRUE(client().feed().tasks().empty());
}

} // namespace
} // namespace livetest
