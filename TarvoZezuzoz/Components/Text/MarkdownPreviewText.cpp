#include <TarvoZezuzoz/Components/Text/MarkdownPreviewText.h>

#include <TarvoZezuzoz/Platform/Theme.h>

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextFrame>

namespace {

constexpr double codeCorner = 7;
constexpr double quoteBarWidth = 3;

} // namespace

MarkdownPreviewText::MarkdownPreviewText(QWidget* parent) : QTextEdit(parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::LinksAccessibleByMouse);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(QStringLiteral("QTextEdit { background: transparent; }"));
    // The sideways scroll bar comes and goes with the widest line; the height makes room for it.
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, &MarkdownPreviewText::fitHeight);
}

void MarkdownPreviewText::setContent(std::unique_ptr<QTextDocument> document,
    std::vector<MarkdownPreviewDecoration> decorations, Scheme scheme)
{
    m_decorations = std::move(decorations);
    m_scheme = scheme;
    setDocument(document.get());
    m_document = std::move(document);
    connect(m_document->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
        &MarkdownPreviewText::fitHeight);
    fitHeight();
}

void MarkdownPreviewText::fitHeight()
{
    const bool scrolls = horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && horizontalScrollBar()->maximum() > 0;
    const int scrollBar = scrolls ? horizontalScrollBar()->sizeHint().height() : 0;
    setFixedHeight(int(std::ceil(document()->size().height())) + scrollBar);
}

QSize MarkdownPreviewText::sizeHint() const
{
    return {int(std::ceil(document()->idealWidth())), height()};
}

QSize MarkdownPreviewText::minimumSizeHint() const
{
    return {0, height()};
}

QString MarkdownPreviewText::linkAt(const QPoint& point) const
{
    return anchorAt(point);
}

void MarkdownPreviewText::mousePressEvent(QMouseEvent* event)
{
    m_pressedLink = event->button() == Qt::LeftButton ? anchorAt(event->position().toPoint()) : QString();
    QTextEdit::mousePressEvent(event);
}

// A click is a press and release on the same link without text selected in between; the address
// goes out as written, since a URL would fold the task id in it to lower case.
void MarkdownPreviewText::mouseReleaseEvent(QMouseEvent* event)
{
    QTextEdit::mouseReleaseEvent(event);
    const QString link = event->button() == Qt::LeftButton ? anchorAt(event->position().toPoint()) : QString();
    const bool clicked = !link.isEmpty() && link == m_pressedLink && !textCursor().hasSelection();
    m_pressedLink.clear();
    if (clicked)
        emit linkActivated(link);
}

void MarkdownPreviewText::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(viewport());
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
        paintDecorations(painter);
    }
    QTextEdit::paintEvent(event);
}

void MarkdownPreviewText::paintDecorations(QPainter& painter) const
{
    auto* layout = document()->documentLayout();
    for (const auto& decoration : m_decorations) {
        switch (decoration.kind) {
        case MarkdownPreviewDecoration::Kind::codeBackground: {
            const QRectF frame = layout->frameBoundingRect(decoration.frame).adjusted(0, decoration.spaceAbove, 0, 0);
            QPainterPath path;
            path.addRoundedRect(frame, codeCorner, codeCorner);
            painter.fillPath(path, Theme::fill.in(m_scheme));
            if (!decoration.label.isEmpty())
                paintCodeLabel(painter, frame, decoration.label);
            break;
        }
        case MarkdownPreviewDecoration::Kind::quoteBar: {
            const QTextBlock block = document()->findBlockByNumber(decoration.blockNumber);
            const QRectF rect = layout->blockBoundingRect(block);
            painter.fillRect(QRectF(rect.left(), rect.top(), quoteBarWidth, rect.height()), Theme::fillSelected.in(m_scheme));
            break;
        }
        case MarkdownPreviewDecoration::Kind::rule: {
            const QTextBlock block = document()->findBlockByNumber(decoration.blockNumber);
            const QRectF rect = layout->blockBoundingRect(block).adjusted(0, block.blockFormat().topMargin(), 0, 0);
            painter.fillRect(QRectF(0, std::round(rect.center().y()), viewport()->width(), 1), Theme::border.in(m_scheme));
            break;
        }
        }
    }
}

void MarkdownPreviewText::paintCodeLabel(QPainter& painter, const QRectF& frame, const QString& label) const
{
    painter.setFont(Theme::font(10.5, QFont::Medium));
    painter.setPen(Theme::textFaint.in(m_scheme));
    // At the visible right edge, however far a long line reaches.
    const double right = std::min(frame.right(), double(horizontalScrollBar()->value() + viewport()->width()));
    const QRectF area(frame.left(), frame.top() + 6, right - 9 - frame.left(), frame.height());
    painter.drawText(area, Qt::AlignTop | Qt::AlignRight, label);
}
