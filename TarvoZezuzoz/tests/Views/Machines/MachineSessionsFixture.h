#pragma once

// A machine card's meters, agents, sign-in panels and session rows over an app state whose client
// is signed in to the fake factory. The factory's snapshot carries the machines a test gives; later
// reports go over the real socket, and what the app sends is read back from it. Parts are found by
// object name; the clock is the test's.

#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Models/Machines/AgentLoginRules.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Views/Machines/AgentLoginPanel.h>
#include <TarvoZezuzoz/Views/Machines/LiveSessionRow.h>
#include <TarvoZezuzoz/Views/Machines/MachineCardSections.h>
#include <TarvoZezuzoz/Views/Machines/MachineSessionParts.h>
#include <TarvoZezuzoz/Views/Sessions/SessionSharePopover.h>
#include <TarvoZezuzoz/tests/State/StateFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace machinesessionstest {

using namespace std::chrono_literals;
using livetest::waitUntil;

inline constexpr std::uint64_t gib = 1ull << 30;

inline Wire::Member memberAs(std::string login, std::string role = "member")
{
    Wire::Member member;
    member.login = std::move(login);
    member.role = std::move(role);
    return member;
}

inline Wire::Health healthWith(std::vector<Wire::AgentInstall> agents, std::optional<Wire::Battery> battery = std::nullopt)
{
    Wire::Health health;
    health.cpu = 42.4;
    health.memUsed = 12 * gib;
    health.memTotal = 16 * gib;
    health.diskUsed = 410 * gib;
    health.diskTotal = 500 * gib;
    health.battery = battery;
    health.agents = std::move(agents);
    return health;
}

inline Wire::Activity activityOf(Wire::AgentState state, std::optional<std::string> message = std::nullopt,
                                 std::optional<std::string> step = std::nullopt)
{
    Wire::Activity activity;
    activity.state = std::move(state);
    activity.message = std::move(message);
    activity.step = std::move(step);
    return activity;
}

inline Wire::LiveSession sessionOf(std::string id, std::string agent, std::optional<Wire::Activity> activity = std::nullopt,
                                   std::optional<std::string> taskId = std::nullopt)
{
    Wire::LiveSession live;
    live.session.id = std::move(id);
    live.session.agent = std::move(agent);
    live.session.cwd = QDir::homePath().toStdString() + "/src/site";
    live.session.taskId = std::move(taskId);
    live.activity = std::move(activity);
    return live;
}

inline Wire::Machine machineOf(std::string id, std::string owner, std::vector<Wire::LiveSession> sessions = {},
                               std::optional<Wire::Health> health = healthWith({{"claude", "1.0.3", true}, {"codex", "0.4.1", false}}))
{
    Wire::Machine machine;
    machine.id = std::move(id);
    machine.name = machine.id == "m1" ? "studio" : machine.id;
    machine.owner = std::move(owner);
    machine.online = true;
    machine.health = std::move(health);
    machine.sessions = std::move(sessions);
    return machine;
}

inline Wire::AgentLoginStatus loginOf(std::string agent, Wire::AgentLoginState state)
{
    return Wire::AgentLoginStatus{.agent = std::move(agent), .state = std::move(state)};
}

class MachineSessionsFixture : public statetest::StateFixture {
protected:
    // Signs in as `me` and goes live with the machines and the snapshot's tasks.
    void goLiveWith(std::vector<Wire::Machine> machines, Wire::Member me = memberAs("tester"),
                    std::vector<Wire::Task> tasks = {livetest::task("t1"), livetest::task("t2", "g2")})
    {
        auto first = livetest::snapshot();
        first.me = std::move(me);
        first.members = {memberAs("tester"), memberAs("mira"), memberAs("boss", "admin")};
        first.machines = std::move(machines);
        first.tasks = std::move(tasks);
        m_socket = live(std::move(first));
        ASSERT_TRUE(waitUntil([&] { return !client().feed().machines().empty(); }));
    }

