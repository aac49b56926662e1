// The whole road, as a person walks it: the runner built in this tree enrols with the fake factory
// and runs; the app, made as its program makes it, signs in to the same factory with the desktop's
// real secret service on a bus of the test's own; the runner's machine shows up in the app under
// this computer's name; a shell session opened from the machine's card shows what is typed into
// it on the app's terminal screen; and when the shell exits the app shows the session ended. An
// agent of the runner that stops at a permission prompt is answered from the app's task page. And the
// whole loop of a task: created in the app, carried out by the stand-in agent on the runner in a
// worktree of the fake's sample repository, its permission prompt answered in the app, its diff and
// proof shown, and merged from the app into the sample repository. The sample organisation's
// statistics and day report show too.

#include <TarvoZezuzoz/App/TarvoZezuzozApp.h>
#include <TarvoZezuzoz/Models/Destination.h>
#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/Composer.h>
#include <TarvoZezuzoz/State/Sheets.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/Machines/MachineCardMenu.h>
#include <TarvoZezuzoz/Views/Review/PermissionPromptCard.h>
#include <TarvoZezuzoz/Views/Sessions/LiveTerminal.h>
#include <TarvoZezuzoz/Views/Shell/MainWindow.h>
#include <TarvoZezuzoz/Views/TaskParts/TaskComposer.h>
#include <TarvoZezuzoz/Views/Timeline/TaskTimeline.h>
#include <TarvoZezuzoz/Views/Timeline/TimelineRowsModel.h>
#include <TarvoZezuzoz/tests/Support/DrawnTexts.h>
#include <TarvoZezuzoz/tests/Support/PrivateDesktop.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>
#include <TarvoZezuzoz/tests/Road/SecretService.h>
#include <TarvoZezuzoz/tests/Support/RequiredPrograms.h>
#include <TarvoZezuzoz/tests/Support/SettledWindow.h>

#include <TarvoKit/Client/DiffFile.h>
#include <TarvoKit/Wire/ClientMessage.h>
#include <TarvoKit/Wire/RunnerMessage.h>
#include <TarvoKit/Wire/ServerToClient.h>
#include <TarvoKit/Wire/ServerToRunner.h>

#include <runner/tests/StandInClaude.h>
#include <testing/FakeFactory.h>
#include <testing/FakeOrganisation.h>
#include <testing/SampleRepository.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QStandardPaths>
#include <QSysInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <chrono>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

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

// A runner's program in an environment of its own, started from a folder of its own that it has no
// reason to write in.
std::unique_ptr<QProcess> launchRunner(const QProcessEnvironment& environment, const QString& folder, const QStringList& arguments)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    process->setWorkingDirectory(folder);
    process->start(runnerProgram(), arguments);
    EXPECT_TRUE(process->waitForStarted(PrivateDesktop::startWait));
    return process;
}

// The runner of the test, stopped with its own tmux server at the end.
class RunningRunner {
public:
    RunningRunner(const QProcessEnvironment& environment, const QString& tmuxSocket)
        : m_environment(environment), m_tmuxSocket(tmuxSocket),
          m_tmuxServer(QDir(environment.value(QStringLiteral("HOME"))).filePath(QStringLiteral(".config/tarvo/tmux/%1.sock").arg(tmuxSocket))),
          m_process(launch())
    {
    }
    // The runner leaves its tmux server running, as it does for a person's sessions; it is gone
    // already when the last session ended.
    ~RunningRunner()
    {
        stop(*m_process);
        tmux({QStringLiteral("kill-server")});
    }
    QProcess& process() { return *m_process; }
    // The folder it was started from.
    QString folder() const { return m_folder.path(); }

    // Stops the runner's program, and starts it again in the same home: its sessions stay in tmux.
    void stopProgram() { stop(*m_process); }
    void startProgram() { m_process = launch(); }
    // A second `run` in the same home, beside this one.
    std::unique_ptr<QProcess> again() const { return launch(); }

    // The exit status of tmux with these words, on the runner's own server.
    int tmux(const QStringList& words) const
    {
        QProcess tmux;
        tmux.start(QStringLiteral("tmux"), QStringList{QStringLiteral("-S"), m_tmuxServer} + words);
        tmux.waitForFinished(10'000);
        return tmux.exitStatus() == QProcess::NormalExit ? tmux.exitCode() : -1;
    }

private:
    std::unique_ptr<QProcess> launch() const
    {
        return launchRunner(m_environment, m_folder.path(), {QStringLiteral("run"), QStringLiteral("--tmux-socket"), m_tmuxSocket});
    }

    QProcessEnvironment m_environment;
    QString m_tmuxSocket;
    QString m_tmuxServer;
    QTemporaryDir m_folder;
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
    EXPECT_TRUE(tarvotest::settleWindow(window)) << step.toStdString() << ": the window never came to rest";
    EXPECT_TRUE(window.grab().save(renderPath(QStringLiteral("Road-") + step))) << step.toStdString();
}

// The task page's visible Yes chip of its question block, or null while it shows none.
QAbstractButton* shownYesOfTheQuestion(MainWindow& window)
{
    auto* block = window.findChild<QWidget*>(QStringLiteral("questionBlock"));
    const auto chips = block ? block->findChildren<QAbstractButton*>(QStringLiteral("questionChip")) : QList<QAbstractButton*>();
    const auto found = std::ranges::find(chips, QStringLiteral("Yes"), &QAbstractButton::text);
    return found == chips.end() || !(*found)->isVisible() ? nullptr : *found;
}

void typeInto(LiveTerminal& terminal, const QString& text)
{
    QTest::keyClicks(&terminal.view(), text);
    QTest::keyClick(&terminal.view(), Qt::Key_Return);
}

// The road's two programs on one factory: the runner enrolled and running with a tmux server of its own,
// the app signed in, and the runner's machine online in the app. A test puts what its runner's agents
// need into the desktop before this SetUp starts them.
class Road : public ::testing::Test {
protected:
    void SetUp() override
    {
        const bool installed = std::ranges::all_of(std::initializer_list<const char*>{"dbus-daemon", "gnome-keyring-daemon", "tmux"},
                                                   [](const char* program) {
                                                       return !QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty();
                                                   });
        TARVO_REQUIRE_PROGRAMS(installed, "dbus-daemon, gnome-keyring-daemon and tmux (Debian packages dbus, gnome-keyring and tmux)");
        std::string why;
        ASSERT_TRUE(desktop.startKeyring(&why)) << why;

        factory.addEnrollCode("ROAD-0001", "road-runner-token");
        const QString address = QString::fromStdString(factory.baseUrl());
        auto enrol = desktop.launch(runnerProgram(), {QStringLiteral("enroll"), QStringLiteral("--url"), address,
                                                      QStringLiteral("--code"), QStringLiteral("ROAD-0001")});
        ASSERT_TRUE(enrol->waitForFinished(patience)) << outputOf(*enrol);
        ASSERT_EQ(enrol->exitCode(), 0) << outputOf(*enrol);
        tmuxSocket = QStringLiteral("tarvo-road-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        runner.emplace(desktop.environment(), tmuxSocket);

        desktop.enter(environment);
        app.emplace(std::vector<std::string>{"TarvoZezuzoz", "-signInTo", address.toStdString()});
        app->start({});
        const auto machineShown = [&] {
            const Wire::Machine* machine = machineNamed(state().client(), hostname);
            return machine && machine->online;
        };
        ASSERT_TRUE(QTest::qWaitFor(machineShown, patience))
            << "no machine named " << hostname << " in the app; the runner said: " << outputOf(runner->process());
        // The sign-in ends once the keyring holds it, which its end of onboarding says; an app that goes
        // sooner leaves the keyring's answer to reach it after it has gone.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !state().sheets().showOnboarding(); }, patience)) << "the sign-in was never kept";
    }

    // The app's secret service goes with the app, before the desktop's bus does.
    ~Road() override
    {
        app.reset();
        letTheSecretServiceGo();
    }

    static void writeFile(const QString& path, const std::string& contents)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        ASSERT_EQ(file.write(contents.data(), qint64(contents.size())), qint64(contents.size())) << path.toStdString();
    }

