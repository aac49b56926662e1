#include <TarvoZezuzoz/Views/HoverCards/TaskRefHover.h>

#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Views/HoverCards/TaskRefLayout.h>

#include <QMouseEvent>
#include <QScrollBar>
#include <QTextEdit>

TaskRefHover* TaskRefHover::attach(QWidget* surface, AppState& state, std::function<ShownDocument()> shown)
{
    return new TaskRefHover(*surface, state, std::move(shown));
}

TaskRefHover* TaskRefHover::attach(QTextEdit* view, AppState& state)
{
    return attach(view->viewport(), state, [view] {
        // The document scrolls under the viewport.
        const QPointF scrolled(view->horizontalScrollBar()->value(), view->verticalScrollBar()->value());
        return ShownDocument{view->document(), -scrolled};
    });
}

TaskRefHover::TaskRefHover(QWidget& surface, AppState& state, std::function<ShownDocument()> shown)
    : TaskCardHover(surface, state), m_shown(std::move(shown))
{
    surface.setMouseTracking(true);
    surface.installEventFilter(this);
}

std::optional<HoverTarget> TaskRefHover::referenceAt(QPoint point) const
{
    const ShownDocument shown = m_shown();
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
    const ShownDocument shown = m_shown();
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
    for (const ZezuzozTask& task : m_state.tasks())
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
