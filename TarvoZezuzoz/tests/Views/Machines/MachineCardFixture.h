#pragma once

// Machine cards over an app state signed in to the fake factory: the factory's snapshot carries the
// machines and tasks a test gives, the cards are drawn offscreen, and what they send is read back
// from the factory's socket as JSON.

#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Views/Machines/LiveMachineCard.h>
#include <TarvoZezuzoz/Views/Machines/MachineCardMenu.h>
#include <TarvoZezuzoz/Views/Machines/MachineFactoryRow.h>
#include <TarvoZezuzoz/Views/Machines/MachineRenameDialog.h>
#include <TarvoZezuzoz/Views/Machines/MachineTagChips.h>
#include <TarvoZezuzoz/tests/Views/Sessions/LiveSessionFixture.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <map>

namespace machinecardtest {

using namespace livesessiontest;

inline constexpr std::uint64_t hourMillis = 3'600'000;

inline Wire::LiveSession taskSession(std::string id, std::string task)
{
    Wire::LiveSession live = claudeSession(std::move(id));
    live.session.taskId = std::move(task);
    return live;
}

inline Wire::Machine machineNamed(std::string id, std::string name, std::string owner = "tester")
{
    Wire::Machine machine = studio(std::move(owner), {});
    machine.id = std::move(id);
    machine.name = std::move(name);
    machine.os = "linux";
    machine.version = "1.4.0";
    machine.capacity = 3;
    return machine;
}

inline Wire::Health health(std::optional<bool> charging = std::nullopt)
{
    Wire::Health health;
    constexpr std::uint64_t gibibyte = 1ull << 30;
    health.cpu = 32;
    health.cores = 8;
    health.memUsed = 6 * gibibyte;
    health.memTotal = 16 * gibibyte;
    health.diskUsed = 310 * gibibyte;
    health.diskTotal = 512 * gibibyte;
    if (charging) {
        health.battery = Wire::Battery{};
        health.battery->percent = 71;
        health.battery->charging = *charging;
    }
    return health;
}

inline Wire::Task taskOn(std::string id, std::string machine, std::string owner, Wire::TaskState state = Wire::TaskState::building)
{
    Wire::Task task = livetest::task(std::move(id));
    task.owner = std::move(owner);
    task.state = state;
    task.machine = machine;
    Wire::Worker worker;
    worker.role = Wire::Role::builder;
    worker.agent = "claude";
    worker.machine = std::move(machine);
    worker.session = sessionUuid;
    task.worker = std::move(worker);
    return task;
}

class MachineCardFixture : public LiveSessionFixture {
protected:
    // Live as `me` with these machines and tasks.
    void goLiveWith(Wire::Member me, std::vector<Wire::Machine> machines, std::vector<Wire::Task> tasks = {},
                    std::optional<std::string> runnerLatest = std::nullopt, std::vector<Wire::RunnerRelease> releases = {})
    {
        Wire::ServerToClientSnapshot snapshot = snapshotWith(std::move(me), std::move(machines));
        snapshot.tasks = std::move(tasks);
        snapshot.runnerLatest = std::move(runnerLatest);
        snapshot.runnerReleases = std::move(releases);
        m_socket.emplace(live(std::move(snapshot)));
        settle();
    }

    LiveMachineCard& card(const std::string& id = machineId, Scheme scheme = Scheme::light)
    {
        auto& slot = m_cards[id];
        if (!slot) {
            slot = std::make_unique<LiveMachineCard>(state(), id);
            slot->setPalette(Theme::palette(scheme));
            slot->resize(560, slot->sizeHint().height());
            slot->show();
            // Shown by hand as a window here; a card for no machine hides itself again.
            slot->refresh();
            settle();
        }
        return *slot;
    }

    MachineCardMenu& menu(const std::string& id = machineId)
    {
        auto* found = card(id).findChild<MachineCardMenu*>(QStringLiteral("machine.more"));
        EXPECT_TRUE(found);
        return *found;
    }

    // The titles of the menu's items, with "-" for a divider and "(off)" after a disabled item.
    QStringList menuTitles(const std::string& id = machineId)
    {
        QStringList titles;
        for (QAction* action : menu(id).menu().actions())
            titles << (action->isSeparator() ? QStringLiteral("-") : action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (off)")));
        return titles;
    }

    // Triggers the menu's item with this title, as a click on it would.
    void chooseItem(const QString& title, const std::string& id = machineId)
    {
        for (QAction* action : menu(id).menu().actions())
            if (action->text() == title) {
                action->trigger();
                settle();
                return;
            }
        ADD_FAILURE() << "no item " << title.toStdString();
    }

    template <class T = QWidget>
    T* inCard(const QString& name, const std::string& id = machineId)
    {
        return card(id).findChild<T*>(name);
    }

    QString cardText(const QString& name, const std::string& id = machineId)
    {
        auto* label = inCard<QLabel>(name, id);
        return label ? label->text() : QStringLiteral("(no %1)").arg(name);
    }

    bool cardShows(const QString& name, const std::string& id = machineId)
    {
        QWidget* widget = inCard(name, id);
        return widget && widget->isVisibleTo(&card(id));
    }

    // Waits until the factory has received `count` frames of the kind; their JSON.
    std::vector<boost::json::value> waitForFrames(std::string_view kind, std::size_t count = 1)
    {
        EXPECT_TRUE(waitUntil([&] { return framesOf(kind).size() >= count; })) << "no " << kind;
        return framesOf(kind);
    }

    // The requests to remove this machine that reached the factory.
    long removals(const std::string& id = machineId) const
    {
        const std::vector<tarvo::fake::HttpRequest> requests = factory.requests();
        return std::count_if(requests.begin(), requests.end(), [&](const tarvo::fake::HttpRequest& request) {
            return request.method == "DELETE" && request.target == "/api/machines/" + id;
        });
    }

    void closeCards()
    {
        m_cards.clear();
        settle();
    }

    void TearDown() override
    {
        m_cards.clear();
        LiveSessionFixture::TearDown();
    }

private:
    std::map<std::string, std::unique_ptr<LiveMachineCard>> m_cards;
};

} // namespace machinecardtest
