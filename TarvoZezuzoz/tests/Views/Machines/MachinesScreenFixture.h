#pragma once

// The signed-in machines screen over an app state whose client is live with the fake factory: the
// snapshot carries several machines, queued tasks and ended sessions, and tests change them over
// the real socket. The screen is drawn offscreen; its parts are found by object name.

#include <TarvoZezuzoz/Components/Buttons.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Views/Machines/ConnectionPill.h>
#include <TarvoZezuzoz/Views/Machines/LiveMachineCard.h>
#include <TarvoZezuzoz/Views/Machines/LiveMachinesView.h>
#include <TarvoZezuzoz/Views/Machines/RecentEnds.h>
#include <TarvoZezuzoz/tests/State/StateFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>

namespace machinesscreentest {

using namespace std::chrono_literals;
using livetest::waitUntil;

// Milliseconds since 1970 at the test's wall clock, less `ago`.
inline std::uint64_t msAgo(std::chrono::system_clock::time_point now, std::chrono::milliseconds ago)
{
    return std::uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch() - ago).count());
}

inline Wire::LiveSession liveSession(std::string id, std::string agent = "claude", std::optional<Wire::AgentState> state = Wire::AgentState::working)
{
    Wire::LiveSession live;
    live.session.id = std::move(id);
    live.session.agent = std::move(agent);
    live.session.cwd = "~/src/app";
    if (state) {
        live.activity = Wire::Activity{};
        live.activity->state = *state;
    }
    return live;
}

inline Wire::Machine liveMachine(std::string id, std::string name, std::string owner, bool online, std::vector<Wire::LiveSession> sessions = {})
{
    Wire::Machine machine;
    machine.id = std::move(id);
    machine.name = std::move(name);
    machine.owner = std::move(owner);
    machine.online = online;
    machine.version = "1.4.0";
    machine.sessions = std::move(sessions);
    return machine;
}

// Three machines, two online: the person's studio with two sessions (one waiting), a teammate's
// box with one, and an offline laptop whose session counts nowhere.
inline std::vector<Wire::Machine> threeMachines()
{
    return {liveMachine("m1", "studio", "tester", true, {liveSession("s1"), liveSession("s2", "codex", Wire::AgentState::waiting)}),
            liveMachine("m2", "build-box", "mira", true, {liveSession("s3", "shell", std::nullopt)}),
            liveMachine("m3", "laptop", "tester", false, {liveSession("s4", "claude", Wire::AgentState::waiting)})};
}

inline Wire::Task queuedTask(std::string id, std::string title, std::optional<std::string> waiting, std::uint64_t updatedAt,
                             Wire::TaskState state = Wire::TaskState::building)
{
    Wire::Task task = livetest::task(std::move(id), "g1", std::move(title));
    task.waiting = std::move(waiting);
    task.updatedAt = updatedAt;
    task.state = state;
    return task;
}

class MachinesScreenFixture : public statetest::StateFixture {
protected:
    Wire::ServerToClientSnapshot snapshotWith(std::vector<Wire::Machine> machines, std::vector<Wire::Task> tasks = {})
    {
        Wire::ServerToClientSnapshot snapshot = livetest::snapshot();
        snapshot.machines = std::move(machines);
        if (!tasks.empty())
            snapshot.tasks = std::move(tasks);
        return snapshot;
    }

    void goLiveWith(std::vector<Wire::Machine> machines, std::vector<Wire::Task> tasks = {})
    {
        m_socket.emplace(live(snapshotWith(std::move(machines), std::move(tasks))));
    }

    // Sends the machine's new record and waits until the client holds it.
    void updateMachine(Wire::Machine machine)
    {
        const std::string sent = Wire::encodeJSON(machine).value();
        const std::string id = machine.id;
        deliver(*m_socket, Wire::ServerToClientMachineUpdated{std::move(machine)}, [&] {
            for (const Wire::Machine& held : client().feed().machines())
                if (held.id == id)
                    return Wire::encodeJSON(held).value() == sent;
            return false;
        });
        settle();
    }

    // The factory removes the machine; waits until the client no longer holds it.
    void removeMachine(const std::string& id)
    {
        deliver(*m_socket, Wire::ServerToClientMachineRemoved{id}, [&] {
            return std::ranges::none_of(client().feed().machines(), [&](const Wire::Machine& held) { return held.id == id; });
        });
        settle();
    }

