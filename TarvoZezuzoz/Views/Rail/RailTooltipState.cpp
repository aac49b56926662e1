#include <TarvoZezuzoz/Views/Rail/RailTooltipState.h>

RailTooltipState::RailTooltipState(Clock& clock, QString title, QObject* parent)
    : QObject(parent), m_clock(clock), m_title(std::move(title))
{
}

void RailTooltipState::pointerEntered()
{
    m_hovering = true;
    m_clock.after(restDelay, this, [this] {
        if (m_hovering)
            setShown(true, fadeIn);
    });
}

void RailTooltipState::pointerLeft()
{
    m_hovering = false;
    setShown(false, fadeOut);
}

void RailTooltipState::demoNamed(const std::optional<QString>& title)
{
    setShown(title && title->toLower() == m_title.toLower(), std::chrono::milliseconds(0));
}

void RailTooltipState::setShown(bool shown, std::chrono::milliseconds animation)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    emit shownChanged(shown, animation);
}
