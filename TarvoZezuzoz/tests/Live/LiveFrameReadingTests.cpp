#include "ClientFixture.h"

#include <TarvoZezuzoz/Live/LiveSocketDriver.h>
#include <TarvoZezuzoz/Models/BackgroundWork.h>
#include <TarvoZezuzoz/tests/Support/CaughtMessages.h>

#include <TarvoKit/Client/FeedState.h>

#include <QObject>
#include <QThreadPool>
#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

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
    static bool readingAside() { return backgroundWork().activeThreadCount() > 0; }
    // The worker's reading ends within the deadline.
    static bool doneReading() { return backgroundWork().waitForDone(readingDeadlineMs); }
    static constexpr int readingDeadlineMs = 30'000;
    // A snapshot of megabytes decodes slowly under the sanitizers on a loaded machine: each wait here
    // has the reading's deadline, not the shorter one of a single frame.
    template <typename Condition>
    static bool waitForReading(Condition condition)
    {
        return waitUntil(condition, std::chrono::milliseconds(readingDeadlineMs));
    }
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
    ASSERT_TRUE(waitForReading([&] { return readingAside() || client().hasSnapshot(); }));
    EXPECT_FALSE(client().hasSnapshot()) << "the snapshot was read on the window's thread";

    ASSERT_TRUE(waitForReading([&] { return client().feed().tasks().size() == 999; }));
    EXPECT_EQ(client().status().phase, Phase::live);
    ASSERT_TRUE(client().feed().task("big7"));
    EXPECT_EQ(client().feed().task("big7")->title, "Changed after the snapshot");
    EXPECT_FALSE(client().feed().task("big8"));
}

// Which organisation the client shows: the one whose tasks are named by `prefix`, when the feed and
// the task view models both hold all of its tasks and nothing else; empty otherwise.
std::string shownOrganisation(const ZezuzozClient& client)
{
    const auto& tasks = client.feed().tasks();
    const auto& models = client.factoryTasks();
    if (tasks.size() != 1000 || models.size() != tasks.size())
        return {};
    const std::string prefix = tasks.front().id.substr(0, tasks.front().id.find_first_of("0123456789"));
    std::size_t at = 0;
    for (const Wire::Task& held : tasks) {
        if (held.id != prefix + std::to_string(at) || models[at].id != held.id)
            return {};
        ++at;
    }
    return prefix;
}

// The organisations the client showed, in order, each once however many times in a row: looked at
// on every change the client tells of, and whenever the test looks.
class OrganisationsSeen {
public:
    explicit OrganisationsSeen(const ZezuzozClient& client) : m_client(client)
    {
        QObject::connect(&client.records(), &ZezuzozRecords::feedTasksChanged, &m_listening, [this] { look(); });
        QObject::connect(&client.records(), &ZezuzozRecords::factoryTasksChanged, &m_listening, [this] { look(); });
    }

    void look()
    {
        const std::string shown = shownOrganisation(m_client);
        if (m_seen.empty() || m_seen.back() != shown)
            m_seen.push_back(shown);
    }

    std::vector<std::string>& seen() { return m_seen; }

private:
    const ZezuzozClient& m_client;
    std::vector<std::string> m_seen;
    QObject m_listening;
};

// A snapshot read aside replaces the organisation in one step: at every turn of the event loop and
// every change the client tells, the feed and the view models hold the whole old organisation or the
// whole new one. The tasks replaced, let go of on a worker, take none of the new ones with them.
TEST_F(FrameReading, ASnapshotReadAsideReplacesTheOrganisationInOneStep)
{
    signIn();
    FakeSocket socket = nextSocket();
    socket.sendText(text(Wire::ServerToClient(largeSnapshot("first"))));
    ASSERT_TRUE(waitForReading([&] { return shownOrganisation(client()) == "first"; }));
    OrganisationsSeen seen(client());

    socket.sendText(text(Wire::ServerToClient(largeSnapshot("second"))));
    ASSERT_TRUE(waitForReading([&] {
        seen.look();
        return seen.seen().back() == "second";
    }));
    ASSERT_TRUE(doneReading());
    seen.look();
    EXPECT_EQ(seen.seen(), (std::vector<std::string>{"first", "second"}));
}

