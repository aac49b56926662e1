#pragma once

// A task list over an app state, drawn offscreen: on tasks the test gives in demo mode, or with a
// client signed in to the fake factory. Lines are read as a person reads them.

#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Views/TaskList/PinnedGroupHeader.h>
#include <TarvoZezuzoz/Views/TaskList/TaskGroupsProxy.h>
#include <TarvoZezuzoz/Views/TaskList/TaskList.h>
#include <TarvoZezuzoz/tests/State/StateFixture.h>
#include <TarvoZezuzoz/tests/Support/DoubleClick.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QListView>
#include <QMenu>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

namespace tasklisttest {

using namespace std::chrono_literals;

inline Agent person(std::string name, std::optional<std::string> login)
{
    Agent agent;
    agent.name = std::move(name);
    agent.isHuman = true;
    agent.github = std::move(login);
    agent.color = ColorPair::fromHex(0x2F6FEB, 0x5B8DEF);
    return agent;
}

inline ZezuzozTask sampleTask(std::string id, TaskState state, std::string goal = "goal-auth")
{
    ZezuzozTask task;
    task.id = id;
    task.goalID = goal;
    task.goalName = goal == "goal-auth" ? "Sign-in overhaul" : "Billing";
    task.title = "Task " + id;
    task.state = state;
    task.owner = ZezuzozData::me();
    task.updated = "5m";
    task.detail = "Working on it";
    return task;
}

// The texts of a menu's items in order, "-" for a separator.
inline std::vector<std::string> items(const QMenu& menu)
{
    std::vector<std::string> texts;
    for (const QAction* action : menu.actions())
        texts.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    return texts;
}

inline QAction* item(const QMenu& menu, const QString& text)
{
    for (QAction* action : menu.actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

class TaskListFixture : public statetest::StateFixture {
protected:
    TaskListView& list(QSize size = {1200, 700})
    {
        if (!m_list) {
            m_list = std::make_unique<TaskListView>(state());
            m_list->resize(size);
            m_list->setPalette(Theme::palette(Scheme::light));
            m_list->show();
            settle();
        }
        return *m_list;
    }

    // A list of one goal's tasks, as the goal page makes it.
    TaskListView& goalList(const std::string& goal = "goal-auth", QSize size = {1200, 700})
    {
        list(size).setScope(GoalTaskScope{goal, GoalTaskFilter::everyone, state().taskSource().me()});
        settle();
        return *m_list;
    }

    void settle() { QCoreApplication::processEvents(); }

    // Every line in order: "# Building 3" for a header, the task's id for a row.
    std::vector<std::string> lines() { return linesOf(list().groups()); }

    static std::vector<std::string> linesOf(const TaskGroupsProxy& groups)
    {
        std::vector<std::string> shown;
        for (int row = 0; row < groups.rowCount(); ++row) {
            const QModelIndex index = groups.index(row, 0);
            if (groups.isHeader(index))
                shown.push_back("# " + index.data().toString().toStdString() + " " +
                                std::to_string(index.data(TaskGroupsProxy::countRole).toInt()));
            else
                shown.push_back(index.data(TaskGroupsProxy::idRole).toString().toStdString());
        }
        return shown;
    }

    QRect headerRect(TaskState state) { return list().view().visualRect(list().groups().headerOf(state)); }

    void clickAt(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(list().view().viewport(), button, {}, at);
        settle();
    }

    void clickRow(const std::string& id) { clickAt(list().rowRect(id).center()); }

    void doubleClickRow(const std::string& id)
    {
        const QPoint at = list().rowRect(id).center();
        QWidget* viewport = list().view().viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, at);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
        doubleClick(viewport, Qt::LeftButton, {}, at);
        settle();
    }

    // A right click on the row, as the window system delivers it.
    void openMenuAt(const std::string& id)
    {
        QWidget* viewport = list().view().viewport();
        const QPoint at = list().rowRect(id).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &event);
        settle();
    }

    void TearDown() override { m_list.reset(); }

private:
    std::unique_ptr<TaskListView> m_list;
};

} // namespace tasklisttest
