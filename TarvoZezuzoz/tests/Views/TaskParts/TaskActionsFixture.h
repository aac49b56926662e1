#pragma once

// The task action bar, the actions menu and the owner line over an app state, drawn offscreen: on
// sample tasks the test writes (demo mode), or signed in to the fake factory over a real socket.

#include <TarvoZezuzoz/Components/Task/TaskDialogs.h>
#include <TarvoZezuzoz/Components/Task/TaskPresentations.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Views/TaskParts/MoveToGoal.h>
#include <TarvoZezuzoz/Views/TaskParts/TaskActionBar.h>
#include <TarvoZezuzoz/Views/TaskParts/TaskActionsMenu.h>
#include <TarvoZezuzoz/Views/TaskParts/TaskOwnership.h>
#include <TarvoZezuzoz/tests/State/TaskActionFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <string>
#include <vector>

namespace taskactionstest {

using namespace std::chrono_literals;

using statetest::parsed;
using statetest::planStep;
using statetest::sampleTask;

// The texts of a menu's items in order, "-" for a separator, "[x] " before a checked item, "> "
// before a submenu.
inline std::vector<std::string> menuLines(const QMenu& menu)
{
    std::vector<std::string> texts;
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator())
            texts.push_back("-");
        else if (action->menu())
            texts.push_back("> " + action->text().toStdString());
        else
            texts.push_back((action->isChecked() ? "[x] " : "") + action->text().toStdString());
    }
    return texts;
}

inline QAction* menuItem(const QMenu& menu, const QString& text)
{
    for (QAction* action : menu.actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// The open dialogs of one kind among the top-level windows.
template <class T>
std::vector<T*> openDialogs()
{
    std::vector<T*> found;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<T*>(window); dialog && dialog->isVisible())
            found.push_back(dialog);
    return found;
}

class TaskActionsFixture : public statetest::TaskActionFixture {
protected:
    void TearDown() override
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(window) || qobject_cast<QMenu*>(window))
                window->close();
        m_hosts.clear();
        QCoreApplication::processEvents();
    }

    // A widget placed in a window shown offscreen, as a page places it; kept until the test ends.
    template <class T, class... Args>
    T& shown(Args&&... args)
    {
        auto host = std::make_unique<QWidget>();
        host->setPalette(Theme::palette(Scheme::light));
        auto* column = new QVBoxLayout(host.get());
        auto* widget = new T(state(), std::forward<Args>(args)...);
        column->addWidget(widget);
        column->addStretch(1);
        host->resize(640, 240);
        host->show();
        m_hosts.push_back(std::move(host));
        settle();
        return *widget;
    }

    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    static bool waitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 5000); }

    // The live organisation with one task of this state owned by the signed-in member.
    void liveTask(Wire::TaskState taskState, const std::function<void(Wire::Task&)>& change = {})
    {
        Wire::ServerToClientSnapshot first = livetest::snapshot();
        first.tasks = {livetest::task("t1")};
        first.tasks[0].state = taskState;
        first.tasks[0].owner = "tester";
        if (change)
            change(first.tasks[0]);
        goLiveWith(first);
    }

    std::vector<std::unique_ptr<QWidget>> m_hosts;
};

} // namespace taskactionstest