// The task view models made on the worker with the snapshot are the ones made here from the feed,
// as of the snapshot's arrival: the clock moved on before it was applied shows which were used.
TEST_F(FrameReading, ViewModelsMadeAsideEqualThoseMadeHere)
{
    Wire::ServerToClientSnapshot large = largeSnapshot("same");
    large.online = {Wire::Presence{"mira", std::string("same3"), 0, true}, Wire::Presence{"tester", std::string("same4"), 0, false}};
    large.tasks[5].owner = "mira";
    large.tasks[6].goal = "g2";
    signIn();
    FakeSocket socket = nextSocket();
    socket.sendText(text(Wire::ServerToClient(large)));
    ASSERT_TRUE(waitForReading([&] { return readingAside() || client().hasSnapshot(); }));
    ASSERT_FALSE(client().hasSnapshot()) << "the snapshot was read on the window's thread";
    const auto arrival = wallClock;
    wallClock += std::chrono::hours(48);
    ASSERT_TRUE(waitForReading([&] { return client().factoryTasks().size() == large.tasks.size(); }));
    const std::vector<ZezuzozTask> madeAside = client().factoryTasks();
    ASSERT_EQ(madeAside[3].viewers.size(), 1u);

    wallClock = arrival;
    client().apply(Wire::ServerToClient(large));
    EXPECT_TRUE(madeAside == client().factoryTasks()) << "not the view models made with the snapshot";
}

// The tasks' ids and titles, in the list's order.
std::vector<std::pair<std::string, std::string>> titles(const TaskList& tasks)
{
    std::vector<std::pair<std::string, std::string>> shown;
    for (const Wire::Task& held : tasks)
        shown.emplace_back(held.id, held.title);
    return shown;
}

// Frames sent right behind a snapshot read aside wait for it: the client ends where folding the
// same frames in order ends, in the feed and in the task view models.
TEST_F(FrameReading, UpdatesRightBehindASnapshotReadAsideApplyAfterItInOrder)
{
    signIn();
    FakeSocket socket = nextSocket();
    const std::vector<Wire::ServerToClient> frames{
        Wire::ServerToClient(largeSnapshot("big")),
        Wire::ServerToClientTaskUpdated{task("big3", "g1", "First change")},
        Wire::ServerToClientTaskUpdated{task("fresh", "g1", "New after the snapshot")},
        Wire::ServerToClientTaskUpdated{task("big3", "g1", "Second change")},
        Wire::ServerToClientTaskRemoved{"big9"},
        Wire::ServerToClientTaskUpdated{task("big9", "g1", "Back again")},
    };
    FeedState expected;
    for (const Wire::ServerToClient& frame : frames) {
        socket.sendText(text(frame));
        expected.apply(frame);
    }
    ASSERT_TRUE(waitForReading([&] { return readingAside() || client().hasSnapshot(); }));
    EXPECT_FALSE(client().hasSnapshot()) << "the snapshot was read on the window's thread";

    ASSERT_TRUE(waitForReading([&] { return client().feed().task("big9") && client().feed().task("big9")->title == "Back again"; }));
    EXPECT_EQ(titles(client().feed().tasks()), titles(expected.tasks()));
    const auto& models = client().factoryTasks();
    ASSERT_EQ(models.size(), expected.tasks().size());
    for (std::size_t at = 0; at < models.size(); ++at)
        EXPECT_EQ(models[at].id, expected.tasks()[at].id) << "view model " << at;
}

