#pragma once

// Hover cards over an app state in demo mode, drawn offscreen: the anchors they attach to, the
// top-level cards they open, and the pointer moved with QTest.

#include <TarvoZezuzoz/Views/HoverCards/TaskHovercard.h>
#include <TarvoZezuzoz/tests/State/StateFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>
#include <TarvoZezuzoz/tests/Support/TextPrinting.h>

#include <QApplication>
#include <QLabel>
#include <QTest>

namespace hovertest {

using namespace std::chrono_literals;

// The sample task every card test shows, with the fields the card reads set on purpose.
inline ZezuzozTask sampleTask()
{
    ZezuzozTask task;
    task.id = "ATL-147";
    task.goalName = "Auth overhaul";
    task.title = "Refresh-token rotation with reuse detection";
    task.state = TaskState::building;
    task.agent = Agent{"Tarvo", {}, false, std::nullopt, false};
    task.updated = "4m";
    return task;
}

// The labels of a card with that object name, in layout order.
inline QStringList texts(const QWidget& card, const char* name)
{
    QStringList found;
    for (const QLabel* label : card.findChildren<QLabel*>(QLatin1String(name)))
        found.append(label->text());
    return found;
}

// Top-level windows shown now with that object name.
inline QList<QWidget*> shownWindows(const char* name)
{
    QList<QWidget*> found;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->objectName() == QLatin1String(name))
            found.append(widget);
    return found;
}

class HoverFixture : public statetest::StateFixture {};

} // namespace hovertest
