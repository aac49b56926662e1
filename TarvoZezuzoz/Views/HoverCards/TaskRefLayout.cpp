#include <TarvoZezuzoz/Views/HoverCards/TaskRefLayout.h>

#include <TarvoZezuzoz/Models/TaskRefQuery.h>

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>
#include <limits>

namespace TaskRefLayout {

namespace {

// The line nearest `point` vertically, in document coordinates, with the block it belongs to.
struct NearestLine {
    QTextBlock block;
    QTextLine line;
};

// Documents lay themselves out lazily; asking for the size finishes the layout of every block.
void finishLayout(const QTextDocument& document)
{
    document.documentLayout()->documentSize();
}

double verticalDistance(const QRectF& rect, double y)
{
    if (y < rect.top())
        return rect.top() - y;
    if (y > rect.bottom())
        return y - rect.bottom();
    return 0;
}

std::optional<NearestLine> nearestLine(const QTextDocument& document, QPointF point)
{
    std::optional<NearestLine> nearest;
    double best = std::numeric_limits<double>::infinity();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        for (int index = 0; layout && index < layout->lineCount(); ++index) {
            const QTextLine line = layout->lineAt(index);
            const double distance = verticalDistance(line.rect().translated(layout->position()), point.y());
            if (line.textLength() > 0 && distance < best) {
                best = distance;
                nearest = NearestLine{block, line};
            }
        }
    }
    return nearest;
}

QRectF glyphRect(const QTextLayout& layout, const QTextLine& line, int index)
{
    const double left = line.cursorToX(index);
    const double right = line.cursorToX(index + 1);
    return QRectF(std::min(left, right), line.y(), std::abs(right - left), line.height()).translated(layout.position());
}

std::optional<HoverTarget> target(const QTextDocument& document, const TaskReference& reference)
{
    const int start = int(reference.range.location);
    if (!links(document, start, reference.id))
        return std::nullopt;
    return HoverTarget{reference.id.toStdString(), firstLineRect(document, start, int(reference.range.length))};
}

} // namespace

std::optional<Glyph> nearestGlyph(const QTextDocument& document, QPointF point)
{
    finishLayout(document);
    const std::optional<NearestLine> nearest = nearestLine(document, point);
    if (!nearest)
        return std::nullopt;
    const QTextLayout& layout = *nearest->block.layout();
    const QTextLine& line = nearest->line;
    const int last = line.textStart() + line.textLength() - 1;
    const int index = std::clamp(line.xToCursor(point.x() - layout.position().x(), QTextLine::CursorOnCharacter),
                                 line.textStart(), last);
    return Glyph{nearest->block.position() + index, glyphRect(layout, line, index)};
}

bool links(const QTextDocument& document, int position, const QString& id)
{
    const QTextBlock block = document.findBlock(position);
    for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
        const QTextFragment run = fragment.fragment();
        if (!run.contains(position))
            continue;
        const QTextCharFormat format = run.charFormat();
        const std::optional<QString> linked = format.isAnchor() ? TaskRefQuery::id(format.anchorHref()) : std::nullopt;
        // Link hosts are case-insensitive: a link written through a URL may have its id lower-cased.
        return linked && linked->compare(id, Qt::CaseInsensitive) == 0;
    }
    return false;
}

QRectF firstLineRect(const QTextDocument& document, int start, int length)
{
    finishLayout(document);
    const QTextBlock block = document.findBlock(start);
    const QTextLayout* layout = block.layout();
    const int inBlock = start - block.position();
    const QTextLine line = layout ? layout->lineForTextPosition(inBlock) : QTextLine();
    if (!line.isValid())
        return {};
    const int end = std::min(inBlock + length, line.textStart() + line.textLength());
    const double left = line.cursorToX(inBlock);
    const double right = line.cursorToX(end);
    return QRectF(std::min(left, right), line.y(), std::abs(right - left), line.height()).translated(layout->position());
}

std::optional<HoverTarget> referenceAt(const QTextDocument& document, QPointF point, const QSet<QString>& known)
{
    const std::optional<Glyph> glyph = nearestGlyph(document, point);
    if (!glyph || !glyph->rect.adjusted(-sideSlack, -lineSlack, sideSlack, lineSlack).contains(point))
        return std::nullopt;
    const std::optional<TaskReference> reference = TaskRefQuery::reference(glyph->position, document.toRawText(), known);
    if (!reference)
        return std::nullopt;
    return target(document, *reference);
}

std::optional<HoverTarget> firstReferenceTo(const QTextDocument& document, const QString& id, const QSet<QString>& known)
{
    for (const TaskReference& reference : TaskRefQuery::references(document.toRawText(), known))
        if (reference.id == id)
            if (std::optional<HoverTarget> found = target(document, reference))
                return found;
    return std::nullopt;
}

} // namespace TaskRefLayout
