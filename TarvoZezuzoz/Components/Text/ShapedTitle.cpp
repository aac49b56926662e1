#include <TarvoZezuzoz/Components/Text/ShapedTitle.h>

#include <TarvoZezuzoz/Components/Text/WrappedLines.h>

#include <QCache>
#include <QGuiApplication>
#include <QPointF>
#include <QTextLayout>

namespace {

constexpr int keptTitles = 20'000;

QList<QGlyphRun> glyphsOf(const QString& line, const QFont& font, double width, Qt::LayoutDirection direction)
{
    QTextLayout layout(line, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(direction);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine laid = layout.createLine();
    laid.setLineWidth(qMax(1.0, width));
    layout.endLayout();
    const QPointF start(laid.naturalTextRect().left(), laid.y() + laid.ascent());
    QList<QGlyphRun> glyphs = laid.glyphRuns();
    for (QGlyphRun& run : glyphs) {
        QList<QPointF> positions = run.positions();
        for (QPointF& position : positions)
            position -= start;
        run.setPositions(positions);
    }
    return glyphs;
}

std::vector<ShapedLine> shaped(const QString& title, const QFont& font, double width, Qt::LayoutDirection direction)
{
    std::vector<ShapedLine> lines;
    for (WrappedLine& line : wrappedLines(title, font, width, 0)) {
        QList<QGlyphRun> glyphs = glyphsOf(line.text, font, width, direction);
        lines.push_back({std::move(line.text), line.width, direction, std::move(glyphs)});
    }
    return lines;
}

// The font's key, written out again only when the font is not the one asked for last: every title
// asks with the same font, and writing out a font's key costs about what finding its title does.
const QString& keyOf(const QFont& font)
{
    static QFont last;
    static QString key;
    if (key.isEmpty() || font != last) {
        last = font;
        key = font.key();
    }
    return key;
}

QCache<QString, std::vector<ShapedLine>>& kept()
{
    static QCache<QString, std::vector<ShapedLine>> titles(keptTitles);
    return titles;
}

QString keyFor(const QString& title, const QFont& font, double width, Qt::LayoutDirection direction)
{
    QString key = title;
    key += QChar(0x1F) + keyOf(font) + QChar(0x1F) + QString::number(width) + QChar(0x1F) + QString::number(int(direction));
    return key;
}

} // namespace

std::vector<ShapedLine> shapedTitle(const QString& title, const QFont& font, double width)
{
    const Qt::LayoutDirection direction = QGuiApplication::layoutDirection();
    QString key = keyFor(title, font, width, direction);
    if (const std::vector<ShapedLine>* found = kept().object(key))
        return *found;
    std::vector<ShapedLine> lines = shaped(title, font, width, direction);
    kept().insert(key, new std::vector<ShapedLine>(lines));
    return lines;
}

std::size_t titleLineCount(const QString& title, const QFont& font, double width)
{
    if (const std::vector<ShapedLine>* found = kept().object(keyFor(title, font, width, QGuiApplication::layoutDirection())))
        return found->size();
    return wrappedLines(title, font, width, 0).size();
}
