#include <TarvoZezuzoz/Components/LabelDocumentSizes.h>

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QRect>
#include <QRectF>
#include <QStyle>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextFrameFormat>
#include <QTextOption>
#include <QtMath>

#include <algorithm>
#include <climits>

namespace {

// The width the document takes for a wrapped label's preferred size: the one QTextDocument::adjustSize
// picks for it.
constexpr int adjustedWidth = INT_MIN;
// A label that does not wrap lays its text out at no width.
constexpr int unwrappedWidth = -1;

Qt::TextFormat effectiveFormat(const QLabel& label)
{
    if (label.textFormat() != Qt::AutoText)
        return label.textFormat();
    return Qt::mightBeRichText(label.text()) ? Qt::RichText : Qt::PlainText;
}

// The flags QLabel lays its document out with: its alignment with the wrapping flag.
int documentAlignment(const QLabel& label)
{
    return int(label.alignment()) | (label.wordWrap() ? int(Qt::TextWordWrap) : 0);
}

// The room QLabel gives its document: the contents inside the label's margin and indent.
QRect documentRoom(const QLabel& label)
{
    QRect room = label.contentsRect().adjusted(label.margin(), label.margin(), -label.margin(), -label.margin());
    const Qt::Alignment aligned = QStyle::visualAlignment(Qt::LayoutDirectionAuto, label.alignment());
    int indent = label.indent();
    if (indent < 0 && label.frameWidth())
        indent = label.fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - label.margin();
    if (indent <= 0)
        return room;
    if (aligned & Qt::AlignLeft)
        room.setLeft(room.left() + indent);
    if (aligned & Qt::AlignRight)
        room.setRight(room.right() - indent);
    if (aligned & Qt::AlignTop)
        room.setTop(room.top() + indent);
    if (aligned & Qt::AlignBottom)
        room.setBottom(room.bottom() - indent);
    return room;
}

} // namespace

LabelDocumentSizes::LabelDocumentSizes() = default;
LabelDocumentSizes::~LabelDocumentSizes() = default;

// A buddy's shortcut underlines a letter in QLabel's document, which this one does not follow.
bool LabelDocumentSizes::laysOutInDocument(const QLabel& label)
{
    if (label.text().isEmpty() || label.buddy())
        return false;
    return effectiveFormat(label) != Qt::PlainText ||
           (label.textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard));
}

// QLabel's document, made as it makes and lays out its own: the text read in its format, the
// label's font, its alignment and wrapping, and no margin around the root frame.
void LabelDocumentSizes::follow(const QLabel& label)
{
    Shaping now{label.text(), effectiveFormat(label), label.font(), documentAlignment(label)};
    if (m_shaping == now)
        return;
    m_shaping = std::move(now);
    m_sizes.clear();
    m_document = std::make_unique<QTextDocument>();
    m_document->setUndoRedoEnabled(false);
    m_document->setDefaultFont(m_shaping->font);
    if (m_shaping->format == Qt::RichText)
        m_document->setHtml(m_shaping->text);
    else if (m_shaping->format == Qt::MarkdownText)
        m_document->setMarkdown(m_shaping->text);
    else
        m_document->setPlainText(m_shaping->text);
    QTextOption option = m_document->defaultTextOption();
    option.setAlignment(Qt::Alignment(m_shaping->alignment));
    option.setWrapMode(label.wordWrap() ? QTextOption::WordWrap : QTextOption::ManualWrap);
    m_document->setDefaultTextOption(option);
    QTextFrameFormat frame = m_document->rootFrame()->frameFormat();
    frame.setMargin(0);
    m_document->rootFrame()->setFrameFormat(frame);
}

// Text selectable by mouse shows nothing of it until a person selects some; focus may show a
// cursor or a link's frame.
bool LabelDocumentSizes::paintsDocument(const QLabel& label)
{
    constexpr Qt::TextInteractionFlags unmarked = Qt::LinksAccessibleByMouse | Qt::TextSelectableByMouse;
    return laysOutInDocument(label) && !(label.textInteractionFlags() & ~unmarked) && !label.hasSelectedText() && !label.hasFocus();
}

