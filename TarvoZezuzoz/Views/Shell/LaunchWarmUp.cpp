#include "LaunchWarmUp.h"

#include <TarvoZezuzoz/Models/Agent.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>
#include <TarvoZezuzoz/Views/Board/BoardWarmUp.h>
#include <TarvoZezuzoz/Views/TaskList/TaskRowPainter.h>
#include <TarvoZezuzoz/Views/TaskPage/TaskPageWarmUp.h>

#include <QWidget>

#include <algorithm>
#include <functional>
#include <iterator>
#include <vector>

namespace LaunchWarmUp {

TaskPageWarmUp& start(QWidget& window)
{
    // Who signs in is not known yet: any person's initials ready the avatars' font and drawing.
    const Agent someone{.name = "Tarvo Zezuzoz", .isHuman = true};
    const Scheme scheme = schemeOf(window);
    const qreal ratio = window.devicePixelRatioF();
    // The board is the goal page's first layout, the list its other.
    std::vector<std::function<void()>> steps = BoardWarmUp::preparations(scheme, ratio, someone);
    std::ranges::move(TaskRowPainter().preparations(scheme, ratio, someone), std::back_inserter(steps));
    return *new TaskPageWarmUp(&window, std::move(steps));
}

} // namespace LaunchWarmUp
