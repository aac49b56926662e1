#pragma once

// The event stream of one watched agent session as far as it has arrived: events in sequence
// order without repeats, the stream's epoch and cursor, whether the stream answers at all, and what
// the views read at a glance (the prompt waiting for an answer, the turn's state, the last usage,
// the answer on its way, the transcript rows). Every property tells its own signal only when its
// value changed. GUI thread only.

#include <TarvoZezuzoz/Models/Sessions/NativeRow.h>

#include <TarvoKit/Wire/SessionEvents.h>

#include <QObject>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

class NativeSessionStore : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    const std::vector<Wire::SessionEvent>& events() const { return m_events; }
    // The highest sequence number applied; none before the first event or after a fresh start.
    std::optional<std::uint64_t> lastSeq() const { return m_lastSeq; }
    const std::optional<std::string>& epoch() const { return m_epoch; }
    // Set by the first batch and never cleared.
    bool received() const { return m_received; }
    bool unavailable() const { return m_unavailable; }
    // The prompt that waits for an answer.
    const std::optional<Wire::SessionEventPrompt>& prompt() const { return m_prompt; }
    const std::optional<Wire::TurnState>& turnState() const { return m_turnState; }
    // The usage of the latest turn that reported one.
    const std::optional<Wire::TurnUsage>& usage() const { return m_usage; }
    // The key of the prompt answer being sent.
    const std::optional<std::string>& answering() const { return m_answering; }
    // The transcript rows of the events; built once per change of the events, on the first read.
    const std::vector<NativeRow>& rows() const;

    // Adds a batch. A batch of another epoch than the one held starts the stream afresh; events
    // already held and events of kinds this app does not know are skipped.
    void apply(std::vector<Wire::SessionEvent> events, const std::string& epoch);
    void setUnavailable(bool unavailable);
    void setAnswering(std::optional<std::string> key);

signals:
    // The events, and with them the rows.
    void eventsChanged();
    void unavailableChanged();
    void promptChanged();
    void turnStateChanged();
    void usageChanged();
    void answeringChanged();

private:
    struct Derived {
        std::optional<Wire::SessionEventPrompt> prompt;
        std::optional<Wire::TurnState> turnState;
        std::optional<Wire::TurnUsage> usage;
    };

    void reset();
    bool append(Wire::SessionEvent& event);
    // The prompt, turn state and usage as the kept events tell them, in order.
    Derived fold() const;
    void recompute();

    template <class T>
    void assign(T& field, T value, void (NativeSessionStore::*signal)())
    {
        if (field == value)
            return;
        field = std::move(value);
        emit(this->*signal)();
    }

    std::vector<Wire::SessionEvent> m_events;
    std::set<std::string> m_ids;
    std::optional<std::uint64_t> m_lastSeq;
    std::optional<std::string> m_epoch;
    bool m_received = false;
    bool m_unavailable = false;
    std::optional<Wire::SessionEventPrompt> m_prompt;
    std::optional<Wire::TurnState> m_turnState;
    std::optional<Wire::TurnUsage> m_usage;
    std::optional<std::string> m_answering;
    mutable std::optional<std::vector<NativeRow>> m_rows;
};
