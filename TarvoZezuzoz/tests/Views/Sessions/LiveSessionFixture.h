#pragma once

// The live session screen over an app state whose client is signed in to the fake factory: the
// factory's snapshot carries one machine running one session, and tests change it over the real
// socket. The screen is drawn offscreen; its parts are found by object name.

#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Views/Sessions/LiveSessionParts.h>
#include <TarvoZezuzoz/Views/Sessions/LiveSessionScreen.h>
#include <TarvoZezuzoz/Views/Sessions/LiveTerminal.h>
#include <TarvoZezuzoz/Views/Sessions/NativeSessionView.h>
#include <TarvoZezuzoz/Views/Sessions/NativeTerminalToggle.h>
#include <TarvoZezuzoz/tests/State/StateFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QTest>

#include <memory>

namespace livesessiontest {

using namespace std::chrono_literals;
using livetest::waitUntil;

inline const std::string machineId = "m1";
inline const std::string sessionUuid = "5b0c7c4e-1f2a-4b3c-9d4e-5f60718293a4";

inline Wire::Member person(std::string login, std::string role = "member")
{
    Wire::Member member;
    member.login = std::move(login);
    member.role = std::move(role);
    return member;
}

inline Wire::SessionShare shareFor(std::string login, bool canType, std::string by = "tester")
{
    return Wire::SessionShare{std::move(login), canType, std::move(by), 0};
}

// A Claude session in the person's home folder, waiting on a question.
inline Wire::LiveSession claudeSession(std::string id = sessionUuid)
{
    Wire::LiveSession live;
    live.session.id = std::move(id);
    live.session.agent = "claude";
    live.session.cwd = QDir::homePath().toStdString() + "/src/app";
    live.activity = Wire::Activity{};
    live.activity->state = Wire::AgentState::waiting;
    live.activity->message = "May I run the migration?";
    return live;
}

inline Wire::Machine studio(std::string owner = "tester", std::vector<Wire::LiveSession> sessions = {claudeSession()})
{
    Wire::Machine machine;
    machine.id = machineId;
    machine.name = "studio";
    machine.owner = std::move(owner);
    machine.online = true;
    machine.tmuxSocket = "second";
    machine.sessions = std::move(sessions);
    return machine;
}

inline Wire::ServerToClientSnapshot snapshotWith(Wire::Member me, std::vector<Wire::Machine> machines = {studio()})
{
    Wire::ServerToClientSnapshot snapshot = livetest::snapshot();
    snapshot.me = me;
    snapshot.members = {person("tester"), person("mira"), me};
    snapshot.machines = std::move(machines);
    return snapshot;
}

class LiveSessionFixture : public statetest::StateFixture {
protected:
    // Live as `me`, with these machines.
    void goLiveAs(Wire::Member me, std::vector<Wire::Machine> machines = {studio()})
    {
        m_socket.emplace(live(snapshotWith(std::move(me), std::move(machines))));
    }

    // A new snapshot over the same socket, for another signed-in member or other machines.
    void resend(Wire::Member me, std::vector<Wire::Machine> machines = {studio()})
    {
        const std::string login = me.login;
        const std::string role = me.role;
        deliver(*m_socket, snapshotWith(std::move(me), std::move(machines)),
            [&] { return client().signedInMember() && client().signedInMember()->login == login && client().signedInMember()->role == role; });
        settle();
    }

    // Sends the machine's new record and waits until the client holds it.
    void updateMachine(Wire::Machine machine)
    {
        const std::string sent = Wire::encodeJSON(machine).value();
        deliver(*m_socket, Wire::ServerToClientMachineUpdated{std::move(machine)}, [&] {
            const auto& machines = client().feed().machines();
            return !machines.empty() && Wire::encodeJSON(machines.front()).value() == sent;
        });
        settle();
    }

    void endSession(Wire::EndCause cause, std::optional<std::string> by = std::nullopt, std::optional<std::string> detail = std::nullopt,
                    std::string id = sessionUuid)
    {
        const std::size_t before = client().ends().size();
        Wire::SessionEnd end;
        end.id = std::move(id);
        end.cause = cause;
        end.by = std::move(by);
        end.detail = std::move(detail);
        deliver(*m_socket, Wire::ServerToClientSessionEnded{machineId, std::move(end)}, [&] { return client().ends().size() > before; });
        settle();
    }

    LiveSessionScreen& screen(SessionViewMode mode = SessionViewMode::native, std::string session = sessionUuid)
    {
        if (!m_screen) {
            appDefaults().setString(SessionViewModes::key, SessionViewModes::rawValue(mode));
            m_screen = std::make_unique<LiveSessionScreen>(state(), machineId, std::move(session));
            m_screen->resize(1000, 560);
            m_screen->setPalette(Theme::palette(Scheme::light));
            QObject::connect(m_screen.get(), &LiveSessionScreen::back, m_screen.get(), [this] { ++backs; });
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

    QString textOf(const QString& name)
    {
        auto* label = find<QLabel>(name);
        return label ? label->text() : QStringLiteral("(no %1)").arg(name);
    }

    bool shows(const QString& name)
    {
        QWidget* widget = find(name);
        return widget && widget->isVisibleTo(&screen());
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

    void TearDown() override
    {
        m_screen.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::optional<livetest::FakeSocket> m_socket;
    int backs = 0;

private:
    std::unique_ptr<LiveSessionScreen> m_screen;
};

} // namespace livesessiontest