    AppState& state() { return app->state(); }
    MainWindow& window() { return app->window(); }
    const Wire::Machine& machine() { return *machineNamed(state().client(), hostname); }

    PrivateDesktop desktop;
    tarvo::fake::FakeFactory factory;
    tarvo::fake::FakeOrganisation organisation{factory};
    const std::string hostname = thisComputer();
    QString tmuxSocket;
    std::optional<RunningRunner> runner;
    ScopedEnvironment environment;
    std::optional<TarvoZezuzozApp> app;
};

TEST_F(Road, ARunnersMachineAndItsShellReachTheAppThroughOneFactory)
{
    EXPECT_EQ(machine().tmuxSocket, std::optional(tmuxSocket.toStdString()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return machine().health.has_value(); }, patience))
        << "the machine's meters never reached the app";

    // The machine's card offers a new session; the person picks the shell.
    state().setDestination(Destination(Destination::Kind::machines));
    QAbstractButton* newSession = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            newSession = window().findChild<QAbstractButton*>(QStringLiteral("machineNewSession.button"));
            return newSession && newSession->isVisible();
        },
        patience))
        << "the machine's card offers no new session";
    snap(window(), QStringLiteral("machines"));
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
            terminal = window().findChild<LiveTerminal*>();
            return terminal && terminal->state() == TerminalLink::State::live();
        },
        patience))
        << "no live terminal; the runner said: " << outputOf(runner->process());

    const std::string word = "road-" + QUuid::createUuid().toString(QUuid::Id128).left(10).toStdString();
    typeInto(*terminal, QStringLiteral("echo ") + QString::fromStdString(word));
    EXPECT_TRUE(QTest::qWaitFor([&] { return screenHasLine(*terminal, word); }, patience)) << screenText(*terminal);
    snap(window(), QStringLiteral("terminal"));

    typeInto(*terminal, QStringLiteral("exit"));
    const auto endedShown = [&] {
        auto* banner = window().findChild<QWidget*>(QStringLiteral("liveEndedBanner"));
        return banner && banner->isVisible();
    };
    EXPECT_TRUE(QTest::qWaitFor(endedShown, patience)) << "the app never showed the session ended";
    snap(window(), QStringLiteral("ended"));
    EXPECT_FALSE(state().client().ends().empty());
}

// The factory's side of an agent session, read from what the runner sent the fake: its messages about
// the session, in order.
class RunnerSession {
public:
    RunnerSession(tarvo::fake::FakeSocket runner, std::string id) : m_runner(std::move(runner)), m_id(std::move(id)) {}

    const std::string& id() const { return m_id; }

    bool send(const Wire::ServerToRunner& order) const
    {
        const auto text = Wire::encodeJSON(order);
        return text && m_runner.sendText(*text);
    }

    // The latest activity the runner reported.
    std::optional<Wire::Activity> activity() const
    {
        std::optional<Wire::Activity> latest;
        for (const Wire::RunnerMessage& message : messages())
            if (const auto* reported = message.get<Wire::RunnerMessageSessionActivity>(); reported && reported->id == m_id)
                latest = reported->activity;
        return latest;
    }

    // Every event of the session's stream that arrived, in order.
    std::vector<Wire::SessionEvent> events() const
    {
        std::vector<Wire::SessionEvent> all;
        for (const Wire::RunnerMessage& message : messages())
            if (const auto* batch = message.get<Wire::RunnerMessageSessionEvents>(); batch && batch->id == m_id)
                all.insert(all.end(), batch->events.begin(), batch->events.end());
        return all;
    }

    // The latest event of one kind.
    template <class Event>
    std::optional<Event> latest() const
    {
        std::optional<Event> found;
        for (const Wire::SessionEvent& event : events())
            if (const auto* one = event.get<Event>())
                found = *one;
        return found;
    }

    // What the agent's terminal printed, as the runner streamed it.
    std::string output() const
    {
        const QByteArray prefix = QUuid::fromString(QString::fromStdString(m_id)).toRfc4122();
        std::string out;
        for (const tarvo::fake::Frame& frame : m_runner.frames())
            if (!frame.isText() && frame.data.starts_with(std::string_view(prefix.constData(), std::size_t(prefix.size()))))
                out += frame.data.substr(std::size_t(prefix.size()));
        return out;
    }

private:
    std::vector<Wire::RunnerMessage> messages() const
    {
        std::vector<Wire::RunnerMessage> out;
        for (const tarvo::fake::Frame& frame : m_runner.frames())
            if (frame.isText())
                if (auto message = Wire::decodeJSON<Wire::RunnerMessage>(frame.data))
                    out.push_back(std::move(*message));
        return out;
    }

    tarvo::fake::FakeSocket m_runner;
    std::string m_id;
};

// The key of the prompt's option for that choice; none when the prompt offers no such option.
std::optional<std::string> keyFor(const Wire::SessionEventPrompt& prompt, Wire::PromptChoice choice)
{
    const auto option = std::ranges::find(prompt.options, std::optional(choice), &Wire::PromptOption::choice);
    return option == prompt.options.end() ? std::nullopt : std::optional(option->key);
}

std::string answerText(const Wire::ClientMessageTaskAnswerPrompt& answer)
{
    return Wire::encodeJSON(Wire::ClientMessage(answer)).value();
}

// The factory's answering of permission prompts, played on the fake: an app's "task.answerPrompt" for
// the task goes to the runner as the key of the waiting prompt's option with that choice, and only while
// the answer names the activity the session waits on, so that a late answer never answers a later
// prompt. Every answer that came is kept for the test to look at.
class PromptAnswering {
public:
    PromptAnswering(tarvo::fake::FakeFactory& factory, std::string task, RunnerSession session)
        : m_state(std::make_shared<State>(std::move(task), std::move(session)))
    {
        factory.onFrame(tarvo::fake::Endpoint::Client,
                        [state = m_state](const tarvo::fake::FakeSocket&, const tarvo::fake::Frame& frame) { state->take(frame); });
    }

    // Every "task.answerPrompt" that came, as JSON text.
    std::vector<std::string> received() const
    {
        std::lock_guard lock(m_state->mutex);
        return m_state->received;
    }

private:
    struct State {
        State(std::string task, RunnerSession session) : task(std::move(task)), session(std::move(session)) {}

        void take(const tarvo::fake::Frame& frame)
        {
            if (!frame.isText())
                return;
            const auto message = Wire::decodeJSON<Wire::ClientMessage>(frame.data);
            const auto* answer = message ? message->get<Wire::ClientMessageTaskAnswerPrompt>() : nullptr;
            if (!answer)
                return;
            {
                std::lock_guard lock(mutex);
                received.push_back(answerText(*answer));
            }
            const std::optional<Wire::Activity> waiting = session.activity();
            const bool current = waiting && waiting->state == Wire::AgentState::waiting && answer->promptAt == waiting->at;
            const auto prompt = session.latest<Wire::SessionEventPrompt>();
            if (answer->id != task || !current || !prompt)
                return;
            if (const auto key = keyFor(*prompt, answer->choice))
                session.send(Wire::ServerToRunner(Wire::ServerToRunnerSessionInput{session.id(), Wire::SessionInputKey{prompt->id, *key}, "tester"}));
        }

        const std::string task;
        const RunnerSession session;
        mutable std::mutex mutex;
        std::vector<std::string> received;
    };

    std::shared_ptr<State> m_state;
};

struct PromptAnswerRow {
    const char* name;
    const char* button;
    Wire::PromptChoice choice;
    // The key of the stand-in's menu that the choice stands for.
    const char* key;
};

