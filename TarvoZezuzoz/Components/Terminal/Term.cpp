#include <TarvoZezuzoz/Components/Terminal/Term.h>

#include <QFontDatabase>
#include <QFontInfo>

namespace {

// Whether asking for the family gets that family, drawn with every character one width: a family
// that is not installed resolves to another.
bool drawnFixedPitch(const QString& family)
{
    const QFontInfo drawn{QFont(family)};
    return drawn.fixedPitch() && drawn.family().compare(family, Qt::CaseInsensitive) == 0;
}

QFont monospaced(double pointSize)
{
    static const QString family = Term::fixedPitchFamily(Term::preferredFamilies());
    QFont font(family);
    font.setStyleHint(QFont::Monospace);
    font.setPointSizeF(pointSize);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    return font;
}

} // namespace

QString Term::fixedPitchFamily(const QStringList& preferred)
{
    for (const QString& family : preferred)
        if (drawnFixedPitch(family))
            return family;
    for (const QString& family : QFontDatabase::families())
        if (QFontDatabase::isFixedPitch(family) && drawnFixedPitch(family))
            return family;
    return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

QStringList Term::preferredFamilies()
{
    return {QStringLiteral("DejaVu Sans Mono"), QFontDatabase::systemFont(QFontDatabase::FixedFont).family()};
}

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
