#pragma once

// Text views and id labels over the sample tasks, for the task card hovers.

#include "HoverFixture.h"

#include <TarvoZezuzoz/Components/HeadlessAnchor.h>
#include <TarvoZezuzoz/Models/HoverCards/DemoClaim.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Views/HoverCards/HoverPopover.h>
#include <TarvoZezuzoz/Views/HoverCards/TaskIDHover.h>

#include <QEnterEvent>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextLayout>
#include <QVBoxLayout>

namespace hovertest {

// Text views and id labels in a window, the pointer driven with QTest and the app's clock moved
// by the test.
class TaskHoverTest : public HoverFixture {
protected:
    TaskHoverTest()
    {
        window.resize(520, 420);
        column = new QVBoxLayout(&window);
        column->setContentsMargins(10, 10, 10, 10);
    }

    ~TaskHoverTest() override { HeadlessAnchor::setRecording(false); }

    QTextBrowser* browser(const QString& html)
    {
        auto* view = new QTextBrowser(&window);
        view->setOpenLinks(false);
        view->setFixedHeight(90);
        view->setHtml(html);
        column->addWidget(view);
        return view;
    }

    QLabel* idLabel(const QString& id)
    {
        auto* label = new QLabel(id, &window);
        label->setFixedSize(80, 20);
        column->addWidget(label);
        return label;
    }

    void showWindow()
    {
        column->addStretch(1);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        away();
    }

    void away() { QTest::mouseMove(&window, QPoint(window.width() - 5, window.height() - 5)); }

    // The middle of the first character of `needle` in the view's viewport.
    static QPoint over(QTextBrowser* view, const QString& needle, int offset = 0)
    {
        QTextCursor cursor(view->document());
        cursor.setPosition(int(view->document()->toRawText().indexOf(needle)) + offset);
        const QRect at = view->cursorRect(cursor);
        return QPoint(at.left() + 3, at.center().y());
    }

    // Moves the clock past `span` and lets the hover's timer notice; true when `done` then holds.
    template <class Done>
    bool after(std::chrono::milliseconds span, Done done)
    {
        clock.advance(span);
        return QTest::qWaitFor(done, 5000);
    }

    // The window system tells a card's window when the pointer enters and leaves it; the offscreen
    // platform has no pointer of its own, so the test tells it.
    static void pointerOnto(QWidget* card)
    {
        const QPointF inside(card->width() / 2.0, card->height() / 2.0);
        QEnterEvent enter(inside, inside, card->mapToGlobal(inside));
        QApplication::sendEvent(card, &enter);
    }
    static void pointerOff(QWidget* card)
    {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(card, &leave);
    }

    static bool opened(const TaskCardHover* hover) { return hover->popover() && hover->popover()->isVisible(); }

    QWidget window;
    QVBoxLayout* column = nullptr;
};

} // namespace hovertest
