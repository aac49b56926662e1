#include <TarvoZezuzoz/Components/Terminal/Term.h>

#include <QFontDatabase>

namespace {

QFont monospaced(double pointSize)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(pointSize);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    return font;
}

} // namespace

QFont Term::font()
{
    static const QFont made = monospaced(fontPointSize);
    return made;
}

QFont Term::terminalFont()
{
    static const QFont made = monospaced(terminalFontPointSize);
    return made;
}
