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
    // The window's palette, not the widget's own: a style sheet or a role set on the widget gives it
    // a window colour that says nothing of the scheme.
    return schemeOf(widget.window()->palette());
}
