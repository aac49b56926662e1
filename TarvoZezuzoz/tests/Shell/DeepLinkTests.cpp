// Links routed into the window, and a later launch of the app handing its link to the running one
// over the local socket.

#include "ShellFixture.h"

#include <TarvoZezuzoz/Components/EmptyState.h>
#include <TarvoZezuzoz/Platform/DeepLinks.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/OpenSession.h>
#include <TarvoZezuzoz/State/TaskPopovers.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>

namespace {

using namespace shelltest;
using Kind = Destination::Kind;

class DeepLinkTest : public ShellFixture {
protected:
    DeepLinkTest() { launch({"app", "-mock", "YES"}); }

    // Opens a link as the desktop hands it over; returns the answer a later launch would get.
    QString open(const QString& link)
    {
        if (!m_links) {
            m_links = std::make_unique<DeepLinks>(folder(QStringLiteral("links")));
            QObject::connect(m_links.get(), &DeepLinks::opened, &window(), &MainWindow::openLink);
        }
        const QString answer = m_links->open(link);
        settle();
        return answer;
    }

    QString pageDetail()
    {
        auto* empty = window().router().page()->findChild<EmptyStateView*>();
        return empty && empty->state().detail ? *empty->state().detail : QString();
    }

    std::unique_ptr<DeepLinks> m_links;
};

TEST_F(DeepLinkTest, RoutesValidLinks)
{
    window();
    const std::string known(Navigation::startTask);
    struct Row {
        const char* name;
        QString link;
        std::function<void()> check;
    };
    const Row rows[] = {
        {"known task", QStringLiteral("tarvofactory://task/") + QString::fromStdString(known) + QStringLiteral("/extra"),
         [&] {
             EXPECT_EQ(state().navigation().focusedTask(), std::optional<std::string>(known));
             EXPECT_EQ(state().navigation().destination(), Destination::goal(state().taskSource().task(known)->goalID));
             EXPECT_EQ(pageName(), QStringLiteral("TaskFocusView"));
         }},
        {"session", QStringLiteral("tarvofactory://session/mac-mini/s1"),
         [&] {
             EXPECT_EQ(state().navigation().destination(), Destination(Kind::machines));
             EXPECT_EQ(state().popovers().openingLiveSession(), std::optional<OpenSession>({"mac-mini", "s1"}));
         }},
        {"doc", QStringLiteral("tarvofactory://doc/d42"),
         [&] {
             EXPECT_EQ(state().navigation().destination(), Destination::doc("d42"));
             EXPECT_EQ(pageName(), QStringLiteral("DocPage"));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(open(row.link), QStringLiteral("ok"));
        row.check();
    }
}

TEST_F(DeepLinkTest, UnknownTaskShowsNotFoundAndNeverAnotherTask)
{
    window();
    const Destination before = state().navigation().destination();
    EXPECT_EQ(open(QStringLiteral("tarvofactory://task/NOPE-404")), QStringLiteral("ok"));
    EXPECT_EQ(state().navigation().focusedTask(), std::optional<std::string>("NOPE-404"));
    EXPECT_EQ(state().navigation().destination(), before) << "no goal page of some other task";
    EXPECT_EQ(pageName(), QStringLiteral("TaskFocusView"));
    EXPECT_EQ(pageDetail(), QStringLiteral("No task has the id NOPE-404."));
    EXPECT_EQ(labelText(QStringLiteral("breadcrumb.id")), QStringLiteral("NOPE-404"));
    EXPECT_TRUE(labelText(QStringLiteral("breadcrumb.title")).isEmpty());
}

TEST_F(DeepLinkTest, ALinkBringsBackTheClosedMainWindow)
{
    appWindows().showSettings();
    window().close();
    ASSERT_FALSE(window().isVisible());
    const std::string known(Navigation::startTask);
    EXPECT_EQ(open(QStringLiteral("tarvofactory://task/") + QString::fromStdString(known)), QStringLiteral("ok"));
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(state().navigation().focusedTask(), std::optional<std::string>(known));
    ASSERT_NE(appWindows().settings(), nullptr);
    EXPECT_TRUE(appWindows().settings()->isVisible()) << "the Settings window stays open beside it";
}

TEST_F(DeepLinkTest, InvalidLinksChangeNothing)
{
    window();
    state().setDestination(Destination(Kind::inbox));
    const QString rows[] = {
        QStringLiteral("https://example.com/task/A-1"),
        QStringLiteral("tarvofactory://task/"),
        QStringLiteral("tarvofactory://task/..%2F..%2Fetc"),
        QStringLiteral("tarvofactory://session/mac-mini"),
        QStringLiteral("tarvofactory://goal/Auth"),
        QStringLiteral("tarvofactory://task/") + QString(200, QLatin1Char('x')),
    };
    for (const QString& link : rows) {
        SCOPED_TRACE(link.toStdString());
        const QString answer = open(link);
        EXPECT_NE(answer, QStringLiteral("ok"));
        EXPECT_FALSE(answer.isEmpty()) << "a refused link says why";
        EXPECT_EQ(state().navigation().destination(), Destination(Kind::inbox));
        EXPECT_FALSE(state().navigation().focusedTask());
    }
}

class LiveDeepLinkTest : public ShellFixture {};

TEST_F(LiveDeepLinkTest, UnknownTaskAsksTheFactory)
{
    auto socket = live();
    window();
    DeepLinks links(folder(QStringLiteral("links")));
    QObject::connect(&links, &DeepLinks::opened, &window(), &MainWindow::openLink);
    ASSERT_EQ(links.open(QStringLiteral("tarvofactory://task/FAR-9")), QStringLiteral("ok"));
    settle();
    EXPECT_EQ_SOON(state().navigation().focusedTask(), std::optional<std::string>("FAR-9"));
    auto asked = socket.waitFor([](const tarvo::fake::Frame& frame) {
        return frame.isText() && frame.data.find("FAR-9") != std::string::npos;
    });
    EXPECT_TRUE(asked) << asked.error();
    auto* empty = window().router().page()->findChild<EmptyStateView*>();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->state().detail, QStringLiteral("No task has the id FAR-9 yet. Asking the factory…"));
}

// A second launch of the real program with a link hands it to this process's window and exits.
class HandOffTest : public DeepLinkTest {
protected:
    // Runs the app's program with this folder as its runtime folder, so it finds our socket.
    int launchApp(const QStringList& arguments, QString* errors)
    {
        QProcess app;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder(QStringLiteral("config")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        app.setProcessEnvironment(environment);
        app.start(QStringLiteral(TARVO_APP_PROGRAM), arguments);
        EXPECT_TRUE(app.waitForStarted(10000));
        // The hand-off runs on this process's event loop: wait for the child while serving it.
        const bool finished = QTest::qWaitFor([&] { return app.state() == QProcess::NotRunning; }, 20000);
        if (!finished) {
            app.kill();
            app.waitForFinished(5000);
            return -1;
        }
        *errors = QString::fromUtf8(app.readAllStandardError());
        return app.exitStatus() == QProcess::NormalExit ? app.exitCode() : -1;
    }

    QTemporaryDir runtime;
};

TEST_F(HandOffTest, LaterLaunchHandsItsLinkToTheRunningWindow)
{
    window();
    DeepLinks links(QDir(runtime.path()).filePath(QStringLiteral("tarvo-zezuzoz.links")));
    QObject::connect(&links, &DeepLinks::opened, &window(), &MainWindow::openLink);
    QString error;
    ASSERT_TRUE(links.listen(&error)) << error.toStdString();

    struct Row {
        const char* name;
        QString link;
        int exitCode;
        std::optional<std::string> focused;
    };
    const Row rows[] = {
        {"refused", QStringLiteral("tarvofactory://task/.."), 2, std::nullopt},
        {"accepted", QStringLiteral("tarvofactory://task/") + QLatin1String(Navigation::startTask.data()), 0,
            std::string(Navigation::startTask)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QString errors;
        EXPECT_EQ(launchApp({row.link}, &errors), row.exitCode) << errors.toStdString();
        if (row.exitCode != 0)
            EXPECT_TRUE(errors.contains(QStringLiteral("refused"))) << errors.toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return state().navigation().focusedTask() == row.focused; }, 20000));
    }
}

TEST_F(HandOffTest, ALaterLaunchWithoutALinkBringsTheRunningWindowForwardAndEnds)
{
    window();
    DeepLinks links(QDir(runtime.path()).filePath(QStringLiteral("tarvo-zezuzoz.links")));
    QSignalSpy forward(&links, &DeepLinks::launchedAgain);
    QString error;
    ASSERT_TRUE(links.listen(&error)) << error.toStdString();
    QString errors;
    EXPECT_EQ(launchApp({QStringLiteral("-mock"), QStringLiteral("YES")}, &errors), 0) << "a second window opened: " << errors.toStdString();
    EXPECT_EQ(forward.count(), 1);
}

} // namespace