    // Reports a machine again and waits until the client holds that report.
    void report(Wire::Machine machine)
    {
        const std::string expected = Wire::encodeJSON(machine).value();
        const std::string id = machine.id;
        deliver(*m_socket, Wire::ServerToClient(Wire::ServerToClientMachineUpdated{std::move(machine)}), [&] {
            const auto& machines = client().feed().machines();
            return std::any_of(machines.begin(), machines.end(), [&](const Wire::Machine& known) {
                if (known.id != id)
                    return false;
                const auto encoded = Wire::encodeJSON(known);
                return encoded.has_value() && *encoded == expected;
            });
        });
        settle();
    }

    // A machine report no wire carries, such as a reading that is not a number, applied as if it came.
    void applyReport(Wire::Machine machine)
    {
        client().apply(Wire::ServerToClient(Wire::ServerToClientMachineUpdated{std::move(machine)}));
        settle();
    }

    // Reports a sign-in's progress and waits until the client holds it.
    void reportSignIn(const std::string& machine, Wire::AgentLoginStatus status)
    {
        const std::string agent = status.agent;
        const std::string state(status.state.rawValue());
        const auto code = status.code;
        const auto message = status.message;
        deliver(*m_socket, Wire::ServerToClient(Wire::ServerToClientMachineAgentLogin{machine, std::move(status)}), [&] {
            const auto held = client().machines().agentLogin(machine, agent);
            return held && held->state.rawValue() == state && held->code == code && held->message == message;
        });
        settle();
    }

    // Lets coalesced refreshes and deferred deletions run.
    void settle()
    {
        for (int turn = 0; turn < 3; ++turn) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    std::vector<boost::json::value> framesOf(std::string_view kind) const
    {
        std::vector<boost::json::value> frames;
        for (const auto& frame : sent(*m_socket))
            if (frame.as_object().at("type").as_string() == kind)
                frames.push_back(frame);
        return frames;
    }

    bool waitForFrames(std::string_view kind, std::size_t count)
    {
        return waitUntil([&] { return framesOf(kind).size() >= count; });
    }

    // A widget of the app's own kind inside a host that gives it a card's width and the scheme.
    template <class View, class... Arguments>
    View& show(Arguments&&... arguments)
    {
        m_host = std::make_unique<QWidget>();
        m_host->setPalette(Theme::palette(Scheme::light));
        auto* column = new QVBoxLayout(m_host.get());
        column->setContentsMargins(16, 16, 16, 16);
        auto* view = new View(state(), std::forward<Arguments>(arguments)..., m_host.get());
        column->addWidget(view);
        column->addStretch(1);
        m_host->resize(520, 10);
        m_host->show();
        settle();
        return *view;
    }

    template <class T = QWidget>
    T* part(const QString& name) const
    {
        return m_host ? m_host->findChild<T*>(name) : nullptr;
    }

    bool visible(const QString& name) const
    {
        auto* widget = part(name);
        return widget && widget->isVisibleTo(m_host.get());
    }

    QString textOf(const QString& name) const
    {
        auto* label = part<QLabel>(name);
        return label && label->isVisibleTo(m_host.get()) ? label->text() : QStringLiteral("(absent)");
    }

    void click(const QString& name)
    {
        auto* button = part<QAbstractButton>(name);
        ASSERT_TRUE(button && button->isVisibleTo(m_host.get())) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }

    // The host drawn in both schemes at its full height, as "<name>-light.png" and "<name>-dark.png".
    void render(const QString& name, int width = 520)
    {
        for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
            m_host->setPalette(Theme::palette(scheme));
            m_host->setAutoFillBackground(true);
            settle();
            m_host->resize(width, m_host->layout()->totalHeightForWidth(width));
            settle();
            QString file = name + QLatin1Char('-') + QLatin1String(schemeName(scheme));
            EXPECT_TRUE(m_host->grab().save(renderPath(file))) << file.toStdString();
        }
        m_host->setPalette(Theme::palette(Scheme::light));
    }

    void TearDown() override
    {
        m_host.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::optional<livetest::FakeSocket> m_socket;
    std::unique_ptr<QWidget> m_host;
};

} // namespace machinesessionstest
