#pragma once

// The Session tab's live panel over an app state signed in to the fake factory: the snapshot
// carries a task whose worker runs on the machine of the live session screen's fixture, so both
// views can be opened on one session. Parts are found by object name.

#include <TarvoZezuzoz/Components/AgentMark.h>
#include <TarvoZezuzoz/Live/LiveAdapter.h>
#include <TarvoZezuzoz/Views/Sessions/TaskLiveTerminal.h>
#include <TarvoZezuzoz/tests/Views/Sessions/LiveSessionFixture.h>
#include <TarvoZezuzoz/State/TaskSource.h>

namespace tasksessiontest {

using namespace livesessiontest;

inline const std::string taskId = "Task-B7";

inline Wire::Worker workerOn(std::string machine = machineId, std::string session = sessionUuid)
{
    Wire::Worker worker;
    worker.role = Wire::Role::builder;
    worker.agent = "claude";
    worker.machine = std::move(machine);
    worker.session = std::move(session);
    return worker;
}

inline Wire::Task workedTask(std::optional<std::string> liveLog = std::nullopt, Wire::Worker worker = workerOn())
{
    Wire::Task task = livetest::task(taskId);
    task.worker = std::move(worker);
    task.liveLog = std::move(liveLog);
    return task;
}

class TaskSessionFixture : public LiveSessionFixture {
protected:
    void goLiveWith(std::vector<Wire::Machine> machines = {studio()}, Wire::Task task = workedTask())
    {
        Wire::ServerToClientSnapshot snapshot = snapshotWith(person("tester"), std::move(machines));
        snapshot.tasks.push_back(std::move(task));
        if (!m_socket) {
            m_socket.emplace(live(std::move(snapshot)));
            return;
        }
        const std::optional<std::string> liveLog = snapshot.tasks.back().liveLog;
        const auto looks = [](const std::vector<Wire::Machine>& machines) {
            std::string result;
            for (const Wire::Machine& machine : machines)
                for (const Wire::LiveSession& session : machine.sessions)
                    result += machine.name + (session.activity ? std::string(session.activity->state.rawValue()) : "-") + ";";
            return result + std::to_string(machines.size());
        };
        const std::string expected = looks(snapshot.machines);
        deliver(*m_socket, std::move(snapshot), [&] {
            const ZezuzozTask* shown = state().taskSource().task(taskId);
            return looks(client().feed().machines()) == expected && shown && shown->liveLog == liveLog;
        });
        settle();
    }

    TaskLiveTerminal& panel(std::optional<SessionViewMode> stored = SessionViewMode::terminal)
    {
        if (!m_panel) {
            if (stored)
                appDefaults().setString(SessionViewModes::key, SessionViewModes::rawValue(*stored));
            const ZezuzozTask* task = state().taskSource().task(taskId);
            const ZezuzozTask::Worker worker = task && task->worker ? *task->worker : ZezuzozTask::Worker{"builder", "claude", machineId, sessionUuid};
            m_panel = std::make_unique<TaskLiveTerminal>(state(), taskId, worker);
            m_panel->resize(900, 480);
            m_panel->setPalette(Theme::palette(Scheme::light));
            m_panel->show();
            settle();
        }
        return *m_panel;
    }

    void closePanel()
    {
        m_panel.reset();
        settle();
    }

    template <class T = QWidget>
    T* part(const QString& name)
    {
        return panel().findChild<T*>(name);
    }

    QString partText(const QString& name)
    {
        auto* label = part<QLabel>(name);
        return label ? label->text() : QStringLiteral("(no %1)").arg(name);
    }

    bool partShows(const QString& name)
    {
        QWidget* widget = part(name);
        return widget && widget->isVisibleTo(&panel());
    }

    void TearDown() override
    {
        m_panel.reset();
        LiveSessionFixture::TearDown();
    }

private:
    std::unique_ptr<TaskLiveTerminal> m_panel;
};

} // namespace tasksessiontest
