// A later launch of the real program hands its settings to the running app along with its link:
// the running app opens the page "-destination" names and asks in its window whether to take the
// sign-in "-signInTo" asks for, and the later launch says so and names what it could not hand over.
// A request the running app refuses changes nothing there, and the later launch ends with status 2.

#include <TarvoZezuzoz/App/TarvoZezuzozApp.h>
#include <TarvoZezuzoz/Models/Destination.h>
#include <TarvoZezuzoz/Platform/DeepLinks.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/Sheets.h>
#include <TarvoZezuzoz/Views/Shell/MainWindow.h>
#include <TarvoZezuzoz/Views/Shell/WindowSheets.h>
#include <TarvoZezuzoz/tests/Support/PrivateDesktop.h>
#include <TarvoZezuzoz/tests/Support/ScopedEnvironment.h>

#include "testing/FakeFactory.h"

#include <QAbstractButton>
#include <QDialog>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

namespace {

class LaunchHandOff : public ::testing::Test {
protected:
    LaunchHandOff() { desktop.enter(environment); }

    struct Ended {
        int exitCode = -1;
        QString errors;
    };

    // Runs the program in the same desktop; this process's event loop serves the hand-off meanwhile.
    Ended launchAgain(const QStringList& arguments)
    {
        QProcess later;
        later.setProcessEnvironment(desktop.environment());
        later.start(QStringLiteral(TARVO_APP_PROGRAM), arguments);
        EXPECT_TRUE(later.waitForStarted(10000));
        if (!QTest::qWaitFor([&] { return later.state() == QProcess::NotRunning; }, 30000)) {
            later.kill();
            later.waitForFinished(5000);
            return {};
        }
        return {later.exitStatus() == QProcess::NormalExit ? later.exitCode() : -1, QString::fromUtf8(later.readAllStandardError())};
    }

    bool askedToSignIn() const
    {
        for (const tarvo::fake::HttpRequest& request : factory.requests())
            if (request.path == "/auth/device/start")
                return true;
        return false;
    }

    bool reachedTheFactory() const { return !factory.requests().empty(); }

    PrivateDesktop desktop;
    ScopedEnvironment environment;
    tarvo::fake::FakeFactory factory;
};

TEST_F(LaunchHandOff, TheRunningAppActsOnTheSettingsALaterLaunchHandsOver)
{
    TarvoZezuzozApp app({"TarvoZezuzoz"});
    QString error;
    ASSERT_TRUE(app.listenForLinks(&error)) << error.toStdString();
    app.start({});
    const QString address = QString::fromStdString(factory.baseUrl());

    const Ended later = launchAgain({QStringLiteral("-destination"), QStringLiteral("machines"), QStringLiteral("-signInTo"), address,
                                     QStringLiteral("-width"), QStringLiteral("900")});
    EXPECT_EQ(later.exitCode, 0) << later.errors.toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return app.state().navigation().destination() == Destination(Destination::Kind::machines); }, 10000));
    EXPECT_TRUE(later.errors.contains(QStringLiteral("-width was not handed to the running app"))) << later.errors.toStdString();
    const QString question = QString::fromStdString(app.state().sheets().handedSignInQuestion());
    EXPECT_TRUE(question.startsWith(QStringLiteral("Sign in to ") + address)) << question.toStdString();
    EXPECT_TRUE(later.errors.contains(QStringLiteral("the running app took this launch: the window asks \"") + question + "\""))
        << later.errors.toStdString();

    // Nothing goes to the address until the person says yes in the window.
    QDialog* asked = app.window().sheets().handedSignIn();
    ASSERT_NE(asked, nullptr);
    EXPECT_FALSE(reachedTheFactory());
    auto* yes = asked->findChild<QAbstractButton*>(QStringLiteral("handedSignIn.yes"));
    ASSERT_NE(yes, nullptr);
    QTest::mouseClick(yes, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return askedToSignIn(); }, 10000)) << "the sign-in was not started";
    EXPECT_TRUE(app.state().sheets().showOnboarding());
}

