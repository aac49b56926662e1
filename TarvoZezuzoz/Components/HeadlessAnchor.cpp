#include <TarvoZezuzoz/Components/HeadlessAnchor.h>

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cmath>

namespace HeadlessAnchor {

namespace {

struct Record {
    bool recording = false;
    std::optional<QRect> anchor;
};

Record& shared()
{
    static Record record;
    return record;
}

// Watches one popover's showing and hiding for its anchor.
class PopoverFollower final : public QObject {
public:
    PopoverFollower(QWidget& popover, QWidget& anchor, const QRect& rect) : QObject(&popover), m_anchor(&anchor), m_rect(rect)
    {
        popover.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_anchor && event->type() == QEvent::Show) {
            m_recorded = m_rect.isEmpty() ? m_anchor->rect() : m_rect;
            record(*m_anchor, m_recorded);
        } else if (m_anchor && event->type() == QEvent::Hide) {
            clearIfHeld(*m_anchor, m_recorded);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> m_anchor;
    QRect m_rect;
    QRect m_recorded;
};

} // namespace

void follow(QWidget& popover, QWidget& anchor, const QRect& rect)
{
    new PopoverFollower(popover, anchor, rect);
}

void setRecording(bool recording)
{
    shared().recording = recording;
    if (!recording)
        shared().anchor.reset();
}

bool isRecording()
{
    return shared().recording;
}

std::optional<QRect> current()
{
    return shared().anchor;
}

QRect inWindow(const QWidget& anchor, const QRect& rect)
{
    return rect.translated(anchor.mapTo(anchor.window(), QPoint(0, 0)));
}

void record(const QWidget& anchor, const QRect& rect)
{
    if (shared().recording)
        shared().anchor = inWindow(anchor, rect);
}

void clear()
{
    if (shared().recording)
        shared().anchor.reset();
}

void clearIfHeld(const QWidget& anchor, const QRect& rect)
{
    if (shared().recording && shared().anchor == inWindow(anchor, rect))
        shared().anchor.reset();
}

QRect popoverFrame(const QRect& anchor, const QSize& size, int gap)
{
    // The middle of an even-width anchor lies between two pixels; QRect::center() would round it down.
    const auto left = static_cast<int>(std::lround(anchor.x() + (anchor.width() - size.width()) / 2.0));
    return {QPoint(left, anchor.y() + anchor.height() + gap), size};
}

} // namespace HeadlessAnchor
