#include <TarvoZezuzoz/Components/Text/MarkdownPreviewText.h>

#include <TarvoZezuzoz/Platform/Theme.h>

#include <QAbstractTextDocumentLayout>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextBlock>

namespace {

constexpr double codeCorner = 7;
constexpr double quoteBarWidth = 3;

} // namespace

MarkdownPreviewText::MarkdownPreviewText(QWidget* parent) : QTextEdit(parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::LinksAccessibleByMouse
                            | Qt::LinksAccessibleByKeyboard);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setLineWrapMode(QTextEdit::WidgetWidth);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setRetainSizeWhenHidden(true);
    setSizePolicy(policy);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    // The sideways scroll bar comes and goes with the widest line; the height makes room for it.
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, &MarkdownPreviewText::fitHeight);
}

void MarkdownPreviewText::setContent(std::unique_ptr<QTextDocument> document,
    std::vector<MarkdownPreviewDecoration> decorations, Scheme scheme)
{
    m_decorations = std::move(decorations);
    m_scheme = scheme;
    // Styled with its content, so that a view still waiting for its text is cheap to make.
    Theme::clearBase(*this);
    // Qt lays out a document with a page size as soon as a view takes it, and again at the view's
    // width right after; without one, the view's width is the first and only layout.
    document->setPageSize(QSizeF(0, 0));
    setDocument(document.get());
    m_document = std::move(document);
    connect(m_document->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
        &MarkdownPreviewText::fitHeight);
    fitHeight();
}

void MarkdownPreviewText::setExpectedHeight(int height)
{
    if (m_aside)
        setFixedHeight(height);
}

void MarkdownPreviewText::putAside(int expectedHeight)
{
    m_aside = true;
    hide();
    setFixedHeight(expectedHeight);
}

void MarkdownPreviewText::bringBack()
{
    m_aside = false;
    show();
    fitHeight();
}

void MarkdownPreviewText::showEvent(QShowEvent* event)
{
    QTextEdit::showEvent(event);
    fitHeight();
}