void PrintTo(const PromptAnswerRow& row, std::ostream* out)
{
    *out << row.name;
}

// The runner's agent is the stand-in Claude that asks for permission to run a command, started by the
// login shell from the desktop's own folder of programs.
class RoadPrompt : public Road, public ::testing::WithParamInterface<PromptAnswerRow> {
protected:
    void SetUp() override
    {
        const QDir home(desktop.home());
        ASSERT_TRUE(home.mkpath(QStringLiteral("bin")));
        writeFile(home.filePath(QStringLiteral(".profile")), "PATH=\"$HOME/bin:$PATH\"\n");
        const QString claude = home.filePath(QStringLiteral("bin/claude"));
        writeFile(claude, "#!/bin/sh\n" + std::string(runner_test::kClaudeAsksPermission) + "\n");
        ASSERT_TRUE(QFile::setPermissions(claude, QFile::permissions(claude) | QFileDevice::ExeOwner));
        desktop.setVariable(QStringLiteral("SHELL"), QStringLiteral("/bin/sh"));
        if (!HasFatalFailure())
            Road::SetUp();
    }

    // The runner's connection to the factory: its latest, while it is open.
    std::optional<tarvo::fake::FakeSocket> runnerSocket() const
    {
        const auto all = factory.connections(tarvo::fake::Endpoint::Runner);
        if (all.empty() || !all.back().isOpen())
            return std::nullopt;
        return all.back();
    }

    // The factory hands the app a task whose worker is the session, as it does when it starts a task.
    void sendTask(const Wire::Task& task)
    {
        const auto text = Wire::encodeJSON(Wire::ServerToClient(Wire::ServerToClientTaskUpdated{task}));
        ASSERT_TRUE(text);
        for (const tarvo::fake::FakeSocket& app : factory.connections(tarvo::fake::Endpoint::Client))
            if (app.isOpen())
                app.sendText(*text);
    }
};

// The app answers a real runner's agent: the runner's stand-in Claude stops at a permission prompt; the
// factory shows the app a task whose session waits on it; the person answers on the task page's prompt
// card; the factory turns the app's "task.answerPrompt" into the key of the prompt's option for that
// choice; the agent gets that key and the runner reports the prompt resolved with it.
TEST_P(RoadPrompt, AnAnswerOnThePromptCardReachesTheWaitingAgent)
{
    const PromptAnswerRow& row = GetParam();
    const std::optional<tarvo::fake::FakeSocket> link = runnerSocket();
    ASSERT_TRUE(link) << "the runner is not connected";
    const RunnerSession session(*link, QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString());
    Wire::ServerToRunnerSessionOpen open;
    open.id = session.id();
    open.agent = "claude";
    open.cwd = "~";
    open.cols = 100;
    open.rows = 30;
    ASSERT_TRUE(session.send(Wire::ServerToRunner(open)));
    const auto opened = [&] {
        const auto machines = organisation.machines();
        return std::ranges::any_of(machines, [&](const tarvo::fake::OrganisationMachine& machine) {
            return std::ranges::find(machine.sessions, session.id()) != machine.sessions.end();
        });
    };
    ASSERT_TRUE(QTest::qWaitFor(opened, patience)) << "the session never opened; the runner said: " << outputOf(runner->process());
    ASSERT_TRUE(session.send(Wire::ServerToRunner(Wire::ServerToRunnerSessionEventsSubscribe{session.id()})));
    ASSERT_TRUE(session.send(Wire::ServerToRunner(Wire::ServerToRunnerSessionInput{session.id(), Wire::SessionInputText{"go"}, "tester"})));

    const auto asksPermission = [&] {
        const auto activity = session.activity();
        return activity && activity->permission() && session.latest<Wire::SessionEventPrompt>();
    };
    ASSERT_TRUE(QTest::qWaitFor(asksPermission, patience)) << "the agent never asked; it printed: " << session.output();
    const Wire::SessionEventPrompt prompt = *session.latest<Wire::SessionEventPrompt>();
    EXPECT_EQ(session.activity()->permission()->detail, std::optional<std::string>("rm -rf build"));

    Wire::Task task;
    task.id = "road-task-1";
    task.title = "Clean the build";
    task.state = Wire::TaskState::building;
    task.owner = "tester";
    task.agent = "claude";
    task.createdAt = task.updatedAt = session.activity()->at;
    task.worker = Wire::Worker{Wire::Role::builder, "claude", machine().id, session.id(), task.createdAt};
    sendTask(task);
    ASSERT_TRUE(QTest::qWaitFor([&] { return state().taskSource().task(task.id) != nullptr; }, patience)) << "the app never got the task";
    const PromptAnswering factoryAnswers(factory, task.id, session);
    state().openFocus(task.id);

    PermissionPromptCard* card = nullptr;
    QAbstractButton* button = nullptr;
    const auto cardShown = [&] {
        card = window().findChild<PermissionPromptCard*>();
        button = card ? card->findChild<QAbstractButton*>(QString::fromLatin1(row.button)) : nullptr;
        return button && button->isVisible();
    };
    ASSERT_TRUE(QTest::qWaitFor(cardShown, patience)) << "the task page shows no prompt to answer";
    const std::uint64_t waitingAt = session.activity()->at;
    EXPECT_EQ(card->activityAt(), waitingAt) << "the card answers the activity the session waits on";
    snap(window(), QStringLiteral("prompt"));
    button->click();

    ASSERT_TRUE(QTest::qWaitFor([&] { return !factoryAnswers.received().empty(); }, patience)) << "the app sent no answer";
    ASSERT_EQ(factoryAnswers.received(), std::vector{answerText({task.id, row.choice, waitingAt})}) << "one answer, for the prompt shown";
    const std::string answered = std::string("answered:") + row.key;
    EXPECT_TRUE(QTest::qWaitFor([&] { return session.output().find(answered) != std::string::npos; }, patience))
        << "the agent printed: " << session.output();
    const auto resolved = [&] {
        const auto done = session.latest<Wire::SessionEventPromptResolved>();
        return done && done->promptId == prompt.id;
    };
    ASSERT_TRUE(QTest::qWaitFor(resolved, patience)) << "the runner never reported the prompt resolved";
    EXPECT_EQ(session.latest<Wire::SessionEventPromptResolved>()->key, std::optional<std::string>(row.key));
}

INSTANTIATE_TEST_SUITE_P(Answers, RoadPrompt,
    ::testing::Values(PromptAnswerRow{"Yes", "permission.yes", Wire::PromptChoice::yes, "1"},
                      PromptAnswerRow{"No", "permission.no", Wire::PromptChoice::no, "Escape"}),
    [](const auto& info) { return info.param.name; });

// The loop of a task on the sample organisation: the runner's agent is the stand-in agent the project
// ships, first on the login shell's PATH, and the runner reaches the fake's sample repository as it
// would GitHub.
class RoadLoop : public Road {
protected:
    void SetUp() override
    {
        const QDir home(desktop.home());
        writeFile(home.filePath(QStringLiteral(".profile")), "PATH=\"" + std::string(TARVO_STAND_IN_AGENT_DIR) + ":$PATH\"\n");
        writeFile(home.filePath(QStringLiteral(".gitconfig")), "[user]\n\tname = Road Tester\n\temail = road@localhost\n");
        desktop.setVariable(QStringLiteral("SHELL"), QStringLiteral("/bin/sh"));
        desktop.setVariable(QStringLiteral("TARVO_TASK_FETCH_URL"), QString::fromStdString(repository.addressTemplate()));
        desktop.setVariable(QStringLiteral("TARVO_TASK_PUSH_URL"), QString::fromStdString(repository.addressTemplate()));
        if (!HasFatalFailure())
            Road::SetUp();
    }

    const Wire::Task* task() const { return app->state().client().feed().task(taskId); }