// A second snapshot that arrives while the first is still being read replaces it whole: what the
// client shows goes from the first organisation to the second and is never a mix of them, and the
// update sent behind the second applies to it.
TEST_F(FrameReading, ASnapshotArrivingBehindAnotherSupersedesItWhole)
{
    signIn();
    FakeSocket socket = nextSocket();
    OrganisationsSeen seen(client());

    socket.sendText(text(Wire::ServerToClient(largeSnapshot("first"))));
    socket.sendText(text(Wire::ServerToClient(largeSnapshot("second"))));
    socket.sendText(text(Wire::ServerToClientTaskUpdated{task("second5", "g1", "Changed on the second")}));
    ASSERT_TRUE(waitForReading([&] {
        seen.look();
        const Wire::Task* changed = client().feed().task("second5");
        return changed && changed->title == "Changed on the second";
    }));
    ASSERT_TRUE(doneReading());
    seen.look();
    EXPECT_EQ(shownOrganisation(client()), "second");
    EXPECT_FALSE(client().feed().task("first0"));
    std::erase(seen.seen(), std::string());
    EXPECT_EQ(seen.seen().back(), "second");
    EXPECT_LE(seen.seen().size(), 2u);
}

// A large snapshot that does not read is reported and changes nothing: the organisation shown
// stays whole, and the link goes on with the frames behind it.
TEST_F(FrameReading, ASnapshotThatDoesNotReadKeepsTheOrganisationShown)
{
    signIn();
    FakeSocket socket = nextSocket();
    socket.sendText(text(Wire::ServerToClient(largeSnapshot("kept"))));
    ASSERT_TRUE(waitForReading([&] { return shownOrganisation(client()) == "kept"; }));

    const CaughtMessages caught;
    std::string broken = text(Wire::ServerToClient(largeSnapshot("broken")));
    broken.resize(broken.size() / 2);
    ASSERT_GE(static_cast<qsizetype>(broken.size()), LiveSocketDriver::readAsideCharacters);
    socket.sendText(broken);
    socket.sendText(text(Wire::ServerToClientTaskUpdated{task("kept2", "g1", "Changed after the broken one")}));
    ASSERT_TRUE(waitForReading([&] { return client().feed().task("kept2")->title == "Changed after the broken one"; }));

    EXPECT_EQ(shownOrganisation(client()), "kept");
    EXPECT_EQ(client().status().phase, Phase::live);
    EXPECT_EQ(std::count_if(CaughtMessages::warnings().begin(), CaughtMessages::warnings().end(),
                            [](const QString& warning) { return warning.startsWith("Tarvo Zezuzoz: can't read the factory's message:"); }),
              1);
}

// A snapshot still being read when its socket is replaced belongs to the old socket: it is
// dropped, and the new socket's own snapshot is the organisation.
TEST_F(FrameReading, AFrameReadForASocketSinceReplacedIsDropped)
{
    signIn();
    FakeSocket first = nextSocket();
    first.sendText(text(Wire::ServerToClient(largeSnapshot("stale"))));
    ASSERT_TRUE(waitForReading([&] { return readingAside() || client().hasSnapshot(); }));
    ASSERT_FALSE(client().hasSnapshot()) << "the snapshot was read on the window's thread";

    client().connectToFactory();
    FakeSocket second = nextSocket();
    ASSERT_TRUE(doneReading());
    QCoreApplication::processEvents();
    EXPECT_FALSE(client().hasSnapshot());
    EXPECT_TRUE(client().factoryTasks().empty());

    second.sendText(text(Wire::ServerToClient(snapshot())));
    ASSERT_TRUE(waitForReading([&] { return client().status().phase == Phase::live; }));
    EXPECT_EQ(client().feed().tasks().size(), 2u);
    EXPECT_FALSE(client().feed().task("stale0"));
}

TEST_F(FrameReading, AFrameReadAfterSigningOutIsDropped)
{
    signIn();
    FakeSocket socket = nextSocket();
    socket.sendText(text(Wire::ServerToClient(largeSnapshot("gone"))));
    ASSERT_TRUE(waitForReading([&] { return readingAside() || client().hasSnapshot(); }));
    ASSERT_FALSE(client().hasSnapshot());

    bool signedOut = false;
    client().signOut([&](auto) { signedOut = true; });
    ASSERT_TRUE(waitForReading([&] { return signedOut; }));
    ASSERT_TRUE(doneReading());
    QCoreApplication::processEvents();
    EXPECT_FALSE(client().hasSnapshot());
    EXPECT_TRUE(client().feed().tasks().empty());
}

} // namespace
} // namespace livetest
