#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QWidget>

QColor ThemeColor::in(const QWidget& widget) const
{
    return in(schemeOf(widget));
}

Scheme schemeOf(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightnessF() < 0.5 ? Scheme::dark : Scheme::light;
}

Scheme schemeOf(const QWidget& widget)
{
    return schemeOf(widget.palette());
}
