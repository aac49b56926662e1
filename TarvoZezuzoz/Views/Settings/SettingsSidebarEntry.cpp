#include <TarvoZezuzoz/Views/Settings/SettingsSidebarEntry.h>

#include <TarvoZezuzoz/Platform/Theme.h>

#include <QLayout>
#include <QPainter>
#include <QPainterPath>

namespace settingssidebarentryparts {
inline constexpr ThemeColor selection{Rgba::black(0.08), Rgba::white(0.10)};
} // namespace settingssidebarentryparts

SettingsSidebarEntry::SettingsSidebarEntry(int radius, QWidget* parent) : QAbstractButton(parent), m_radius(radius)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

QSize SettingsSidebarEntry::sizeHint() const
{
    return layout() ? layout()->sizeHint() : QAbstractButton::sizeHint();
}

void SettingsSidebarEntry::paintEvent(QPaintEvent*)
{
    if (!isChecked())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    painter.fillPath(shape, settingssidebarentryparts::selection.in(*this));
}
