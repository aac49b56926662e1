#pragma once

// The task page's rail cards, the stage track and the time card over an app state, drawn offscreen:
// on sample tasks the test shapes in demo mode, or with a client signed in to the fake factory.

#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/tests/State/StateFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace taskcardstest {

using namespace std::chrono_literals;

inline ZezuzozTask cardTask(std::string id, TaskState state, std::string goal = "goal-auth")
{
    ZezuzozTask task;
    task.id = std::move(id);
    task.goalID = goal;
    task.goalName = "Sign-in overhaul";
    task.title = "Task " + task.id;
    task.state = state;
    task.owner = ZezuzozData::me();
    task.span = {2, 5};
    return task;
}

inline PlanStep step(std::string file, std::optional<PlanStep::Progress> progress = std::nullopt)
{
    PlanStep planned;
    planned.text = "Change " + file;
    planned.file = std::move(file);
    planned.progress = progress;
    return planned;
}

// The texts of the labels under `root` whose object name is `name`, in layout order.
inline QStringList labelTexts(const QWidget& root, const QString& name)
{
    QStringList texts;
    for (const QLabel* label : root.findChildren<QLabel*>(name))
        if (label->isVisibleTo(&root))
            texts.append(label->text());
    return texts;
}

class TaskCardsFixture : public statetest::StateFixture {
protected:
    void useTasks(std::vector<ZezuzozTask> tasks) { state().setTasks(std::move(tasks)); }

    // Shows the widget offscreen at `width`, laid out, and lets its first redraws run.
    template <class View>
    View& show(std::unique_ptr<View>& view, int width = 420)
    {
        view->setPalette(Theme::palette(Scheme::light));
        view->resize(width, view->sizeHint().height());
        view->show();
        settle();
        return *view;
    }

    // Lets the coalesced redraws of one change run.
    static void settle()
    {
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::processEvents();
    }

    // Waits for `done` while the event loop runs; false when the deadline passes first.
    static bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds deadline = 5s)
    {
        return livetest::waitUntil(done, deadline);
    }

    static void click(QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    std::string toastText() { return state().toast() ? state().toast()->text : std::string(); }
};

} // namespace taskcardstest
