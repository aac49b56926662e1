#include <TarvoZezuzoz/Platform/SpringScroll.h>

#include <TarvoZezuzoz/Platform/Motion.h>
#include <TarvoZezuzoz/Platform/SpringAnimation.h>

#include <QAbstractScrollArea>
#include <QPointer>
#include <QScrollBar>
#include <QVariantAnimation>

#include <cmath>
#include <memory>

namespace {

const QString glideName = QStringLiteral("springScroll.glide");

// One bar's way from where it was to where the instant scroll put it, and where the glide last set it.
struct BarGlide {
    QPointer<QScrollBar> bar;
    int from = 0;
    int to = 0;
    int set = 0;

    // False once someone else moved the bar.
    bool step(double position)
    {
        if (!bar || bar->value() != set)
            return false;
        set = from + int(std::lround((to - from) * position));
        bar->setValue(set);
        return true;
    }
};

} // namespace

namespace SpringScroll {

void glide(QAbstractScrollArea& area, const Spring& spring, const std::function<void()>& scroll)
{
    delete SpringAnimation::running(area, glideName);
    QScrollBar* horizontal = area.horizontalScrollBar();
    QScrollBar* vertical = area.verticalScrollBar();
    const int fromX = horizontal->value();
    const int fromY = vertical->value();
    scroll();
    const int toX = horizontal->value();
    const int toY = vertical->value();
    if (Motion::shared().reduced() || !area.isVisible() || (toX == fromX && toY == fromY))
        return;
    horizontal->setValue(fromX);
    vertical->setValue(fromY);
    auto bars = std::make_shared<std::pair<BarGlide, BarGlide>>(BarGlide{horizontal, fromX, toX, horizontal->value()},
                                                                BarGlide{vertical, fromY, toY, vertical->value()});
    auto animation = std::make_shared<QPointer<QVariantAnimation>>();
    *animation = SpringAnimation::replace(area, glideName, spring, [bars, animation](double position) {
        const bool horizontalOurs = bars->first.step(position);
        const bool verticalOurs = bars->second.step(position);
        // A person's scroll ends the glide where it left the bars.
        if (!horizontalOurs || !verticalOurs)
            if (QVariantAnimation* glideNow = *animation) {
                glideNow->stop();
                glideNow->deleteLater();
            }
    });
}

bool gliding(const QAbstractScrollArea& area)
{
    return SpringAnimation::running(area, glideName) != nullptr;
}

} // namespace SpringScroll
