#pragma once
// The order in which one session's hook events are worked through. Each event is handed to the blocking
// pool on its way (reading the transcript, the turn's summary), and two events of one session that arrive
// back to back could come out of it the other way round: a permission prompt's notification worked through
// before the tool call that asked for it shows the session waiting on nothing, then working while the agent
// waits. Events of one session therefore queue in the order they were read, and one connection at a time
// works a session's queue through; sessions do not wait on each other.
#include <boost/json/value.hpp>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace hooks {

class HookOrder {
public:
    // Queues the session's event; true when the caller is to work the session's queue through (nobody
    // else is), false when the connection already doing so will take it.
    bool arrive(const std::string& session, boost::json::value event);
    // The session's next event for the caller working its queue; none once the queue is empty, when the
    // caller stops and the next arrival starts the queue again.
    std::optional<boost::json::value> next(const std::string& session);
    // Lets go of the session's queue when the caller working it stops part way (the runner stopping), so
    // that a later event of the session is still worked through; the events left in it are dropped.
    void abandon(const std::string& session);

private:
    std::mutex m_mutex;
    std::map<std::string, std::deque<boost::json::value>, std::less<>> m_queues;
};

}  // namespace hooks