    // What the fake's task says of its way so far, for a failure message.
    std::string story() const
    {
        const Wire::Task* shown = task();
        if (!shown)
            return "the app has no task " + taskId;
        std::string out = "state " + std::string(shown->state.rawValue()) + ", waiting: " + shown->waiting.value_or("-") + "; events:";
        for (const Wire::TaskEvent& event : shown->events)
            out += " [" + event.text + "]";
        return out;
    }

    bool inState(Wire::TaskState state) const { return task() && task()->state == state; }
    const Wire::Task* task(const std::string& id) const { return app->state().client().feed().task(id); }

    // A task made in the app and sent to planning, which the fake names in order: SMP-101, SMP-102, ...
    void makeTask(const std::string& title)
    {
        state().composer().startCompose(std::string("goal-sample"), title, "Write one file and commit it.");
        state().composer().submitDraft(true);
    }

    // The session the task's agent runs in on the runner's machine, once it runs there.
    std::optional<Wire::SessionInfo> sessionOf(const std::string& id)
    {
        const Wire::Task* shown = task(id);
        if (!shown || !shown->worker || shown->worker->machine != machine().id)
            return std::nullopt;
        for (const Wire::LiveSession& live : machine().sessions)
            if (live.session.id == shown->worker->session && live.session.taskId == std::optional(id))
                return live.session;
        return std::nullopt;
    }

    // The button of the task page's prompt card, once the card shows.
    QAbstractButton* promptButton(const std::string& id, const char* name)
    {
        state().openFocus(id);
        QAbstractButton* button = nullptr;
        const auto shown = [&] {
            auto* card = window().findChild<PermissionPromptCard*>();
            button = card ? card->findChild<QAbstractButton*>(QString::fromLatin1(name)) : nullptr;
            return button && button->isVisible();
        };
        return QTest::qWaitFor(shown, patience) ? button : nullptr;
    }

    std::string storyOf(const std::string& id) const
    {
        const Wire::Task* shown = task(id);
        if (!shown)
            return "the app has no task " + id;
        std::string out = "state " + std::string(shown->state.rawValue()) + ", waiting: " + shown->waiting.value_or("-") + "; events:";
        for (const Wire::TaskEvent& event : shown->events)
            out += " [" + event.text + "]";
        return out;
    }

    // The first task, allowed on its prompt card and merged from the app.
    void mergeTheFirstTask()
    {
        makeTask("Leave a note from the road");
        QAbstractButton* allow = promptButton(taskId, "permission.yes");
        ASSERT_TRUE(allow) << "the agent's permission prompt never showed: " << story();
        allow->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return inState(Wire::TaskState::reviewing); }, patience))
            << "the task never came to review: " << story() << "; the runner said: " << outputOf(runner->process());
        state().operations().merge(taskId, false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return inState(Wire::TaskState::merged); }, patience))
            << "the task never merged: " << story() << "; the runner said: " << outputOf(runner->process());
    }

    tarvo::fake::SampleRepository repository;
    const std::string taskId = "SMP-101";
    static constexpr const char* agentsFile = "STAND-IN-AGENT.md";
};

TEST_F(RoadLoop, ATaskGoesFromTheAppThroughTheRunnerToAMergeInTheRepository)
{
    state().composer().startCompose(std::string("goal-sample"), "Leave a note from the road", "Write one file and commit it.");
    state().composer().submitDraft(true);
    const auto runningHere = [&] {
        const Wire::Task* shown = task();
        if (!shown || !shown->worker || shown->worker->machine != machine().id)
            return false;
        return std::ranges::any_of(machine().sessions, [&](const Wire::LiveSession& live) {
            return live.session.id == shown->worker->session && live.session.taskId == std::optional(taskId);
        });
    };
    ASSERT_TRUE(QTest::qWaitFor(runningHere, patience))
        << "the task is not running on the runner's machine: " << story() << "; the runner said: " << outputOf(runner->process());
    state().openFocus(taskId);

    QAbstractButton* allow = nullptr;
    const auto promptShown = [&] {
        auto* card = window().findChild<PermissionPromptCard*>();
        allow = card ? card->findChild<QAbstractButton*>(QStringLiteral("permission.yes")) : nullptr;
        return allow && allow->isVisible();
    };
    ASSERT_TRUE(QTest::qWaitFor(promptShown, patience)) << "the agent's permission prompt never showed: " << story();
    EXPECT_FALSE(task()->plan.empty()) << "the agent's plan never reached the task";
    snap(window(), QStringLiteral("loop-prompt"));
    allow->click();

    ASSERT_TRUE(QTest::qWaitFor([&] { return inState(Wire::TaskState::reviewing); }, patience))
        << "the task never came to review: " << story() << "; the runner said: " << outputOf(runner->process());
    ASSERT_TRUE(task()->diff);
    EXPECT_EQ(task()->diff->files, std::vector<std::string>{agentsFile});
    ASSERT_EQ(task()->doneWhen.size(), 1u) << "the checks' run is the task's proof";
    EXPECT_EQ(task()->doneWhen[0].status, Wire::ProofStatus::proven) << story();

    ZezuzozClient& client = state().client();
    client.loadDiff(taskId, "road");
    const auto diffShown = [&] {
        const auto found = client.taskChanges().find(taskId);
        if (found == client.taskChanges().end() || found->second.diff != ChangesLoad::loaded)
            return false;
        return std::ranges::any_of(*found->second.files, [](const DiffFile& file) { return file.path() == agentsFile; });
    };
    ASSERT_TRUE(QTest::qWaitFor(diffShown, patience)) << "the app never showed the branch's diff";
    EXPECT_TRUE(repository.files("main").find(agentsFile) == std::string::npos) << "nothing is merged before the person merges";

    state().operations().merge(taskId, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return inState(Wire::TaskState::merged); }, patience))
        << "the task never merged: " << story() << "; the runner said: " << outputOf(runner->process());
    EXPECT_NE(repository.files("main").find(agentsFile), std::string::npos) << "the merge is not in the sample repository";
    snap(window(), QStringLiteral("loop-merged"));
}

// The signed-in member is an admin of the sample organisation, whose statistics and day report come
// from its own tasks.
TEST_F(Road, StatisticsAndTheDayReportOfTheSampleOrganisationShowInTheApp)
{
    const auto shown = [&](const char* name) {
        return [this, name] {
            auto* widget = window().findChild<QWidget*>(QString::fromLatin1(name));
            return widget && widget->isVisible();
        };
    };
    state().setDestination(Destination(Destination::Kind::statistics));
    EXPECT_TRUE(QTest::qWaitFor(shown("stats.dashboard"), patience)) << "the statistics never showed";
    EXPECT_FALSE(shown("stats.adminOnly")()) << "the member is an admin";
    snap(window(), QStringLiteral("statistics"));

    state().setDestination(Destination(Destination::Kind::dayReport));
    EXPECT_TRUE(QTest::qWaitFor(shown("report.item.BIL-2"), patience)) << "the day report never showed the task waiting for review";
    snap(window(), QStringLiteral("day-report"));
}

// The Add machine sheet shows the command with a code the sample organisation made for it.
TEST_F(Road, TheAddMachineSheetShowsACodeOfTheSampleOrganisation)
{
    state().setDestination(Destination(Destination::Kind::machines));
    QAbstractButton* add = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            add = window().findChild<QAbstractButton*>(QStringLiteral("machines.add"));
            return add && add->isVisible();
        },
        patience));
    add->click();
    const auto commandShown = [] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* command = top->findChild<QWidget*>(QStringLiteral("addMachine.command.0")); command && command->isVisible())
                return true;
        return false;
    };
    EXPECT_TRUE(QTest::qWaitFor(commandShown, patience)) << "the sheet never showed an enrolment command";
    const auto answered = factory.waitForRequest("POST", "/api/machines/enroll", std::chrono::milliseconds(patience));
    ASSERT_TRUE(answered) << answered.error();
    EXPECT_EQ(answered->status, 200u);
}

