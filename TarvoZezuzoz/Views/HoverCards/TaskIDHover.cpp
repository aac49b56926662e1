#include <TarvoZezuzoz/Views/HoverCards/TaskIDHover.h>

#include <QEvent>
#include <QWidget>

TaskIDHover* TaskIDHover::attach(QWidget* label, AppState& state, std::string id, std::vector<std::string> files)
{
    return new TaskIDHover(*label, state, std::move(id), std::move(files));
}

TaskIDHover::TaskIDHover(QWidget& label, AppState& state, std::string id, std::vector<std::string> files)
    : TaskCardHover(label, state), m_id(std::move(id)), m_files(std::move(files))
{
    label.setCursor(Qt::PointingHandCursor);
    label.installEventFilter(this);
}

bool TaskIDHover::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &m_anchor)
        return false;
    switch (event->type()) {
    case QEvent::Enter:
        // A label whose task is not in the list never opens a card.
        if (task(m_id))
            pointAt(target());
        break;
    case QEvent::Leave:
        if (task(m_id))
            pointAt(std::nullopt);
        break;
    case QEvent::Hide:
        stop();
        break;
    default:
        break;
    }
    return false;
}

std::optional<HoverTarget> TaskIDHover::demoTarget(const std::string& id) const
{
    if (id != m_id || !task(m_id))
        return std::nullopt;
    return target();
}

HoverTarget TaskIDHover::target() const
{
    return {m_id, QRectF(m_anchor.rect())};
}
