#include <TarvoZezuzoz/Views/HoverCards/HeadlessAnchor.h>

#include <QWidget>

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

} // namespace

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

} // namespace HeadlessAnchor