// The document takes the room's width, as QLabel's does before it paints; the text stands at the
// room's top, or lower as the label's vertical alignment asks, in the label's palette with its text
// colour for the document's.
void LabelDocumentSizes::paint(const QLabel& label, QPainter& painter)
{
    follow(label);
    const QRect room = documentRoom(label);
    if (m_document->textWidth() != room.width())
        m_document->setTextWidth(room.width());
    const double height = m_document->documentLayout()->documentSize().height();
    double down = 0;
    if (label.alignment() & Qt::AlignVCenter)
        down = std::max((room.height() - height) / 2, 0.0);
    else if (label.alignment() & Qt::AlignBottom)
        down = std::max(room.height() - height, 0.0);
    const QRect placed = QRectF(room.x(), room.y() + down, room.width(), room.height()).toAlignedRect();
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = label.palette();
    if (label.foregroundRole() != QPalette::Text && label.isEnabled())
        context.palette.setColor(QPalette::Text, context.palette.color(label.foregroundRole()));
    painter.save();
    painter.translate(placed.topLeft());
    painter.setClipRect(placed.translated(-placed.topLeft()));
    m_document->documentLayout()->draw(&painter, context);
    painter.restore();
}

QSizeF LabelDocumentSizes::documentSize(const QLabel& label, int textWidth)
{
    follow(label);
    const auto kept = std::find_if(m_sizes.begin(), m_sizes.end(), [textWidth](const auto& size) { return size.first == textWidth; });
    if (kept != m_sizes.end())
        return kept->second;
    if (textWidth == adjustedWidth)
        m_document->adjustSize();
    else
        m_document->setTextWidth(textWidth);
    return m_sizes.emplace_back(textWidth, m_document->size()).second;
}

// QLabel's measure of a text label at `width` (none: its preferred width), with the document's part
// kept.
QSize LabelDocumentSizes::sizeForWidth(const QLabel& label, int width)
{
    if (label.minimumWidth() > 0)
        width = std::max(width, label.minimumWidth());
    const QMargins around = label.contentsMargins();
    const QSize aroundSize(around.left() + around.right(), around.top() + around.bottom());
    int across = 2 * label.margin();
    int down = across;
    const Qt::Alignment aligned = QStyle::visualAlignment(Qt::LayoutDirectionAuto, label.alignment());
    int indent = label.indent();
    if (indent < 0 && label.frameWidth())
        indent = label.fontMetrics().horizontalAdvance(QLatin1Char('x')) - label.margin() * 2;
    if (indent > 0) {
        if (aligned & (Qt::AlignLeft | Qt::AlignRight))
            across += indent;
        if (aligned & (Qt::AlignTop | Qt::AlignBottom))
            down += indent;
    }
    int textWidth = unwrappedWidth;
    if (label.wordWrap())
        textWidth = width >= 0 ? std::max(width - across - aroundSize.width(), 0) : adjustedWidth;
    const QSizeF text = documentSize(label, textWidth);
    const QSize contents(qCeil(text.width()) + across, qCeil(text.height()) + down);
    return (contents + aroundSize).expandedTo(label.minimumSize());
}

QSize LabelDocumentSizes::sizeHint(const QLabel& label)
{
    label.ensurePolished();
    return sizeForWidth(label, -1);
}

// A wrapped label's least width is its longest word's, its least height one line's, or its preferred
// height when that is less.
QSize LabelDocumentSizes::minimumSizeHint(const QLabel& label)
{
    label.ensurePolished();
    const QSize preferred = sizeForWidth(label, -1);
    const int oneLine = sizeForWidth(label, QWIDGETSIZE_MAX).height();
    return {sizeForWidth(label, 0).width(), std::min(oneLine, preferred.height())};
}

int LabelDocumentSizes::heightForWidth(const QLabel& label, int width)
{
    return sizeForWidth(label, width).height();
}
