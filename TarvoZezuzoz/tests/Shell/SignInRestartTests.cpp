// A sign-in outlives the app: a first run signs in to the fake factory and quits, a second run of
// the real program with the same home folder reads the token back from the desktop's secret
// service, connects with it and shows the factory's tasks. The secret service is a real
// gnome-keyring on a session bus of the test's own.

#include <TarvoZezuzoz/tests/Live/LiveTesting.h>
#include <TarvoZezuzoz/tests/Support/PrivateDesktop.h>
#include <TarvoZezuzoz/tests/Support/PrivateSessionBus.h>
#include <TarvoZezuzoz/tests/Support/RequiredPrograms.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace signinrestart {
namespace {

using tarvo::fake::Endpoint;
using tarvo::fake::FakeSocket;

constexpr int eventWait = 30'000;
QString appProgram() { return QStringLiteral(TARVO_APP_PROGRAM); }

// What a run wrote to its standard error so far, read while the event loop runs.
struct ErrorLines {
    QProcess& app;
    QString text;
    bool contains(const QString& line)
    {
        text += QString::fromUtf8(app.readAllStandardError());
        return text.contains(line);
    }
};

void quit(QProcess& app)
{
    app.terminate();
    if (!app.waitForFinished(10'000))
        app.kill();
    app.waitForFinished(10'000);
}

// The connection of the factory carrying that bearer token, once it has subscribed.
std::optional<FakeSocket> subscribedWith(tarvo::fake::FakeFactory& factory, const std::string& token)
{
    std::optional<FakeSocket> found;
    const auto look = [&] {
        for (const FakeSocket& socket : factory.connections(Endpoint::Client))
            if (socket.upgrade().bearer() == token && !socket.frames().empty())
                found = socket;
        return found.has_value();
    };
    if (!QTest::qWaitFor(look, eventWait))
        return std::nullopt;
    return found;
}

bool hasFrame(const FakeSocket& socket, const std::string& needle)
{
    for (const auto& frame : socket.frames())
        if (frame.isText() && frame.data.find(needle) != std::string::npos)
            return true;
    return false;
}

bool desktopServicesInstalled()
{
    return PrivateSessionBus::available() && !QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon")).isEmpty();
}

TEST(SignInRestart, ASecondRunIsLiveWithTheTokenFromTheSecretService)
{
    TARVO_REQUIRE_PROGRAMS(desktopServicesInstalled(), "dbus-daemon and gnome-keyring-daemon (Debian packages dbus and gnome-keyring)");
    PrivateDesktop desktop;
    std::string why;
    ASSERT_TRUE(desktop.startKeyring(&why)) << why;

    tarvo::fake::FakeFactory factory;
    factory.approveDeviceSignIn(tarvo::fake::SignIn{"member-token", R"({"login":"tester","role":"member"})", "acme"});
    const std::string snapshotText = livetest::text(Wire::ServerToClient(livetest::snapshot()));
    factory.onFrame(Endpoint::Client, [snapshotText](FakeSocket socket, const tarvo::fake::Frame& frame) {
        if (tarvo::fake::jsonType("subscribe")(frame))
            socket.sendText(snapshotText);
    });

    auto first = desktop.launch(appProgram(), {QStringLiteral("-signInTo"), QString::fromStdString(factory.baseUrl())});
    ErrorLines firstLines{*first, {}};
    const bool signedIn = QTest::qWaitFor([&] { return firstLines.contains(QStringLiteral("Signed in to 127.0.0.1.")); }, eventWait);
    const std::optional<FakeSocket> firstSocket = subscribedWith(factory, "member-token");
    quit(*first);
    ASSERT_TRUE(signedIn) << firstLines.text.toStdString();
    ASSERT_TRUE(firstSocket) << "the first run never connected";

    auto second = desktop.launch(appProgram(), {});
    std::optional<FakeSocket> secondSocket;
    const auto secondConnected = [&] {
        const auto all = factory.connections(Endpoint::Client);
        for (std::size_t index = 1; index < all.size(); ++index)
            if (all[index].upgrade().bearer() == "member-token" && !all[index].frames().empty())
                secondSocket = all[index];
        return secondSocket.has_value();
    };
    if (!QTest::qWaitFor(secondConnected, eventWait))
        secondSocket.reset();
    ErrorLines secondLines{*second, {}};
    if (!secondSocket) {
        quit(*second);
        FAIL() << "the second run never connected with the stored token: " << secondLines.contains({}) << secondLines.text.toStdString();
    }

    // A later launch hands the task's link to the running window, which opens the task it knows
    // from the snapshot and tells the factory it is looking at it.
    auto link = desktop.launch(appProgram(), {QStringLiteral("tarvofactory://task/t1")});
    EXPECT_TRUE(link->waitForFinished(eventWait));
    EXPECT_EQ(link->exitCode(), 0) << link->readAllStandardError().toStdString();
    const bool viewing = QTest::qWaitFor([&] { return hasFrame(*secondSocket, R"("viewing":"t1")"); }, eventWait);
    quit(*second);
    EXPECT_TRUE(viewing) << secondLines.contains({}) << secondLines.text.toStdString();
    EXPECT_FALSE(hasFrame(*secondSocket, R"("type":"task.get")")) << "the task was not known from the snapshot";
}

// Without the keyring's programs the restart test cannot run: a CI run then fails rather than
// passing with the test skipped, and a developer's run skips it.
TEST(SignInRestart, MissingDesktopServicesFailUnderCIAndSkipElsewhere)
{
    struct Row {
        const char* ci;
        int exitCode;
    };
    const QTemporaryDir emptyPath;
    for (const Row& row : {Row{"true", 1}, Row{"", 0}}) {
        SCOPED_TRACE(row.ci);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PATH"), emptyPath.path());
        environment.insert(QStringLiteral("CI"), QString::fromLatin1(row.ci));
        // Run as one of CTest's shards, the program would run only its share of the one test named.
        for (const char* shardVariable : {"GTEST_SHARD_INDEX", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_STATUS_FILE"})
            environment.remove(QString::fromLatin1(shardVariable));
        QProcess run;
        run.setProcessEnvironment(environment);
        run.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=SignInRestart.ASecondRunIsLiveWithTheTokenFromTheSecretService")});
        ASSERT_TRUE(run.waitForFinished(eventWait));
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.exitCode(), row.exitCode) << run.readAllStandardOutput().toStdString();
    }
}

// A sign-in address that cannot be used is said plainly, by the sign-in's own rule, and ends the
// launch as other arguments the app cannot use do: nothing is signed in to and no window waits on it.
TEST(SignInRestart, AnUnusableSignInAddressEndsTheLaunchWithAClearLine)
{
    struct Row {
        const char* typed;
        const char* line;
    };
    const Row rows[] = {
        {"ftp://factory.example.com", "-signInTo \"ftp://factory.example.com\": A factory's address starts with https:// (or http:// on this computer)."},
        {"http://factory.example.com", "-signInTo \"http://factory.example.com\": This factory's address isn't secure: use an https address."},
    };
    PrivateDesktop desktop;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        auto app = desktop.launch(appProgram(), {QStringLiteral("-signInTo"), QString::fromLatin1(row.typed)});
        const bool ended = app->waitForFinished(60000);
        if (!ended)
            quit(*app);
        ASSERT_TRUE(ended) << "the app ran on a bad address";
        EXPECT_EQ(app->exitCode(), 2);
        const QString said = QString::fromUtf8(app->readAllStandardError());
        EXPECT_TRUE(said.contains(QString::fromLatin1(row.line))) << said.toStdString();
    }
}

} // namespace
} // namespace signinrestart