    void endSession(std::string machine, Wire::SessionEnd end)
    {
        const std::size_t before = client().ends().size();
        deliver(*m_socket, Wire::ServerToClientSessionEnded{std::move(machine), std::move(end)}, [&] { return client().ends().size() > before; });
        settle();
    }

    Wire::SessionEnd ended(std::string id, Wire::EndCause cause, std::chrono::milliseconds ago = 5min, std::optional<std::string> by = std::nullopt,
                           std::vector<std::string> lastOutput = {}, std::optional<std::string> detail = std::nullopt)
    {
        Wire::SessionEnd end;
        end.id = std::move(id);
        end.cause = cause;
        end.at = msAgo(clock.wallNow(), ago);
        end.by = std::move(by);
        end.lastOutput = std::move(lastOutput);
        end.detail = std::move(detail);
        return end;
    }

    // The factory is replaced by one speaking a newer protocol: the client keeps what it held.
    void factoryTurnsTooNew()
    {
        m_socket->closeWith(1001, "going away");
        ASSERT_TRUE(waitUntil([&] { return client().status().phase == ZezuzozClient::Phase::reconnecting; }));
        ASSERT_TRUE(timers->fire("live.reconnect"));
        livetest::FakeSocket next = nextSocket();
        Wire::ServerToClientSnapshot newer = livetest::snapshot();
        newer.protocolVersion = Wire::protocolVersion + 1;
        next.sendText(livetest::text(Wire::ServerToClient(newer)));
        ASSERT_TRUE(waitUntil([&] { return client().status().phase == ZezuzozClient::Phase::tooNew; }));
        settle();
    }

    LiveMachinesView& screen()
    {
        if (!m_screen) {
            m_screen = std::make_unique<LiveMachinesView>(state());
            m_screen->resize(1200, 900);
            m_screen->setPalette(Theme::palette(Scheme::light));
            m_screen->show();
            settle();
        }
        return *m_screen;
    }

    void closeScreen()
    {
        m_screen.reset();
        settle();
    }

    static void settle()
    {
        for (int round = 0; round < 3; ++round)
            QCoreApplication::processEvents();
    }

    template <class T = QWidget>
    T* find(const QString& name)
    {
        return screen().findChild<T*>(name);
    }

    template <class T = QWidget>
    std::vector<T*> all(const QString& prefix)
    {
        std::vector<T*> found;
        for (T* widget : screen().findChildren<T*>())
            if (widget->objectName().startsWith(prefix) && widget->isVisibleTo(&screen()))
                found.push_back(widget);
        return found;
    }

    // The card of the machine, as placed on the screen.
    LiveMachineCard* card(const std::string& machineID)
    {
        for (LiveMachineCard* placed : screen().findChildren<LiveMachineCard*>())
            if (placed->machineID() == machineID)
                return placed;
        return nullptr;
    }

    bool shows(const QString& name)
    {
        QWidget* widget = find(name);
        return widget && widget->isVisibleTo(&screen());
    }

    QString textOf(const QString& name)
    {
        auto* label = find<QLabel>(name);
        return label ? label->text() : QStringLiteral("(no %1)").arg(name);
    }

    void click(QWidget* widget)
    {
        ASSERT_TRUE(widget);
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() / 2, widget->height() / 2));
        settle();
    }

    std::vector<boost::json::value> framesOf(std::string_view kind)
    {
        std::vector<boost::json::value> frames;
        for (const auto& frame : sent(*m_socket))
            if (frame.as_object().at("type").as_string() == kind)
                frames.push_back(frame);
        return frames;
    }

    // The whole screen, its scrolling column at full height, in both schemes.
    void render(const QString& name, int width = 1200)
    {
        LiveMachinesView& shown = screen();
        for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
            shown.setPalette(Theme::palette(scheme));
            shown.setAutoFillBackground(true);
            shown.resize(width, 900);
            settle();
            QWidget* content = find<QScrollArea>(QStringLiteral("machines.scroll"))->widget();
            const int height = std::max(400, content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height());
            shown.resize(width, height + 4);
            settle();
            const QString file = QStringLiteral("machinesscreen-") + name + QLatin1Char('-') + QLatin1String(schemeName(scheme));
            EXPECT_TRUE(shown.grab().save(renderPath(file))) << file.toStdString();
        }
    }

    void TearDown() override
    {
        m_screen.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::optional<livetest::FakeSocket> m_socket;

private:
    std::unique_ptr<LiveMachinesView> m_screen;
};

} // namespace machinesscreentest
