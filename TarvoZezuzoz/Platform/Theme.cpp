#include <TarvoZezuzoz/Platform/Theme.h>

#include <QApplication>
#include <QFontDatabase>

namespace Theme {

QFont uiFont()
{
    return font(13);
}

QFont font(double pixelSize, QFont::Weight weight)
{
    QFont result = QApplication::font();
    result.setPixelSize(qRound(pixelSize));
    result.setWeight(weight);
    return result;
}

QFont monospacedFont(double pixelSize, QFont::Weight weight)
{
    QFont result = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    result.setPixelSize(qRound(pixelSize));
    result.setWeight(weight);
    return result;
}

ThemeColor State::of(TaskState state)
{
    return ThemeColor::of(color(state));
}

QPalette palette(Scheme scheme)
{
    const QColor background = editorBG.in(scheme);
    // Built from the scheme's button and window colours, so the light, mid, dark and shadow shades
    // that styles draw bevels and the etching of disabled text with belong to the scheme too.
    QPalette result(raised.in(scheme), background);
    const QColor foreground = text.in(scheme);
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base})
        result.setColor(role, background);
    result.setColor(QPalette::AlternateBase, raised.in(scheme));
    result.setColor(QPalette::Button, raised.in(scheme));
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        result.setColor(role, foreground);
    result.setColor(QPalette::PlaceholderText, textFaint.in(scheme));
    result.setColor(QPalette::Highlight, accent.in(scheme));
    result.setColor(QPalette::HighlightedText, onAccent.in(scheme));
    result.setColor(QPalette::Link, accent.in(scheme));
    result.setColor(QPalette::ToolTipBase, tooltipBG.in(scheme));
    result.setColor(QPalette::ToolTipText, tooltipText.in(scheme));
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        result.setColor(QPalette::Disabled, role, textFaint.in(scheme));
    return result;
}

} // namespace Theme
