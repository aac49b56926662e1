#include "LaunchWarmUp.h"

#include <TarvoZezuzoz/Models/Agent.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>
#include <TarvoZezuzoz/Views/TaskList/TaskRowPainter.h>
#include <TarvoZezuzoz/Views/TaskPage/TaskPageWarmUp.h>

#include <QWidget>

namespace LaunchWarmUp {

TaskPageWarmUp& start(QWidget& window)
{
    // Who signs in is not known yet: any person's initials ready the avatars' font and drawing.
    const Agent someone{.name = "Tarvo Zezuzoz", .isHuman = true};
    return *new TaskPageWarmUp(&window, TaskRowPainter().preparations(schemeOf(window), window.devicePixelRatioF(), someone));
}

} // namespace LaunchWarmUp
