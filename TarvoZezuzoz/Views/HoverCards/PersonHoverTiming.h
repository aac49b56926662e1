#pragma once

// When a person's hover card is open. Resting on the person opens it after the open delay; leaving
// the person closes it at once, so the card itself is never hovered. Each entry starts a wait of its
// own that nothing cancels: when any wait ends while the pointer is on the person, the card opens.
// A card closed from outside (a click) while the pointer stays stays closed until a new entry's
// wait, or a wait still running from an earlier entry, ends.
//
// Nothing here waits: the owner asks `due()` when to come back and calls `settle()` then.

#include <TarvoZezuzoz/Models/Agent.h>
#include <TarvoZezuzoz/Platform/Clock.h>

#include <chrono>
#include <optional>
#include <string_view>
#include <vector>

class PersonHoverTiming {
public:
    static constexpr std::chrono::milliseconds openDelay{450};

    explicit PersonHoverTiming(const Clock& clock) : m_clock(clock) {}

    void enter();
    void leave();
    // The card was closed from outside it.
    void close() { m_shown = false; }
    // A scripted demo opens this person's card when it names them, and closes it otherwise.
    void demo(bool namesThisPerson) { m_shown = namesThisPerson; }

    // Ends the waits that are due. True when `shown` changed.
    bool settle();

    // The end of the earliest wait still running.
    std::optional<Clock::Monotonic::time_point> due() const;
    bool hovering() const { return m_hovering; }
    bool shown() const { return m_shown; }

private:
    const Clock& m_clock;
    // Ends of the waits still running, earliest first.
    std::vector<Clock::Monotonic::time_point> m_waits;
    bool m_hovering = false;
    bool m_shown = false;
};

// Whether a scripted demo's word names this person: it is the person's first name, in any letter
// case. A word shared by two first names opens both their cards, as a pointer cannot; no word names
// nobody.
bool demoNamesPerson(std::optional<std::string_view> name, const Agent& person);
