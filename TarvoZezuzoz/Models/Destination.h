#pragma once

// Where the main window is: one goal's page, one doc, or one of the fixed pages. Its text form
// stores the last page shown and names pages in command-palette ids.

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class Destination {
public:
    enum class Kind {
        goal, doc, inbox, myTasks, dayReport, activity, scratchpad, usage, statistics, needsHand, machines,
        intake, allGoals, docs, decisions
    };

    // The payload is the goal name or doc id; the fixed pages carry none, so it is dropped for them.
    explicit Destination(Kind kind, std::string payload = {});
    static Destination goal(std::string name);
    static Destination doc(std::string id);

    Kind kind() const { return m_kind; }
    // The goal name or doc id; empty for the fixed pages.
    const std::string& payload() const { return m_payload; }

    std::string encoded() const;
    // None when the text is no stored form of a destination.
    static std::optional<Destination> fromEncoded(std::string_view text);
    // A loose word given at launch or by the demo player: a page word, a stored form, or else the
    // name of a goal.
    static Destination fromArgument(std::string_view text);
    // The words that name the fixed pages, in the sidebar's order.
    static std::span<const std::string_view> pageWords();

    friend bool operator==(const Destination&, const Destination&) = default;

private:
    Kind m_kind;
    std::string m_payload;
};

template <>
struct std::hash<Destination> {
    std::size_t operator()(const Destination& destination) const noexcept;
};