// The runner looks for agents as it starts: it finds the stand-in by its version, and the stand-in, asked
// no more than that, starts none of its work and writes nothing, in the folder the runner was started
// from or anywhere else.
TEST_F(RoadLoop, TheRunnerFindsTheStandInAgentWhichStartsNothingForItsProbes)
{
    const auto found = [&] {
        const auto& health = machine().health;
        return health && std::ranges::any_of(health->agents, [](const Wire::AgentInstall& agent) {
                   return agent.name == "claude" && agent.version == std::optional<std::string>("0.1.0");
               });
    };
    ASSERT_TRUE(QTest::qWaitFor(found, patience)) << "the machine never reported the stand-in as its agent; the runner said: "
                                                  << outputOf(runner->process());
    EXPECT_TRUE(QDir(runner->folder()).isEmpty()) << "a probe wrote into the runner's folder";
    EXPECT_FALSE(QDir(desktop.home()).exists(QStringLiteral(".claude/projects/stand-in-agent"))) << "a probe started the stand-in's work";
}

// Once merged, the factory ends the task's session and has the runner clean its worktree up.
TEST_F(RoadLoop, AMergedTasksSessionAndWorktreeAreGoneAfterItsCleanup)
{
    makeTask("Leave a note from the road");
    std::optional<Wire::SessionInfo> session;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (session = sessionOf(taskId)).has_value(); }, patience))
        << "the task is not running on the runner's machine: " << story();
    QString worktree = QString::fromStdString(session->cwd);
    if (worktree.startsWith(QStringLiteral("~/")))
        worktree = QDir(desktop.home()).filePath(worktree.mid(2));
    const QString tmuxSession = QStringLiteral("=tarvo-") + QString::fromStdString(session->id);
    ASSERT_TRUE(QDir(worktree).exists()) << session->cwd;
    ASSERT_EQ(runner->tmux({QStringLiteral("has-session"), QStringLiteral("-t"), tmuxSession}), 0);
    QAbstractButton* allow = promptButton(taskId, "permission.yes");
    ASSERT_TRUE(allow) << story();
    allow->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return inState(Wire::TaskState::reviewing); }, patience)) << story();
    state().operations().merge(taskId, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return inState(Wire::TaskState::merged); }, patience)) << story();

    const auto tidied = [&] {
        const bool listed = std::ranges::any_of(machine().sessions, [&](const Wire::LiveSession& live) { return live.session.id == session->id; });
        return !listed && !QDir(worktree).exists();
    };
    EXPECT_TRUE(QTest::qWaitFor(tidied, patience)) << "the session or the worktree stayed: " << story()
                                                   << "; the runner said: " << outputOf(runner->process());
    EXPECT_NE(runner->tmux({QStringLiteral("has-session"), QStringLiteral("-t"), tmuxSession}), 0) << "its tmux session stayed";
    EXPECT_NE(repository.files("main").find(agentsFile), std::string::npos) << "the cleanup took nothing from the merge";
}

// No on a task after a first one merged: nothing is written, committed or pushed, and the task waits for
// the person, building, with the agent waiting at its prompt.
TEST_F(RoadLoop, NoOnASecondTaskLeavesMainAsItWasAndTheTaskWaiting)
{
    mergeTheFirstTask();
    if (HasFatalFailure())
        return;
    const std::optional<std::string> mainBefore = repository.head("main");
    ASSERT_TRUE(mainBefore);
    const std::string second = "SMP-102";
    makeTask("Leave another note");
    QAbstractButton* refuse = promptButton(second, "permission.no");
    ASSERT_TRUE(refuse) << "the second task's prompt never showed: " << storyOf(second);
    refuse->click();

    const auto waitsForThePerson = [&] {
        const Wire::Task* shown = task(second);
        return shown && shown->waiting == std::optional<std::string>("Claude is waiting for your input");
    };
    ASSERT_TRUE(QTest::qWaitFor(waitsForThePerson, patience)) << "the task does not wait for the person: " << storyOf(second);
    EXPECT_EQ(task(second)->state, Wire::TaskState::building) << storyOf(second);
    EXPECT_EQ(repository.head("main"), mainBefore) << "main moved";
    EXPECT_NE(repository.files("main").find(agentsFile), std::string::npos) << "the first task's file is still on main";
    EXPECT_FALSE(repository.head("agent/smp-102")) << "a branch was pushed for the refused task";
}

struct SteerRow {
    const char* name;
    // True when the person says No on the prompt first, so that the agent waits for what to do instead.
    bool refuseFirst;
    // The composer's "Interrupt now" rather than "At next step".
    bool interrupt;
};

void PrintTo(const SteerRow& row, std::ostream* out)
{
    *out << row.name;
}

class RoadSteer : public RoadLoop, public ::testing::WithParamInterface<SteerRow> {
protected:
    // The task page's composer of the task, once it shows.
    TaskComposer* composer(const std::string& id)
    {
        state().openFocus(id);
        TaskComposer* found = nullptr;
        const auto shown = [&] {
            const auto all = window().findChildren<TaskComposer*>();
            const auto mine = std::ranges::find(all, id, &TaskComposer::taskID);
            found = mine == all.end() ? nullptr : *mine;
            return found && found->isVisible();
        };
        return QTest::qWaitFor(shown, patience) ? found : nullptr;
    }
};

// A steer sent from the task page's composer reaches the agent as what to do instead: after a No, or
// with "Interrupt now" while the agent still waits on its prompt, which the interrupt refuses first.
// The agent takes it as the person's words and asks again, the steer is on the task's timeline as
// taken, and the task goes on from the new prompt.
TEST_P(RoadSteer, ASteerFromTheComposerReachesTheAgentWhichAsksAgain)
{
    const SteerRow& row = GetParam();
    makeTask("Leave a note from the road");
    QAbstractButton* refuse = promptButton(taskId, "permission.no");
    ASSERT_TRUE(refuse) << "the agent's permission prompt never showed: " << story();
    const auto session = sessionOf(taskId);
    ASSERT_TRUE(session) << story();
    const RunnerSession agent(factory.connections(tarvo::fake::Endpoint::Runner).back(), session->id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return agent.latest<Wire::SessionEventPrompt>().has_value(); }, patience))
        << "the prompt never reached the factory";
    const std::string firstPrompt = agent.latest<Wire::SessionEventPrompt>()->id;
    if (row.refuseFirst) {
        refuse->click();
        const auto waitsForThePerson = [&] { return task()->waiting == std::optional<std::string>("Claude is waiting for your input"); };
        ASSERT_TRUE(QTest::qWaitFor(waitsForThePerson, patience)) << "the agent does not wait for what to do instead: " << story();
    }

    const std::string steer = "Write the note in capitals, then ask again";
    TaskComposer* box = composer(taskId);
    ASSERT_TRUE(box) << "the task page shows no composer";
    box->setMode(ComposerMode::steer);
    box->setInterruptNow(row.interrupt);
    box->setDraft(QString::fromStdString(steer));
    box->send();

    const auto took = [&] {
        const auto said = agent.latest<Wire::SessionEventUser>();
        return said && said->text == steer;
    };
    ASSERT_TRUE(QTest::qWaitFor(took, patience)) << "the agent never took the steer; it printed: " << agent.output() << "; " << story();
    const auto resolved = agent.latest<Wire::SessionEventPromptResolved>();
    ASSERT_TRUE(resolved) << "the first prompt is still open";
    EXPECT_EQ(resolved->promptId, firstPrompt);
    EXPECT_EQ(resolved->key, std::optional<std::string>("Escape")) << "the prompt was refused, never allowed";
    const auto asksAgain = [&] {
        const auto prompt = agent.latest<Wire::SessionEventPrompt>();
        return prompt && prompt->id != firstPrompt && task()->question;
    };
    ASSERT_TRUE(QTest::qWaitFor(asksAgain, patience)) << "the agent did not ask again: " << story();
    const auto taken = [&] {
        const auto& changes = task()->changes;
        return changes.size() == 1 && changes[0].text == steer && changes[0].status == Wire::ChangeStatus::applied;
    };
    EXPECT_TRUE(QTest::qWaitFor(taken, patience)) << "the task does not keep the steer as taken: " << story();
    window().resize(1600, 1000);
    state().openFocus(taskId);
    const auto onTimeline = [&] {
        auto* timeline = window().findChild<TaskTimeline*>();
        if (!timeline || !timeline->isVisible())
            return false;
        return std::ranges::any_of(timeline->rows().rows(), [&](const TimelineRow& shownRow) {
            const ChangeRequest* request = shownRow.entry.request();
            return request && request->text == steer && request->status == ChangeRequest::Status::applied;
        });
    };
    EXPECT_TRUE(QTest::qWaitFor(onTimeline, patience)) << "the task's timeline does not show the steer as taken";
    if (auto* timeline = window().findChild<TaskTimeline*>())
        EXPECT_TRUE(timeline->grab().save(renderPath(QStringLiteral("Road-steer-timeline-") + QString::fromLatin1(row.name))));

    state().openFocus(taskId);
    QAbstractButton* yes = nullptr;
    const auto asked = [&] {
        yes = shownYesOfTheQuestion(window());
        return yes != nullptr;
    };
    ASSERT_TRUE(QTest::qWaitFor(asked, patience)) << "the new prompt is not the task's question: " << story();
    yes->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return inState(Wire::TaskState::reviewing); }, patience))
        << "the new prompt's answer never reached the agent: " << story();
}

