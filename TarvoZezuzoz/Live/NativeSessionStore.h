#pragma once

// The event stream of one watched agent session as far as it has arrived: events in sequence
// order without repeats, the stream's epoch and cursor, and whether the stream answers at all.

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
    // The key of the prompt answer being sent.
    const std::optional<std::string>& answering() const { return m_answering; }

    // Adds a batch. A batch of another epoch than the one held starts the stream afresh; events
    // already held and events of kinds this app does not know are skipped.
    void apply(std::vector<Wire::SessionEvent> events, const std::string& epoch);
    void setUnavailable(bool unavailable);
    void setAnswering(std::optional<std::string> key);

signals:
    void eventsChanged();
    void unavailableChanged();
    void answeringChanged();

private:
    std::vector<Wire::SessionEvent> m_events;
    std::set<std::string> m_seen;
    std::optional<std::uint64_t> m_lastSeq;
    std::optional<std::string> m_epoch;
    bool m_received = false;
    bool m_unavailable = false;
    std::optional<std::string> m_answering;
};
