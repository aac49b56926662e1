#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/HoverCards/TaskRefHover.h>

#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Views/HoverCards/TaskRefLayout.h>

#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>

#include <memory>

namespace {

// The part of a label its text may take: inside its contents, its margin and its indent.
QRectF labelRoom(const QLabel& label)
{
    const int margin = label.margin();
    QRectF room = QRectF(label.contentsRect()).adjusted(margin, margin, -margin, -margin);
    int indent = label.indent();
    if (indent < 0 && label.frameWidth())
        indent = label.fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - margin;
    if (indent <= 0)
        return room;
    const Qt::Alignment align = QStyle::visualAlignment(label.layoutDirection(), label.alignment());
    if (align & Qt::AlignLeft)
        room.setLeft(room.left() + indent);
    else if (align & Qt::AlignRight)
        room.setRight(room.right() - indent);
    if (align & Qt::AlignTop)
        room.setTop(room.top() + indent);
    else if (align & Qt::AlignBottom)
        room.setBottom(room.bottom() - indent);
    return room;
}

} // namespace

TaskRefHover* TaskRefHover::attach(QWidget* surface, AppState& state, std::function<ShownDocument()> shown)
{
    return attachAtPoint(surface, state, [shown = std::move(shown)](std::optional<QPoint>) { return shown(); });
}

TaskRefHover* TaskRefHover::attachAtPoint(QWidget* surface, AppState& state, ShownAt shownAt)
{
    return new TaskRefHover(*surface, state, std::move(shownAt));
}

TaskRefHover* TaskRefHover::attach(QTextEdit* view, AppState& state)
{
    return attach(view->viewport(), state, [view] {
        // The document scrolls under the viewport.
        const QPointF scrolled(view->horizontalScrollBar()->value(), view->verticalScrollBar()->value());
        return ShownDocument{view->document(), -scrolled};
    });
}

TaskRefHover* TaskRefHover::attach(QLabel* label, AppState& state)
{
    auto document = std::make_shared<QTextDocument>();
    return attach(label, state, [label, document] {
        const QPointF origin = layOutAsLabel(*label, *document);
        return ShownDocument{document.get(), origin};
    });
}

QPointF TaskRefHover::layOutAsLabel(const QLabel& label, QTextDocument& document)
{
    // A label draws rich text from a document in its font, without a frame margin, aligned and
    // wrapped as the label is, as wide as the room inside its margin and indent, and moved down by
    // its vertical alignment.
    document.setDefaultFont(label.font());
    if (Qt::mightBeRichText(label.text()) || label.textFormat() == Qt::RichText)
        document.setHtml(label.text());
    else
        document.setPlainText(label.text());
    QTextOption option = document.defaultTextOption();
    option.setAlignment(label.alignment());
    option.setWrapMode(label.wordWrap() ? QTextOption::WordWrap : QTextOption::ManualWrap);
    document.setDefaultTextOption(option);
    QTextFrameFormat frame = document.rootFrame()->frameFormat();
    frame.setMargin(0);
    document.rootFrame()->setFrameFormat(frame);
    const QRectF room = labelRoom(label);
    document.setTextWidth(room.width());
    const double height = document.size().height();
    double below = 0;
    if (label.alignment() & Qt::AlignVCenter)
        below = std::max((room.height() - height) / 2, 0.0);
    else if (label.alignment() & Qt::AlignBottom)
        below = std::max(room.height() - height, 0.0);
    return QPointF(room.left(), room.top() + below);
}

TaskRefHover::TaskRefHover(QWidget& surface, AppState& state, ShownAt shown)
    : TaskCardHover(surface, state), m_shown(std::move(shown))
{
    surface.setMouseTracking(true);
    surface.installEventFilter(this);
}

std::optional<HoverTarget> TaskRefHover::referenceAt(QPoint point) const
{
    const ShownDocument shown = m_shown(point);
    if (!shown.document)
        return std::nullopt;
    std::optional<HoverTarget> found = TaskRefLayout::referenceAt(*shown.document, QPointF(point) - shown.origin, known());
    if (found)
        found->rect.translate(shown.origin);
    return found;
}

bool TaskRefHover::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &m_anchor)
        return false;
    switch (event->type()) {
    case QEvent::MouseMove:
        point(referenceAt(static_cast<QMouseEvent*>(event)->position().toPoint()));
        break;
    case QEvent::Leave:
        point(std::nullopt);
        break;
    case QEvent::Hide:
        point(std::nullopt);
        stop();
        break;
    default:
        break;
    }
    return false;
}

std::optional<HoverTarget> TaskRefHover::demoTarget(const std::string& id) const
{
    const ShownDocument shown = m_shown(std::nullopt);
    if (!shown.document)
        return std::nullopt;
    std::optional<HoverTarget> found
        = TaskRefLayout::firstReferenceTo(*shown.document, QString::fromStdString(id), known());
    if (found)
        found->rect.translate(shown.origin);
    return found;
}

QSet<QString> TaskRefHover::known() const
{
    QSet<QString> ids;
    for (const ZezuzozTask& task : m_state.taskSource().tasks())
        ids.insert(QString::fromStdString(task.id));
    return ids;
}

void TaskRefHover::point(std::optional<HoverTarget> target)
{
    if (timing().inDemo())
        return;
    // The pointing hand follows the pointer over every reference, even within the one already shown;
    // off them the surface's own pointer comes back.
    if (bool(target) != m_pointing) {
        m_pointing = bool(target);
        if (m_pointing) {
            m_surfaceCursor = m_anchor.cursor();
            m_anchor.setCursor(Qt::PointingHandCursor);
        } else {
            m_anchor.setCursor(m_surfaceCursor);
        }
    }
    pointAt(std::move(target));
}
