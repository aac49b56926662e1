#pragma once

// When a task's hover card opens and closes. The card opens once the pointer has rested on a target
// for the show delay, and closes once the pointer has been off both the target and the card for the
// hide delay. At most one show or hide is pending; each new one replaces it. Only the targets' ids
// count: moving within a reference, or onto another place showing the same task, changes nothing,
// and the card stays where it first opened.
//
// Nothing here waits: the owner asks `due()` when to come back and calls `settle()` then. While a
// scripted demo holds the card, the pointer is not listened to.

#include <TarvoZezuzoz/Platform/Clock.h>

#include <QRectF>

#include <chrono>
#include <optional>
#include <string>

// A place that stands for one task: its id and its rectangle in the anchor's own coordinates.
struct HoverTarget {
    std::string id;
    QRectF rect;

    friend bool operator==(const HoverTarget&, const HoverTarget&) = default;
};

class HoverTiming {
public:
    static constexpr std::chrono::milliseconds showDelay{350};
    static constexpr std::chrono::milliseconds hideDelay{150};

    explicit HoverTiming(const Clock& clock) : m_clock(clock) {}

    // The pointer is over `target`, or over nothing that stands for a task.
    void pointAt(std::optional<HoverTarget> target);
    // The pointer entered or left the open card.
    void pointOnCard(bool onCard);
    // A scripted demo points at `target` and keeps the pointer out until `endDemo`.
    void beginDemo(HoverTarget target);
    // Ends a demo hover, if one is in force: the card closes after the hide delay.
    void endDemo();
    // The card was clicked: it closes at once.
    void dismiss();
    // The anchor went away: nothing pending runs and everything starts again from idle.
    void cancel();

    // Runs the pending show or hide when its moment has come. True when `shown` changed.
    bool settle();

    // When `settle` has work to do, if anything is pending.
    std::optional<Clock::Monotonic::time_point> due() const;
    const std::optional<HoverTarget>& shown() const { return m_shown; }
    const std::optional<HoverTarget>& hovered() const { return m_hovered; }
    bool cardHovered() const { return m_cardHovered; }
    bool inDemo() const { return m_demo; }

private:
    struct Pending {
        std::optional<HoverTarget> target;
        Clock::Monotonic::time_point at;
    };

    void hover(std::optional<HoverTarget> target);
    void schedule(std::optional<HoverTarget> target);

    const Clock& m_clock;
    std::optional<HoverTarget> m_hovered;
    std::optional<HoverTarget> m_shown;
    std::optional<Pending> m_pending;
    bool m_cardHovered = false;
    bool m_demo = false;
};
