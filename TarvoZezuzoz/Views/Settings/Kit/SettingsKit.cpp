#include <TarvoZezuzoz/Views/Settings/Kit/SettingsKit.h>

#include <TarvoZezuzoz/Platform/Theme.h>

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace SettingsKit {

QFont caption()
{
    return Theme::font(11.5);
}

} // namespace SettingsKit

void settingsRowPadding(QWidget& row, QHBoxLayout& layout)
{
    layout.setContentsMargins(16, 11, 16, 11);
    row.setMinimumHeight(44);
}

void settingsRowPadding(QWidget& row, QVBoxLayout& layout)
{
    layout.setContentsMargins(16, 11, 16, 11);
    row.setMinimumHeight(44);
}
