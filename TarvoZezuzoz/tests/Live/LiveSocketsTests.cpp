#include <TarvoZezuzoz/Live/LiveSockets.h>

#include <TarvoKit/Client/LiveConnection.h>

#include <testing/FakeFactory.h>

#include <QCoreApplication>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using tarvo::fake::Endpoint;
using tarvo::fake::FakeFactory;

constexpr qint64 messageLimit = 64 * 1024 * 1024;

// What the sockets' thread tells, recorded where it tells it: the test's own thread never runs its
// event loop while it waits, so it hears nothing through it.
class Heard {
public:
    explicit Heard(LiveSockets& sockets)
    {
        QObject::connect(&sockets, &LiveSockets::opened, &sockets, [this](quint64) { note([&] { ++opened; }); }, Qt::DirectConnection);
        QObject::connect(&sockets, &LiveSockets::textReceived, &sockets,
                         [this](quint64, const QString& text) { note([&] { texts.push_back(text.toStdString()); onThreads.push_back(QThread::currentThread()); }); },
                         Qt::DirectConnection);
        QObject::connect(&sockets, &LiveSockets::ended, &sockets,
                         [this](quint64, int code, const QString&) { note([&] { closeCodes.push_back(code); }); }, Qt::DirectConnection);
    }

    template <class Done>
    bool waitFor(Done done)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, 30s, [&] { return done(); });
    }

    int opened = 0;
    std::vector<std::string> texts;
    std::vector<QThread*> onThreads;
    std::vector<int> closeCodes;

private:
    template <class Change>
    void note(Change change)
    {
        {
            std::lock_guard lock(m_mutex);
            change();
        }
        m_changed.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
};

QNetworkRequest clientRequest(const FakeFactory& factory)
{
    QNetworkRequest request(QUrl(QString::fromStdString(factory.wsUrl(tarvo::fake::endpointPath(Endpoint::Client)))));
    request.setRawHeader("Authorization", "Bearer member-token");
    return request;
}

// Socket `id` opened on `thread` to a factory that knows the member, as the factory took it, once
// the thread told it was open.
std::optional<tarvo::fake::FakeSocket> opened(LiveSocketThread& thread, Heard& heard, FakeFactory& factory, quint64 id)
{
    factory.addMemberToken("member-token");
    thread.sockets().open(id, clientRequest(factory));
    auto socket = factory.waitForConnection(Endpoint::Client);
    EXPECT_TRUE(socket.has_value()) << socket.error();
    if (!socket || !heard.waitFor([&] { return heard.opened == 1; }))
        return std::nullopt;
    return *socket;
}

// The point of the sockets' thread: a message of many megabytes, sent in thousands of frames, is
// received and put together while the window's thread is busy with something else entirely.
TEST(LiveSockets, AMessageArrivesWholeWhileTheCallingThreadIsBusy)
{
    FakeFactory factory;
    LiveSocketThread thread(messageLimit);
    Heard heard(thread.sockets());
    auto socket = opened(thread, heard, factory, 1);
    ASSERT_TRUE(socket.has_value());

    std::string large(20 * 1024 * 1024, 'x');
    large.front() = '[';
    large.back() = ']';
    socket->sendText(large);
    socket->sendText("after");
    ASSERT_TRUE(heard.waitFor([&] { return heard.texts.size() == 2; })) << "the message waited for the calling thread";
    EXPECT_EQ(heard.texts[0], large);
    EXPECT_EQ(heard.texts[1], "after");
    for (QThread* on : heard.onThreads)
        EXPECT_NE(on, QThread::currentThread());
}

// A message over the limit is not read: the socket ends with the close code that says it was too
// large, which the connection names to the person.
TEST(LiveSockets, AMessageOverTheLimitEndsTheSocketAsTooLarge)
{
    FakeFactory factory;
    constexpr qint64 smallLimit = 64 * 1024;
    LiveSocketThread thread(smallLimit);
    Heard heard(thread.sockets());
    auto socket = opened(thread, heard, factory, 1);
    ASSERT_TRUE(socket.has_value());
    socket->sendText(std::string(std::size_t(smallLimit) + 1, 'x'));
    ASSERT_TRUE(heard.waitFor([&] { return !heard.closeCodes.empty(); }));
    EXPECT_EQ(heard.closeCodes, std::vector<int>{LiveConnection::messageTooLargeCloseCode});
    EXPECT_TRUE(heard.texts.empty());
}

int ownNiceness()
{
    return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
}

// Receiving a message of many megabytes takes its turns on the processor after the window's
// thread, so that on a busy machine the window still turns between its frames.
TEST(LiveSockets, TheSocketsThreadGivesWayToTheWindowsThread)
{
    LiveSocketThread thread(messageLimit);
    int niceness = ownNiceness();
    QMetaObject::invokeMethod(&thread.sockets(), [&] { niceness = ownNiceness(); }, Qt::BlockingQueuedConnection);
    EXPECT_GT(niceness, ownNiceness());
}

// Calls made in a row are carried out in that order: a socket closed right after it was written to
// still sends everything it was given, in order. (Qt ends the connection without waiting for the
// factory's answer to its close frame, so the factory may see it as lost.)
TEST(LiveSockets, CallsAreCarriedOutInTheOrderMade)
{
    FakeFactory factory;
    LiveSocketThread thread(messageLimit);
    Heard heard(thread.sockets());
    auto socket = opened(thread, heard, factory, 7);
    ASSERT_TRUE(socket.has_value());
    for (int n = 0; n < 50; ++n)
        thread.sockets().send(7, QString::number(n));
    thread.sockets().close(7, 4001);

    const auto closed = socket->waitClosed(30s);
    ASSERT_TRUE(closed.has_value()) << closed.error();
    if (closed->by == tarvo::fake::CloseInfo::By::Peer)
        EXPECT_EQ(closed->code, 4001);
    else
        EXPECT_EQ(closed->by, tarvo::fake::CloseInfo::By::Lost);
    std::vector<std::string> received;
    for (const auto& frame : socket->frames())
        received.push_back(frame.data);
    ASSERT_EQ(received.size(), 50u);
    for (int n = 0; n < 50; ++n)
        EXPECT_EQ(received[static_cast<std::size_t>(n)], std::to_string(n));
    EXPECT_TRUE(heard.closeCodes.empty()) << "a socket let go of was still heard";
}

// Ending the thread with a socket open, in the middle of a large message, lets everything go: the
// sanitizers' leak check and the socket's close at the factory tell.
TEST(LiveSockets, EndingTheThreadMidMessageLetsTheSocketGo)
{
    FakeFactory factory;
    std::optional<tarvo::fake::FakeSocket> socket;
    {
        LiveSocketThread thread(messageLimit);
        Heard heard(thread.sockets());
        socket = opened(thread, heard, factory, 3);
        ASSERT_TRUE(socket.has_value());
        socket->sendText(std::string(8 * 1024 * 1024, 'y'));
    }
    EXPECT_TRUE(socket->waitClosed(30s).has_value());
}

} // namespace
