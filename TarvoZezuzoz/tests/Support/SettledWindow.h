#pragma once

// The main window as a person sees it once it has settled: the views have made every refresh they
// asked for, the page area has no page coming, and a pass of the event loop moves nothing. A test
// that reads, clicks or draws the window before then acts on a frame that shows for a moment only,
// and one more or less pass of the event loop would change what it finds.

#include <TarvoZezuzoz/Platform/CoalescedCall.h>
#include <TarvoZezuzoz/Views/Shell/DestinationRouter.h>
#include <TarvoZezuzoz/Views/Shell/MainWindow.h>
#include <TarvoZezuzoz/tests/Live/EventLoopWait.h>

#include <QCoreApplication>
#include <QRect>
#include <QWidget>

#include <utility>
#include <vector>

namespace tarvotest {

inline bool windowCallsMade(const MainWindow& window)
{
    return CoalescedCall::dueAnywhere() == 0 && !window.router().bringsPage();
}

// Where each of the window's widgets is and whether it shows.
inline std::vector<std::pair<QRect, bool>> widgetPlaces(const QWidget& window)
{
    std::vector<std::pair<QRect, bool>> places;
    for (const QWidget* widget : window.findChildren<QWidget*>())
        places.emplace_back(widget->geometry(), widget->isVisible());
    return places;
}

// What one pass posts is laid out in the next: a layout at rest is one a pass leaves as it was.
inline bool aPassMovesNothing(const QWidget& window)
{
    const std::vector<std::pair<QRect, bool>> before = widgetPlaces(window);
    QCoreApplication::processEvents();
    return widgetPlaces(window) == before;
}

// Lets queued rebuilds run and makes the window's own pending ones now, then waits for the window to
// settle. Whether it did before the deadline.
inline bool settleWindow(MainWindow& window)
{
    QCoreApplication::processEvents();
    window.flush();
    return waitUntil([&] { return windowCallsMade(window); }) && waitUntil([&] { return aPassMovesNothing(window); });
}

} // namespace tarvotest