// The launch checks the address as the sign-in would before handing anything over.
TEST_F(LaunchHandOff, ALaunchWithAnAddressTheSignInRefusesEndsWithItsReason)
{
    TarvoZezuzozApp app({"TarvoZezuzoz"});
    QString error;
    ASSERT_TRUE(app.listenForLinks(&error)) << error.toStdString();
    app.start({});
    struct Row {
        QString address;
        QString reason;
    };
    const Row rows[] = {
        {QString(), QStringLiteral("-signInTo \"\": no address is given")},
        {QStringLiteral("file:///etc/passwd"), QStringLiteral("-signInTo \"file:///etc/passwd\": A factory's address starts with https://")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.address.toStdString());
        const Ended later = launchAgain({QStringLiteral("-signInTo"), row.address});
        EXPECT_EQ(later.exitCode, 2);
        EXPECT_TRUE(later.errors.contains(row.reason)) << later.errors.toStdString();
        EXPECT_FALSE(app.state().sheets().handedSignIn());
    }
}

TEST_F(LaunchHandOff, ASettingTheRunningAppDoesNotTakeIsRefusedAndNothingIsActedOn)
{
    TarvoZezuzozApp app({"TarvoZezuzoz"});
    QString error;
    ASSERT_TRUE(app.listenForLinks(&error)) << error.toStdString();
    app.start({});
    const Destination before = app.state().navigation().destination();
    struct Row {
        const char* name;
        LaunchSettings settings;
        const char* reason;
    };
    const Row rows[] = {
        {"unknown key", {{"destination", "inbox"}, {"actions", "quit"}}, "-actions: not a setting the running app takes from another launch"},
        {"no page", {{"destination", "nowhere"}}, "-destination \"nowhere\": not a page"},
        {"a doc id that climbs", {{"destination", "doc:../../x"}}, "-destination \"doc:../../x\": the id is not"},
        {"a sign-in to no address", {{"signInTo", ""}}, "-signInTo \"\": no address is given"},
        {"a sign-in to a file", {{"destination", "inbox"}, {"signInTo", "file:///etc/passwd"}}, "-signInTo \"file:///etc/passwd\": A factory's"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::optional<QString> answer;
        QString failure;
        std::atomic<bool> finished = false;
        // The hand-off blocks: it runs on a thread of its own while this one serves it.
        std::thread sender([&] {
            answer = DeepLinks::handOff(DeepLinks::defaultSocketPath(), LaunchRequest{{}, row.settings}, DeepLinks::handOffDeadline, &failure);
            finished = true;
        });
        const bool done = QTest::qWaitFor([&] { return finished.load(); }, 20000);
        sender.join();
        ASSERT_TRUE(done && answer) << failure.toStdString();
        EXPECT_TRUE(answer->startsWith(QLatin1String(row.reason))) << answer->toStdString();
        EXPECT_EQ(app.state().navigation().destination(), before);
        EXPECT_FALSE(app.state().sheets().handedSignIn());
    }
}

TEST(LaunchRequests, ALineCarriesTheLinkAndTheSettingsAndAnythingElseIsRefused)
{
    const LaunchRequest request{QStringLiteral("tarvofactory://task/A-1"), {{"signInTo", "https://factory.example"}, {"destination", "inbox"}}};
    QString error;
    const auto read = DeepLinks::readRequest(DeepLinks::requestLine(request), &error);
    ASSERT_TRUE(read) << error.toStdString();
    EXPECT_EQ(read->link, request.link);
    EXPECT_EQ(read->settings.size(), 2u);
    EXPECT_EQ(DeepLinks::requestLine({QStringLiteral("tarvofactory://task/A-1"), {}}), QByteArray("tarvofactory://task/A-1"))
        << "a bare link goes over as before";
    for (const char* line : {"{", "{\"link\":1,\"settings\":{}}", "{\"link\":\"\",\"settings\":{\"destination\":3}}"}) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(DeepLinks::readRequest(QByteArray(line), &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

} // namespace
