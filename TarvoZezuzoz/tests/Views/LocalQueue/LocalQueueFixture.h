#pragma once

// The queue block, shareable chips and pause menus of the local machines, drawn offscreen over an
// app state in demo mode whose queue, machines and tasks the test rewrites, with the state's
// controllable clock.

#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/Views/Machines/PauseMenu.h>
#include <TarvoZezuzoz/Views/Machines/QueueSection.h>
#include <TarvoZezuzoz/Views/Machines/ShareableChip.h>
#include <TarvoZezuzoz/tests/State/StateFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include <memory>

namespace localqueuetest {

class LocalQueueFixture : public statetest::StateFixture {
protected:
    LocalQueueFixture() { launch({"app", "-mock", "YES"}); }

    void TearDown() override
    {
        m_shown.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static void settle()
    {
        for (int round = 0; round < 3; ++round)
            QCoreApplication::processEvents();
    }

    // Made, given a width, placed in a window shown offscreen and kept until the test ends. A view
    // that hides itself stays hidden there, as in the screens that hold it.
    template <class View, class... Arguments>
    View& show(int width, Arguments&&... arguments)
    {
        auto window = std::make_unique<QWidget>();
        window->setPalette(Theme::palette(Scheme::light));
        auto* made = new View(state(), std::forward<Arguments>(arguments)..., window.get());
        made->resize(width, made->sizeHint().height());
        window->resize(width, std::max(made->sizeHint().height(), 1));
        window->show();
        m_shown.push_back(std::move(window));
        settle();
        return *made;
    }

    void click(QWidget* widget)
    {
        ASSERT_TRUE(widget);
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() / 2, widget->height() / 2));
        settle();
    }

    static QString textIn(const QWidget& parent, const QString& name)
    {
        const auto* label = parent.findChild<QLabel*>(name);
        return label ? label->text() : QStringLiteral("(no %1)").arg(name);
    }

    // The menu's entries as a person reads them: "# heading" for a section, "-" for a divider.
    static QStringList entries(QMenu& menu)
    {
        QStringList shown;
        for (const QAction* action : menu.actions()) {
            if (action->isSeparator())
                shown.append(action->text().isEmpty() ? QStringLiteral("-") : QStringLiteral("# ") + action->text());
            else
                shown.append(action->text());
        }
        return shown;
    }

    static QAction* action(QMenu& menu, const QString& name)
    {
        for (QAction* action : menu.actions())
            if (action->objectName() == name)
                return action;
        return nullptr;
    }

    // Changes one machine of the model in place.
    void changeMachine(const std::string& id, const std::function<void(Machine&)>& change)
    {
        std::vector<Machine> machines = state().demo().machines();
        for (Machine& machine : machines)
            if (machine.id == id)
                change(machine);
        state().demo().setMachines(std::move(machines));
        settle();
    }

    // Sets the app's wall clock to this moment of the local day.
    void setLocalTime(int hour, int minute)
    {
        const QDateTime local(QDate(2026, 12, 19), QTime(hour, minute));
        clock.setWall(std::chrono::system_clock::time_point(std::chrono::milliseconds(local.toMSecsSinceEpoch())));
    }

private:
    std::vector<std::unique_ptr<QWidget>> m_shown;
};

} // namespace localqueuetest