INSTANTIATE_TEST_SUITE_P(Steers, RoadSteer,
    ::testing::Values(SteerRow{"AtNextStepAfterNo", true, false}, SteerRow{"InterruptNowAtThePrompt", false, true}),
    [](const auto& info) { return info.param.name; });

// A task cancelled while its agent waits on its prompt asks nothing more: neither the task's record
// nor its page keep the question, once its session has ended too.
TEST_F(RoadLoop, ACancelledTaskAsksNothingMore)
{
    makeTask("Leave a note from the road");
    ASSERT_TRUE(promptButton(taskId, "permission.yes")) << "the agent's permission prompt never showed: " << story();
    ASSERT_TRUE(QTest::qWaitFor([&] { return task()->question.has_value(); }, patience)) << story();
    const auto session = sessionOf(taskId);
    ASSERT_TRUE(session);
    state().operations().cancel(taskId);

    const auto over = [&] {
        const bool listed = std::ranges::any_of(machine().sessions, [&](const Wire::LiveSession& live) { return live.session.id == session->id; });
        return inState(Wire::TaskState::cancelled) && !listed;
    };
    ASSERT_TRUE(QTest::qWaitFor(over, patience)) << "the task was not cancelled and its session ended: " << story();
    EXPECT_FALSE(task()->question) << "the cancelled task still asks: " << story();
    EXPECT_FALSE(task()->waiting) << story();
    state().openFocus(taskId);
    ASSERT_TRUE(QTest::qWaitFor([&] { return DrawnTexts::of(window()).contains(QStringLiteral("Cancelled")); }, patience))
        << "the task page never showed the task cancelled";
    auto* block = window().findChild<QWidget*>(QStringLiteral("questionBlock"));
    EXPECT_FALSE(block && block->isVisible()) << "the cancelled task's page asks the question";
    snap(window(), QStringLiteral("cancelled-asks-nothing"));
}

// A machine carries its settings from the moment it shows up, so its card's menu pauses it at once, and
// the pause it sends comes back as the machine's own.
TEST_F(Road, ANewMachinesCardMenuPausesItAtOnce)
{
    state().setDestination(Destination(Destination::Kind::machines));
    MachineCardMenu* more = nullptr;
    const auto titles = [&] {
        QStringList out;
        if (more)
            for (QAction* action : more->menu().actions())
                out << action->text();
        return out;
    };
    const auto shown = [&] {
        const auto menus = window().findChildren<MachineCardMenu*>();
        const auto mine = std::ranges::find(menus, machine().id, &MachineCardMenu::machineID);
        more = mine == menus.end() ? nullptr : *mine;
        return more && more->isVisible();
    };
    ASSERT_TRUE(QTest::qWaitFor(shown, patience)) << "the machine's card has no menu";
    EXPECT_TRUE(titles().contains(QStringLiteral("Pause Zezuzoz Work"))) << titles().join(QStringLiteral(" | ")).toStdString();
    ASSERT_TRUE(titles().contains(QStringLiteral("Pause New Work"))) << titles().join(QStringLiteral(" | ")).toStdString();
    ASSERT_TRUE(machine().settings);
    EXPECT_FALSE(machine().settings->paused);

    const auto actions = more->menu().actions();
    const auto pauseNew = std::ranges::find(actions, QStringLiteral("Pause New Work"), &QAction::text);
    ASSERT_NE(pauseNew, actions.end());
    (*pauseNew)->trigger();
    const auto paused = [&] {
        const auto& settings = machine().settings;
        return settings && settings->paused && settings->pauseNew == std::optional(true);
    };
    ASSERT_TRUE(QTest::qWaitFor(paused, patience)) << "the pause never came back as the machine's";
    EXPECT_EQ(machine().settings->loadCap, 0.85) << "the rest of the settings went back as they were";
    EXPECT_TRUE(QTest::qWaitFor([&] { return titles().contains(QStringLiteral("Resume Zezuzoz Work")); }, patience))
        << titles().join(QStringLiteral(" | ")).toStdString();
}

// The texts of the labels under a widget of the window, in the order they were made; symbols have none.
QStringList labelsUnder(QWidget* widget)
{
    QStringList texts;
    if (widget)
        for (const QLabel* label : widget->findChildren<QLabel*>())
            if (!label->text().isEmpty())
                texts.append(label->text());
    return texts;
}