// A view without content, or put aside, keeps the room it was given.
void MarkdownPreviewText::fitHeight()
{
    if (!m_document || m_aside)
        return;
    const bool wider = document()->size().width() > viewport()->width();
    const int scrollBar = wider ? horizontalScrollBar()->sizeHint().height() : 0;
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
// goes out as written, since a URL would fold the task id in it to lower case. The selection is read
// before the text edit handles the release: with the keyboard focus it selects the released link
// itself, which is no selection of the person's.
void MarkdownPreviewText::mouseReleaseEvent(QMouseEvent* event)
{
    const bool selectedBetween = textCursor().hasSelection();
    QTextEdit::mouseReleaseEvent(event);
    const QString link = event->button() == Qt::LeftButton ? anchorAt(event->position().toPoint()) : QString();
    const bool clicked = !link.isEmpty() && link == m_pressedLink && !selectedBetween;
    m_pressedLink.clear();
    if (clicked)
        emit linkActivated(link);
}

QTextCursor MarkdownPreviewText::linkFrom(int from, bool next) const
{
    QTextCursor found;
    const auto consider = [&](int start, int end) {
        if (next ? start >= from && found.isNull() : end <= from) {
            found = QTextCursor(document());
            found.setPosition(start);
            found.setPosition(end, QTextCursor::KeepAnchor);
        }
    };
    // Neighbouring runs of one address (a link with a bold word inside) form one link.
    int start = -1;
    int end = -1;
    QString open;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        for (auto run = block.begin(); !run.atEnd(); ++run) {
            const QTextFragment fragment = run.fragment();
            const QString link = fragment.charFormat().isAnchor() ? fragment.charFormat().anchorHref() : QString();
            if (!open.isEmpty() && (link != open || fragment.position() != end)) {
                consider(start, end);
                open.clear();
            }
            if (link.isEmpty())
                continue;
            if (open.isEmpty()) {
                open = link;
                start = fragment.position();
            }
            end = fragment.position() + fragment.length();
        }
    if (!open.isEmpty())
        consider(start, end);
    return found;
}

bool MarkdownPreviewText::selectLinkFrom(int from, bool next)
{
    const QTextCursor link = linkFrom(from, next);
    if (link.isNull())
        return false;
    setTextCursor(link);
    QTextCursor start = link;
    start.setPosition(link.selectionStart());
    emit linkFocused(cursorRect(start));
    return true;
}

QString MarkdownPreviewText::selectedLink() const
{
    const QTextCursor selection = textCursor();
    if (!selection.hasSelection())
        return {};
    const QTextCursor exact = linkFrom(selection.selectionStart(), true);
    if (exact.isNull() || exact.selectionStart() != selection.selectionStart() || exact.selectionEnd() != selection.selectionEnd())
        return {};
    QTextCursor inside(document());
    inside.setPosition(selection.selectionStart() + 1);
    return inside.charFormat().anchorHref();
}

void MarkdownPreviewText::keyPressEvent(QKeyEvent* event)
{
    const bool activate = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const QString link = activate ? selectedLink() : QString();
    if (link.isEmpty()) {
        QTextEdit::keyPressEvent(event);
        return;
    }
    event->accept();
    emit linkActivated(link);
}

// Reached with Tab, the first link is selected; with Shift+Tab, the last.
void MarkdownPreviewText::focusInEvent(QFocusEvent* event)
{
    QTextEdit::focusInEvent(event);
    if (!m_document)
        return;
    if (event->reason() == Qt::TabFocusReason)
        selectLinkFrom(0, true);
    else if (event->reason() == Qt::BacktabFocusReason)
        selectLinkFrom(document()->characterCount(), false);
}

bool MarkdownPreviewText::focusNextPrevChild(bool next)
{
    const QTextCursor current = textCursor();
    if (m_document && selectLinkFrom(next ? current.selectionEnd() : current.selectionStart(), next))
        return true;
    QTextCursor cleared = current;
    cleared.clearSelection();
    setTextCursor(cleared);
    return QTextEdit::focusNextPrevChild(next);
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

QRectF MarkdownPreviewText::areaOf(const MarkdownPreviewDecoration& decoration) const
{
    auto* layout = document()->documentLayout();
    const QRectF first = layout->blockBoundingRect(document()->findBlockByNumber(decoration.blockNumber));
    switch (decoration.kind) {
    case MarkdownPreviewDecoration::Kind::codeBackground: {
        const QRectF last = layout->blockBoundingRect(document()->findBlockByNumber(decoration.lastBlockNumber));
        // The last line's own spacing below it is part of the block's room, not of its rectangle.
        const QTextBlockFormat lastFormat = document()->findBlockByNumber(decoration.lastBlockNumber).blockFormat();
        const bool spaced = lastFormat.lineHeightType() == QTextBlockFormat::LineDistanceHeight;
        const double bottomPadding = lastFormat.bottomMargin() + (spaced ? lastFormat.lineHeight() : 0);
        return QRectF(QPointF(0, first.top() - decoration.paddingAbove),
            QPointF(std::max(document()->size().width(), double(viewport()->width())), last.bottom() + bottomPadding));
    }
    case MarkdownPreviewDecoration::Kind::quoteBar:
        return QRectF(first.left(), first.top(), quoteBarWidth, first.height());
    case MarkdownPreviewDecoration::Kind::rule:
        return QRectF(0, std::round(first.center().y()), viewport()->width(), 1);
    }
    return {};
}

void MarkdownPreviewText::paintDecorations(QPainter& painter) const
{
    for (const auto& decoration : m_decorations) {
        const QRectF area = areaOf(decoration);
        switch (decoration.kind) {
        case MarkdownPreviewDecoration::Kind::codeBackground: {
            QPainterPath path;
            path.addRoundedRect(area, codeCorner, codeCorner);
            painter.fillPath(path, Theme::fill.in(m_scheme));
            if (!decoration.label.isEmpty())
                paintCodeLabel(painter, area, decoration.label);
            break;
        }
        case MarkdownPreviewDecoration::Kind::quoteBar:
            painter.fillRect(area, Theme::fillSelected.in(m_scheme));
            break;
        case MarkdownPreviewDecoration::Kind::rule:
            painter.fillRect(area, Theme::border.in(m_scheme));
            break;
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
