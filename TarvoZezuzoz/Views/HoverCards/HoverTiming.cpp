#include <TarvoZezuzoz/Views/HoverCards/HoverTiming.h>

namespace {

bool sameTask(const std::optional<HoverTarget>& one, const std::optional<HoverTarget>& other)
{
    if (!one || !other)
        return !one && !other;
    return one->id == other->id;
}

} // namespace

void HoverTiming::pointAt(std::optional<HoverTarget> target)
{
    if (!m_demo)
        hover(std::move(target));
}

void HoverTiming::pointOnCard(bool onCard)
{
    if (m_demo)
        return;
    m_cardHovered = onCard;
    // Leaving the card onto a target is the target's own event; only a leave onto nothing hides.
    if (!onCard && !m_hovered)
        schedule(std::nullopt);
}

void HoverTiming::beginDemo(HoverTarget target)
{
    m_demo = true;
    hover(std::move(target));
}

void HoverTiming::endDemo()
{
    if (!m_demo)
        return;
    m_demo = false;
    m_cardHovered = false;
    hover(std::nullopt);
}

void HoverTiming::dismiss()
{
    m_shown.reset();
}

void HoverTiming::cancel()
{
    m_hovered.reset();
    m_shown.reset();
    m_pending.reset();
    m_cardHovered = false;
    m_demo = false;
}

bool HoverTiming::settle()
{
    if (!m_pending || m_clock.monotonicNow() < m_pending->at)
        return false;
    std::optional<HoverTarget> target = std::move(m_pending->target);
    m_pending.reset();
    if (!target && m_cardHovered)
        return false;
    const bool changed = m_shown != target;
    m_shown = std::move(target);
    return changed;
}

std::optional<Clock::Monotonic::time_point> HoverTiming::due() const
{
    if (!m_pending)
        return std::nullopt;
    return m_pending->at;
}

void HoverTiming::hover(std::optional<HoverTarget> target)
{
    if (sameTask(m_hovered, target))
        return;
    m_hovered = target;
    m_pending.reset();
    if (target) {
        // The card already shows this task: the pending hide just cancelled was all there was to do.
        if (!sameTask(m_shown, target))
            schedule(std::move(target));
        return;
    }
    if (m_shown)
        schedule(std::nullopt);
}

void HoverTiming::schedule(std::optional<HoverTarget> target)
{
    const auto delay = target ? showDelay : hideDelay;
    m_pending = Pending{std::move(target), m_clock.monotonicNow() + delay};
}