// What the composer promises is what the factory's policy and the task's own record then say: built
// without a plan approval, merged by a person with no review, one plan version, nothing approved. While
// the agent waits on its permission prompt, the prompt is in its owner's inbox as the task's question,
// and its "Yes" on the task page answers the agent.
TEST_F(RoadLoop, TheComposersPromiseHoldsAndAPromptWaitingOnThePersonIsInTheInbox)
{
    // Each step as a person sees it in the window sizes given, once the page laid out for that size
    // shows what the step is about.
    const QSize smallest(720, 620);
    const QSize large(1600, 1000);
    const auto look = [&](const QString& step, const auto& shown, const QString& drawn, std::initializer_list<QSize> sizes) {
        for (const QSize size : sizes) {
            window().resize(size);
            const auto seen = [&] { return shown() && DrawnTexts::of(window()).contains(drawn); };
            EXPECT_TRUE(QTest::qWaitFor(seen, patience)) << step.toStdString() << " at " << size.width();
            snap(window(), step + QStringLiteral("-%1").arg(size.width()));
        }
    };
    window().resize(large);
    state().composer().startCompose(std::string("goal-sample"), "Leave a note from the road", "Write one file and commit it.");
    const auto promised = [&] {
        const QStringList steps = labelsUnder(window().findChild<QWidget*>(QStringLiteral("readingPanel.next")));
        return steps.contains(QStringLiteral("Plan builds without approval at low risk.")) &&
               steps.contains(QStringLiteral("Merges without a human review."));
    };
    EXPECT_TRUE(QTest::qWaitFor(promised, patience))
        << "the composer promises " << labelsUnder(window().findChild<QWidget*>(QStringLiteral("readingPanel.next"))).join(QStringLiteral(" | ")).toStdString();
    look(QStringLiteral("compose-promise"), promised, QStringLiteral("Send to planning"), {smallest, large});
    state().composer().submitDraft(true);
    ASSERT_TRUE(promptButton(taskId, "permission.yes")) << "the agent's permission prompt never showed: " << story();

    state().setDestination(Destination(Destination::Kind::inbox));
    const auto listed = [&] {
        auto* chip = window().findChild<QWidget*>(QStringLiteral("inbox.chip.question"));
        auto* caughtUp = window().findChild<QWidget*>(QStringLiteral("inbox.caughtUp"));
        return chip && chip->isVisible() && !(caughtUp && caughtUp->isVisible());
    };
    EXPECT_TRUE(QTest::qWaitFor(listed, patience)) << "the inbox does not list the waiting prompt: " << story();
    look(QStringLiteral("inbox-prompt-waiting"), listed, QStringLiteral("Questions from agents"), {smallest, large});

    state().openFocus(taskId);
    QAbstractButton* yes = nullptr;
    const auto asked = [&] {
        yes = shownYesOfTheQuestion(window());
        return yes != nullptr;
    };
    ASSERT_TRUE(QTest::qWaitFor(asked, patience)) << "the task page does not ask the prompt as the task's question: " << story();
    look(QStringLiteral("task-prompt-question"), asked, QStringLiteral("Overview"), {large});
    ASSERT_TRUE(yes) << story();
    yes->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return inState(Wire::TaskState::reviewing); }, patience))
        << "the answer never reached the agent: " << story() << "; the runner said: " << outputOf(runner->process());
    EXPECT_FALSE(task()->question) << "an answered prompt asks nothing more";

    EXPECT_EQ(task()->planVersion, 1u) << "the agent ticking its steps off wrote one plan";
    const auto riskShown = [&] {
        return labelsUnder(window().findChild<QWidget*>(QStringLiteral("riskBox.requirement0"))) ==
               QStringList{QStringLiteral("Plan approvals"), QStringLiteral("0")};
    };
    EXPECT_TRUE(QTest::qWaitFor(riskShown, patience))
        << "the risk box says " << labelsUnder(window().findChild<QWidget*>(QStringLiteral("riskBox.requirement0"))).join(QStringLiteral(" | ")).toStdString();
    look(QStringLiteral("task-reviewing-risk"), riskShown, QStringLiteral("Overview"), {large});
}

// A runner stopped while its agent waits on a prompt, and started again: the prompt shows again and the
// answer given after the restart reaches the agent, which carries the task to review.
TEST_F(RoadLoop, ARunnerRestartedWhileAPromptWaitsShowsItAgainAndTakesItsAnswer)
{
    makeTask("Leave a note from the road");
    ASSERT_TRUE(promptButton(taskId, "permission.yes")) << "the agent's permission prompt never showed: " << story();
    const auto session = sessionOf(taskId);
    ASSERT_TRUE(session);
    const RunnerSession before(factory.connections(tarvo::fake::Endpoint::Runner).back(), session->id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return before.latest<Wire::SessionEventPrompt>().has_value(); }, patience))
        << "the prompt never reached the factory";
    runner->stopProgram();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !machine().online; }, patience)) << "the machine never went offline";
    runner->startProgram();
    ASSERT_TRUE(QTest::qWaitFor([&] { return machine().online; }, patience)) << "the machine never came back: " << outputOf(runner->process());

    const auto waitingAgain = [&] {
        const auto session = sessionOf(taskId);
        const auto activity = session ? Wire::Machine::activity(machine().id, session->id, state().client().feed().machines()) : std::nullopt;
        return activity && activity->permission();
    };
    ASSERT_TRUE(QTest::qWaitFor(waitingAgain, patience)) << "the restarted runner does not report the waiting prompt: " << story()
                                                         << "; the runner said: " << outputOf(runner->process());
    QAbstractButton* allow = promptButton(taskId, "permission.yes");
    ASSERT_TRUE(allow) << "the prompt card did not show again after the restart: " << story();
    allow->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return inState(Wire::TaskState::reviewing); }, patience))
        << "the answer never reached the agent: " << story() << "; the runner said: " << outputOf(runner->process());
}

// A second `run` in the home where a runner runs is refused, and the first stays online.
TEST_F(Road, ASecondRunInTheSameHomeIsRefusedAndTheFirstStaysOnline)
{
    const std::size_t connections = factory.connections(tarvo::fake::Endpoint::Runner).size();
    const std::unique_ptr<QProcess> second = runner->again();
    ASSERT_TRUE(second->waitForFinished(patience)) << "the second run did not stop: " << outputOf(*second);
    EXPECT_NE(second->exitCode(), 0) << outputOf(*second);
    EXPECT_EQ(factory.connections(tarvo::fake::Endpoint::Runner).size(), connections) << "the second run connected";
    EXPECT_EQ(runner->process().state(), QProcess::Running) << outputOf(runner->process());
    EXPECT_TRUE(machine().online);
    const auto online = organisation.machines();
    EXPECT_TRUE(std::ranges::all_of(online, &tarvo::fake::OrganisationMachine::online));
}

// A paused machine gets no task: the task waits and says why, and goes to the machine once it resumes.
TEST_F(RoadLoop, APausedMachineGetsNoTaskUntilItResumes)
{
    const auto pause = [&](bool paused) {
        Wire::MachineSettings settings = machine().settings.value_or(Wire::MachineSettings{});
        settings.paused = paused;
        state().client().send(Wire::ClientMessage(Wire::ClientMessageMachineSettings{machine().id, settings, std::nullopt}));
        return QTest::qWaitFor([&] { return machine().settings && machine().settings->paused == paused; }, patience);
    };
    ASSERT_TRUE(pause(true)) << "the machine's settings never showed it paused";
    makeTask("Leave a note from the road");
    const std::string why = "Waiting for a free slot: " + machine().name + " is paused";
    ASSERT_TRUE(QTest::qWaitFor([&] { return task() && task()->waiting == std::optional(why); }, patience)) << story();
    EXPECT_TRUE(machine().sessions.empty()) << "a session opened on the paused machine";
    EXPECT_FALSE(task()->worker) << story();

    ASSERT_TRUE(pause(false)) << "the machine's settings never showed it resumed";
    EXPECT_TRUE(QTest::qWaitFor([&] { return sessionOf(taskId).has_value(); }, patience)) << "the task never went to the resumed machine: " << story();
}

// Two runners of one computer, each in a home of its own, show as two machines with two names, and a
// machine renamed in the app shows its new name.
TEST_F(Road, TwoRunnersOnOneComputerShowTwoNamesAndARenameShows)
{
    QTemporaryDir otherHome;
    QProcessEnvironment environment = desktop.environment();
    environment.insert(QStringLiteral("HOME"), otherHome.path());
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        environment.remove(QString::fromLatin1(name));
    factory.addEnrollCode("ROAD-0002", "road-runner-token-2");
    const std::unique_ptr<QProcess> enrol = launchRunner(environment, otherHome.path(),
        {QStringLiteral("enroll"), QStringLiteral("--url"), QString::fromStdString(factory.baseUrl()), QStringLiteral("--code"), QStringLiteral("ROAD-0002")});
    ASSERT_TRUE(enrol->waitForFinished(patience)) << outputOf(*enrol);
    ASSERT_EQ(enrol->exitCode(), 0) << outputOf(*enrol);
    const RunningRunner other(environment, tmuxSocket + QStringLiteral("-2"));

    const auto names = [&] {
        std::vector<std::string> out;
        for (const Wire::Machine& shown : state().client().feed().machines())
            if (shown.online)
                out.push_back(shown.name);
        std::ranges::sort(out);
        return out;
    };
    const std::vector<std::string> two{hostname, hostname + "-2"};
    EXPECT_TRUE(QTest::qWaitFor([&] { return names() == two; }, patience)) << "the machines show as: " << ::testing::PrintToString(names());

    const std::string id = hostname + "-2";
    state().client().send(Wire::ClientMessage(Wire::ClientMessageMachineRename{id, "second-box"}));
    const std::vector<std::string> renamed{"second-box", hostname};
    EXPECT_TRUE(QTest::qWaitFor([&] { return names() == renamed; }, patience)) << "the machines show as: " << ::testing::PrintToString(names());
    state().client().send(Wire::ClientMessage(Wire::ClientMessageMachineRename{id, ""}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return names() == two; }, patience)) << "an empty name does not bring the machine's own back";
}

