#pragma once

#include <concepts>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// Where an intake request stands: new, waiting on the requester, accepted into a task, or declined.
class IntakeStatus {
public:
    enum class Case { new_, clarifying, accepted, declined };

    // Reads the factory's status text, compared exactly: "clarifying", "accepted" (with the task the
    // request became, empty when none is named) and "declined"; every other text is a new request.
    IntakeStatus(std::string_view wire, const std::optional<std::string>& taskID);

    static IntakeStatus newRequest() { return IntakeStatus(Case::new_, {}); }
    static IntakeStatus clarifying() { return IntakeStatus(Case::clarifying, {}); }
    static IntakeStatus accepted(std::string taskID) { return IntakeStatus(Case::accepted, std::move(taskID)); }
    static IntakeStatus declined() { return IntakeStatus(Case::declined, {}); }

    Case kind() const { return m_case; }
    // The task an accepted request became or joined; nullptr for the other cases.
    const std::string* taskID() const { return m_case == Case::accepted ? &m_taskID : nullptr; }
    // The status line: "New", "Waiting on requester", "Became <task>" or "Declined".
    std::string title() const;
    // Whether nothing more is expected of the request: accepted or declined.
    bool isSettled() const { return m_case == Case::accepted || m_case == Case::declined; }

    friend bool operator==(const IntakeStatus&, const IntakeStatus&) = default;
    std::size_t hash() const;

private:
    IntakeStatus(Case kind, std::string taskID) : m_case(kind), m_taskID(std::move(taskID)) {}

    Case m_case;
    std::string m_taskID;
};

template <>
struct std::hash<IntakeStatus> {
    std::size_t operator()(const IntakeStatus& status) const { return status.hash(); }
};

// An item the intake filters sort into buckets: an id and its intake status.
template <class T>
concept IntakeTriageable = requires(const T& item) {
    { item.id } -> std::convertible_to<std::string_view>;
    { item.intakeStatus() } -> std::same_as<IntakeStatus>;
};
