#pragma once

// A live client against the fake factory, with timers the test fires and an in-memory token store.

#include "LiveTesting.h"
#include "RecordingOpener.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QMetaObject>
#include <QTemporaryDir>

namespace livetest {

// The id of a factory icon, as its link names it.
inline const std::string iconId = "11111111-2222-4333-8444-555555555555";

// A small red icon as the factory serves it.
inline std::string redPng()
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

class ClientFixture : public ::testing::Test {
protected:
    static constexpr std::string_view memberToken = "member-token";

    ClientFixture()
    {
        application();
        factory.addMemberToken(std::string(memberToken));
        factory.onConnect(Endpoint::Client, [this](FakeSocket) { ++accepted; });
    }

    std::unique_ptr<ZezuzozClient> makeClient(std::shared_ptr<KeychainBackend> store = nullptr)
    {
        auto manual = std::make_unique<ManualTimers>();
        timers = manual.get();
        ZezuzozClient::Services services{defaults,     store ? store : keychain, transport,
                                         &notifier,    std::move(manual),         [this] { return wallClock; },
                                         false,        &liveData,                 &opener,
                                         folder("icons"), folder("home"),         folder("tmp")};
        return std::make_unique<ZezuzozClient>(std::move(services));
    }

    ZezuzozClient& client()
    {
        if (!m_client)
            m_client = makeClient();
        return *m_client;
    }

    ZezuzozAPI::SignInResult signInResult(std::string token = std::string(memberToken), std::string login = "tester")
    {
        ZezuzozAPI::SignInResult result;
        result.server = boost::urls::url(factory.baseUrl());
        result.token = std::move(token);
        result.member = member(std::move(login));
        result.org = "acme";
        return result;
    }

    void signIn(std::string token = std::string(memberToken))
    {
        bool stored = false;
        client().signIn(signInResult(std::move(token)), [&](Keychain::Result<void> result) { stored = result.has_value(); });
        ASSERT_TRUE(waitUntil([&] { return stored; }));
    }

    // The next socket the factory accepted, once it carries the client's subscription.
    FakeSocket nextSocket()
    {
        const std::size_t before = sockets.size();
        EXPECT_TRUE(waitUntil([&] { return accepted > before; }));
        auto socket = factory.waitForConnection(Endpoint::Client);
        EXPECT_TRUE(socket) << socket.error();
        sockets.push_back(*socket);
        EXPECT_TRUE(waitUntil([&] { return !sockets.back().frames().empty(); })) << "no subscription";
        return sockets.back();
    }

    // Signs in and brings the client live with `first` as the organisation.
    FakeSocket goLive(Wire::ServerToClientSnapshot first = snapshot())
    {
        signIn();
        FakeSocket socket = nextSocket();
        socket.sendText(text(Wire::ServerToClient(std::move(first))));
        EXPECT_TRUE(waitUntil([&] { return client().status().phase == ZezuzozClient::Phase::live; }));
        return socket;
    }

    // Sends a frame and waits until the client has applied it.
    void deliver(FakeSocket& socket, Wire::ServerToClient message, const std::function<bool()>& applied)
    {
        socket.sendText(text(std::move(message)));
        ASSERT_TRUE(waitUntil(applied));
    }

    // The frames of a socket after its subscription, as JSON.
    static std::vector<boost::json::value> sent(const FakeSocket& socket)
    {
        std::vector<boost::json::value> frames;
        for (const auto& frame : socket.frames())
            if (frame.isText())
                frames.push_back(json(frame.data));
        return frames;
    }

    // Every message the client sent so far, once all of it reached the fake factory: a probe sent
    // now arrives after whatever is still on its way. It is sent from the window's queue, behind
    // what an action left there to do next (a toast once its message is out), so that has run too;
    // the sockets' own thread could otherwise deliver the probe before the window ran anything.
    // Probes, this one and earlier ones, are left out.
    std::vector<boost::json::value> sentSettled(const FakeSocket& socket)
    {
        const std::string marker = std::string(probePrefix) + std::to_string(++m_probes);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [this, marker] { EXPECT_TRUE(client().send(Wire::ClientMessageTaskAnswer{marker, marker})); },
            Qt::QueuedConnection);
        EXPECT_TRUE(waitUntil([&] {
            const auto frames = sent(socket);
            return !frames.empty() && probeID(frames.back()) == marker;
        }));
        return sentButProbes(socket);
    }

    // The frames that reached the socket so far, probes left out; no probe is sent.
    static std::vector<boost::json::value> sentButProbes(const FakeSocket& socket)
    {
        std::vector<boost::json::value> frames = sent(socket);
        std::erase_if(frames, [](const boost::json::value& frame) { return probeID(frame).starts_with(probePrefix); });
        return frames;
    }

    // A folder below the fixture's own temporary folder, so icons and copies never reach the
    // person's real folders.
    QString folder(const QString& name) const { return QDir(folders.path()).filePath(name); }

    QTemporaryDir folders;
    RecordingOpener opener;
    tarvo::fake::FakeFactory factory;
    MemoryUserDefaults defaults;
    QtExecutor executor;
    std::shared_ptr<MemoryKeychainBackend> keychain = std::make_shared<MemoryKeychainBackend>(executor);
    QtHTTPTransport transport{executor};
    RecordingNotifier notifier;
    LiveData liveData;
    ManualTimers* timers = nullptr;
    std::chrono::system_clock::time_point wallClock = std::chrono::system_clock::time_point(std::chrono::hours(500'000));
    std::vector<FakeSocket> sockets;
    std::atomic<std::size_t> accepted = 0;

private:
    static constexpr std::string_view probePrefix = "probe-";

    static std::string_view probeID(const boost::json::value& frame)
    {
        const auto* object = frame.if_object();
        const auto* id = object ? object->if_contains("id") : nullptr;
        return id && id->is_string() ? std::string_view(id->as_string()) : std::string_view();
    }

    std::unique_ptr<ZezuzozClient> m_client;
    int m_probes = 0;
};

} // namespace livetest