// A visible button of the window by its name, once it shows.
QAbstractButton* shownButton(MainWindow& window, const char* name)
{
    QAbstractButton* button = nullptr;
    const auto shown = [&] {
        button = window.findChild<QAbstractButton*>(QString::fromLatin1(name));
        return button && button->isVisible();
    };
    return QTest::qWaitFor(shown, patience) ? button : nullptr;
}

// Settings → Repositories lists the repository the sample goal works on.
TEST_F(Road, TheSampleRepositoryIsAmongTheOrganisationsRepositories)
{
    const auto& repos = state().client().feed().repos();
    ASSERT_EQ(repos.size(), 1u);
    EXPECT_EQ(repos[0].name, "acme/sample");
}

// The runner killed as it asks for the task's token, before the answer reaches it: the task's session
// never opened, and the runner back from its restart gets the task again, which goes on.
TEST_F(RoadLoop, ARunnerKilledAtTheTasksTokenRequestComesBackToATaskThatGoesOn)
{
    const auto pid = static_cast<pid_t>(runner->process().processId());
    auto killed = std::make_shared<std::atomic<bool>>(false);
    // On the fake's own thread, as the request arrives and before its answer can go out.
    factory.onFrame(tarvo::fake::Endpoint::Runner, [killed, pid](const tarvo::fake::FakeSocket& socket, const tarvo::fake::Frame& frame) {
        if (!tarvo::fake::jsonType("task.token_request")(frame) || killed->exchange(true))
            return;
        ::kill(pid, SIGKILL);
        socket.drop();
    });
    makeTask("Leave a note from the road");
    ASSERT_TRUE(QTest::qWaitFor([&] { return killed->load() && !machine().online; }, patience)) << "the runner was never killed: " << story();
    runner->stopProgram();
    runner->startProgram();

    QAbstractButton* allow = promptButton(taskId, "permission.yes");
    ASSERT_TRUE(allow) << "the task never went on after the restart: " << story() << "; the runner said: " << outputOf(runner->process());
    allow->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return inState(Wire::TaskState::reviewing); }, patience)) << story();
}

// Two tasks whose agents write the same file: once the first merged, the second's forecast shows the
// conflict; its merge fails and the page offers the ways forward; Retry merge fails the same way, and
// Send back to fix has its agent bring main in, after which the task merges.
TEST_F(RoadLoop, TwoTasksWritingOneFileShowTheConflictAndTheSecondIsSentBackToFixIt)
{
    Wire::MachineSettings twoSlots = machine().settings.value_or(Wire::MachineSettings{});
    twoSlots.capacity = 2;
    state().client().send(Wire::ClientMessage(Wire::ClientMessageMachineSettings{machine().id, twoSlots, std::nullopt}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return machine().capacity == std::optional<std::uint32_t>(2); }, patience));
    const std::string second = "SMP-102";
    makeTask("Leave a note from the road");
    makeTask("Leave another note");
    for (const std::string& id : {taskId, second}) {
        QAbstractButton* allow = promptButton(id, "permission.yes");
        ASSERT_TRUE(allow) << "no prompt: " << storyOf(id);
        allow->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return task(id) && task(id)->state == Wire::TaskState::reviewing; }, patience)) << storyOf(id);
    }
    state().operations().merge(taskId, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return inState(Wire::TaskState::merged); }, patience)) << story();

    const auto conflicts = [&] {
        const Wire::Task* shown = task(second);
        return shown && shown->mergeForecast ? shown->mergeForecast->conflicts : std::vector<std::string>{};
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return conflicts() == std::vector<std::string>{agentsFile}; }, patience))
        << "the forecast never showed the conflict: " << storyOf(second);
    EXPECT_EQ(task(second)->mergeForecast->since, std::optional<std::string>(taskId));
    state().openFocus(second);
    const QString forecastShown = QStringLiteral("Conflicts in 1 file since ") + QString::fromStdString(taskId) + QStringLiteral(" merged");
    EXPECT_TRUE(QTest::qWaitFor([&] { return DrawnTexts::of(window()).contains(forecastShown); }, patience))
        << "the merge card does not show the conflict";
    snap(window(), QStringLiteral("merge-conflict-forecast"));

    const auto failedMerges = [&] {
        return std::ranges::count_if(task(second)->events, [](const Wire::TaskEvent& event) { return event.text.starts_with("Merge failed"); });
    };
    state().operations().merge(second, false);
    QAbstractButton* retry = shownButton(window(), "gate.retryMerge");
    ASSERT_TRUE(retry) << "the page never offered the ways forward: " << storyOf(second);
    ASSERT_TRUE(shownButton(window(), "gate.sendBack"));
    EXPECT_EQ(failedMerges(), 1);
    snap(window(), QStringLiteral("merge-failed"));
    // The card is made again when its task changes, so the button is found afresh right where it is pressed.
    retry = shownButton(window(), "gate.retryMerge");
    ASSERT_TRUE(retry) << storyOf(second);
    retry->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return failedMerges() == 2 && task(second)->hand; }, patience)) << storyOf(second);

    QAbstractButton* sendBack = shownButton(window(), "gate.sendBack");
    ASSERT_TRUE(sendBack) << storyOf(second);
    sendBack->click();
    QAbstractButton* allow = promptButton(second, "permission.yes");
    ASSERT_TRUE(allow) << "the agent never asked again: " << storyOf(second);
    allow->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return task(second)->state == Wire::TaskState::reviewing && conflicts().empty(); }, patience))
        << storyOf(second) << "; the runner said: " << outputOf(runner->process());
    state().operations().merge(second, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return task(second)->state == Wire::TaskState::merged; }, patience)) << storyOf(second);
    EXPECT_NE(repository.files("main").find(agentsFile), std::string::npos);
}

// Retry of a cancelled task puts it back into the loop: its agent starts again and asks again.
TEST_F(RoadLoop, RetryOfACancelledTaskStartsItsAgentAgain)
{
    makeTask("Leave a note from the road");
    ASSERT_TRUE(promptButton(taskId, "permission.yes")) << story();
    state().operations().cancel(taskId);
    const auto tidied = [&] { return inState(Wire::TaskState::cancelled) && task()->events.back().text.starts_with("Cleaned up"); };
    ASSERT_TRUE(QTest::qWaitFor(tidied, patience)) << story();
    state().operations().retry(taskId);
    QAbstractButton* allow = promptButton(taskId, "permission.yes");
    ASSERT_TRUE(allow) << "the retried task's agent never asked: " << story();
    allow->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return inState(Wire::TaskState::reviewing); }, patience)) << story();
}

// Enter on the stand-in's menu takes the highlighted Yes, as the real menu does.
TEST_F(RoadLoop, EnterOnTheStandInsMenuTakesTheHighlightedYes)
{
    makeTask("Leave a note from the road");
    ASSERT_TRUE(promptButton(taskId, "permission.yes")) << story();
    const auto session = sessionOf(taskId);
    ASSERT_TRUE(session);
    const QByteArray id = QUuid::fromString(QString::fromStdString(session->id)).toRfc4122();
    factory.connections(tarvo::fake::Endpoint::Runner).back().sendBinary(id.toStdString() + "\r");
    EXPECT_TRUE(QTest::qWaitFor([&] { return inState(Wire::TaskState::reviewing); }, patience)) << story();
}

} // namespace
} // namespace roadtest
