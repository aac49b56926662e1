#pragma once

// The task inspector and its parts over sample tasks the test writes (demo mode), or over the fake
// factory on a real socket, drawn offscreen.

#include <TarvoZezuzoz/Views/Inspector/BriefPeek.h>
#include <TarvoZezuzoz/Views/Inspector/TaskInspector.h>
#include <TarvoZezuzoz/Views/TaskPage/AgentModelRows.h>
#include <TarvoZezuzoz/Views/TaskParts/TaskOrigin.h>
#include <TarvoZezuzoz/Views/TaskParts/ViewerPill.h>
#include <TarvoZezuzoz/tests/State/TaskActionFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <QApplication>
#include <QLabel>
#include <QTest>

namespace inspectortest {

using statetest::planStep;
using statetest::sampleTask;

class InspectorFixture : public statetest::TaskActionFixture {
protected:
    // Waits, with a deadline, until the condition holds, letting queued events run.
    static bool eventually(const std::function<bool()>& condition)
    {
        return livetest::waitUntil(condition);
    }

    // Runs what showing and laying out posted, and what that posted in turn, a bounded number of rounds.
    static void settleLayout()
    {
        for (int round = 0; round < 8; ++round) {
            QCoreApplication::sendPostedEvents();
            QApplication::processEvents();
        }
    }

    static QStringList labelTexts(const QWidget& widget, const QString& name)
    {
        QStringList found;
        for (const QLabel* label : widget.findChildren<QLabel*>(name))
            found.append(label->text());
        return found;
    }

    static void click(QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    // Draws the widget at this size in both schemes as "<name>-light/dark.png".
    static void render(const QString& name, const std::function<std::unique_ptr<QWidget>()>& make, QSize size)
    {
        EXPECT_TRUE(renderBothSchemes(name, [&] {
            std::unique_ptr<QWidget> widget = make();
            widget->resize(size);
            widget->show();
            settleLayout();
            return widget;
        }));
    }
};

} // namespace inspectortest
