// The whole road, as a person walks it: the runner built in this tree enrols with the fake factory
// and runs; the app, made as its program makes it, signs in to the same factory with the desktop's
// real secret service on a bus of the test's own; the runner's machine shows up in the app under
// this computer's name; a shell session opened from the machine's card shows what is typed into
// it on the app's terminal screen; and when the shell exits the app shows the session ended.

#include <TarvoZezuzoz/App/TarvoZezuzozApp.h>
#include <TarvoZezuzoz/Models/Destination.h>
#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Views/Sessions/LiveTerminal.h>
#include <TarvoZezuzoz/Views/Shell/MainWindow.h>
#include <TarvoZezuzoz/tests/Support/PrivateDesktop.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>
#include <TarvoZezuzoz/tests/Support/RequiredPrograms.h>

#include <testing/FakeFactory.h>
#include <testing/FakeOrganisation.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTest>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

namespace roadtest {
namespace {

// The sanitized runner and app start slowly on a busy machine.
constexpr int patience = 60'000;

QString runnerProgram() { return QStringLiteral(TARVO_RUNNER_PROGRAM); }

// The name the runner reports for this computer: its host name in lower case without ".local".
std::string thisComputer()
{
    QString name = QSysInfo::machineHostName();
    while (name.endsWith(QStringLiteral(".local")))
        name.chop(6);
    return name.toLower().toStdString();
}

// What a process wrote, for the failure message.
std::string outputOf(QProcess& process)
{
    return (process.readAllStandardOutput() + process.readAllStandardError()).toStdString();
}

void stop(QProcess& process)
{
    process.terminate();
    if (!process.waitForFinished(10'000))
        process.kill();
    process.waitForFinished(10'000);
}

// The runner of the test, stopped with its own tmux server at the end.
class RunningRunner {
public:
    RunningRunner(const PrivateDesktop& desktop, const QString& tmuxSocket)
        : m_tmuxServer(QDir(desktop.home()).filePath(QStringLiteral(".config/tarvo/tmux/%1.sock").arg(tmuxSocket))),
          m_process(desktop.launch(runnerProgram(), {QStringLiteral("run"), QStringLiteral("--tmux-socket"), tmuxSocket}))
    {
    }
    // The runner leaves its tmux server running, as it does for a person's sessions; it is gone
    // already when the last session ended.
    ~RunningRunner()
    {
        stop(*m_process);
        QProcess tmux;
        tmux.start(QStringLiteral("tmux"), {QStringLiteral("-S"), m_tmuxServer, QStringLiteral("kill-server")});
        tmux.waitForFinished(10'000);
    }
    QProcess& process() { return *m_process; }

private:
    QString m_tmuxServer;
    std::unique_ptr<QProcess> m_process;
};

const Wire::Machine* machineNamed(const ZezuzozClient& client, const std::string& name)
{
    const auto& machines = client.feed().machines();
    const auto found = std::ranges::find(machines, name, &Wire::Machine::name);
    return found == machines.end() ? nullptr : &*found;
}

// The terminal screen's rows as text, one per line.
std::string screenText(LiveTerminal& terminal)
{
    std::string out;
    const TerminalScreen& screen = terminal.view().screen();
    for (int row = 0; row < screen.size().rows; ++row)
        out += screen.rowText(row).trimmed().toStdString() + '\n';
    return out;
}

bool screenHasLine(LiveTerminal& terminal, const std::string& line)
{
    const TerminalScreen& screen = terminal.view().screen();
    for (int row = 0; row < screen.size().rows; ++row)
        if (screen.rowText(row).trimmed().toStdString() == line)
            return true;
    return false;
}

// What the window shows at a step of the road, for a person to look at.
void snap(MainWindow& window, const QString& step)
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    window.flush();
    EXPECT_TRUE(window.grab().save(renderPath(QStringLiteral("Road-") + step))) << step.toStdString();
}

void typeInto(LiveTerminal& terminal, const QString& text)
{
    QTest::keyClicks(&terminal.view(), text);
    QTest::keyClick(&terminal.view(), Qt::Key_Return);
}

TEST(Road, ARunnersMachineAndItsShellReachTheAppThroughOneFactory)
{
    const bool installed = std::ranges::all_of(std::initializer_list<const char*>{"dbus-daemon", "gnome-keyring-daemon", "tmux"},
                                               [](const char* program) {
                                                   return !QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty();
                                               });
    TARVO_REQUIRE_PROGRAMS(installed, "dbus-daemon, gnome-keyring-daemon and tmux (Debian packages dbus, gnome-keyring and tmux)");
    PrivateDesktop desktop;
    std::string why;
    ASSERT_TRUE(desktop.startKeyring(&why)) << why;

    tarvo::fake::FakeFactory factory;
    tarvo::fake::FakeOrganisation organisation(factory);
    factory.addEnrollCode("ROAD-0001", "road-runner-token");
    const QString address = QString::fromStdString(factory.baseUrl());

    auto enrol = desktop.launch(runnerProgram(), {QStringLiteral("enroll"), QStringLiteral("--url"), address,
                                                  QStringLiteral("--code"), QStringLiteral("ROAD-0001")});
    ASSERT_TRUE(enrol->waitForFinished(patience)) << outputOf(*enrol);
    ASSERT_EQ(enrol->exitCode(), 0) << outputOf(*enrol);
    const QString tmuxSocket = QStringLiteral("tarvo-road-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    RunningRunner runner(desktop, tmuxSocket);

    ScopedEnvironment environment;
    desktop.enter(environment);
    TarvoZezuzozApp app({"TarvoZezuzoz", "-signInTo", address.toStdString()});
    app.start({});
    AppState& state = app.state();
    const std::string hostname = thisComputer();
    const auto machineShown = [&] {
        const ZezuzozClient* client = state.client();
        const Wire::Machine* machine = client ? machineNamed(*client, hostname) : nullptr;
        return machine && machine->online;
    };
    ASSERT_TRUE(QTest::qWaitFor(machineShown, patience))
        << "no machine named " << hostname << " in the app; the runner said: " << outputOf(runner.process());
    const Wire::Machine& machine = *machineNamed(*state.client(), hostname);
    EXPECT_EQ(machine.tmuxSocket, std::optional(tmuxSocket.toStdString()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return machineNamed(*state.client(), hostname)->health.has_value(); }, patience))
        << "the machine's meters never reached the app";

    // The machine's card offers a new session; the person picks the shell.
    state.setDestination(Destination(Destination::Kind::machines));
    MainWindow& window = app.window();
    QAbstractButton* newSession = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            newSession = window.findChild<QAbstractButton*>(QStringLiteral("machineNewSession.button"));
            return newSession && newSession->isVisible();
        },
        patience))
        << "the machine's card offers no new session";
    snap(window, QStringLiteral("machines"));
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || menu->actions().isEmpty())
            return;
        menu->actions().first()->trigger();
        menu->close();
    });
    newSession->click();

    LiveTerminal* terminal = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            terminal = window.findChild<LiveTerminal*>();
            return terminal && terminal->state() == TerminalLink::State::live();
        },
        patience))
        << "no live terminal; the runner said: " << outputOf(runner.process());

    const std::string word = "road-" + QUuid::createUuid().toString(QUuid::Id128).left(10).toStdString();
    typeInto(*terminal, QStringLiteral("echo ") + QString::fromStdString(word));
    EXPECT_TRUE(QTest::qWaitFor([&] { return screenHasLine(*terminal, word); }, patience)) << screenText(*terminal);
    snap(window, QStringLiteral("terminal"));

    typeInto(*terminal, QStringLiteral("exit"));
    const auto endedShown = [&] {
        auto* banner = window.findChild<QWidget*>(QStringLiteral("liveEndedBanner"));
        return banner && banner->isVisible();
    };
    EXPECT_TRUE(QTest::qWaitFor(endedShown, patience)) << "the app never showed the session ended";
    snap(window, QStringLiteral("ended"));
    EXPECT_FALSE(state.client()->ends().empty());
}

} // namespace
} // namespace roadtest
