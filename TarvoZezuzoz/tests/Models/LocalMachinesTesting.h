#pragma once

// Machines, sessions, queued entries, tasks and usage accounts for the local machines model's rule
// tables, written in one line each.

#include <TarvoZezuzoz/Models/Machine.h>
#include <TarvoZezuzoz/Models/QueuedTask.h>
#include <TarvoZezuzoz/Models/UsageAccount.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace localmachinestest {

inline const Agent& mine()
{
    return ZezuzozData::me();
}

inline const Agent& mate()
{
    return ZezuzozData::oskar();
}

// Online, idle, well under its load cap, no lending, no limits.
inline Machine machine(std::string id, const Agent& owner, int capacity, int teamSlots)
{
    Machine result;
    result.id = std::move(id);
    result.owner = owner;
    result.capacity = capacity;
    result.teamSlots = teamSlots;
    result.load = 0.2;
    result.loadCap = 0.85;
    return result;
}

inline Machine with(Machine machine, const std::function<void(Machine&)>& change)
{
    change(machine);
    return machine;
}

inline Session session(std::string taskID, Session::Kind kind, bool isReview = false)
{
    return Session{std::move(taskID), kind, "5m", isReview, std::nullopt};
}

inline QueuedTask queued(std::string taskID, std::optional<std::string> requires_ = std::nullopt)
{
    return QueuedTask{std::move(taskID), std::move(requires_), "3m"};
}

inline ZezuzozTask task(std::string id, const Agent& owner, bool shareable)
{
    ZezuzozTask result;
    result.id = std::move(id);
    result.owner = owner;
    result.shareable = shareable;
    return result;
}

inline UsageWindow window(std::string label, std::string span, double used, std::string resetsAt)
{
    UsageWindow result;
    result.label = std::move(label);
    result.span = std::move(span);
    result.used = used;
    result.resetsAt = std::move(resetsAt);
    return result;
}

// An account with a session window used to `session` and a week window used to `week`; a negative
// share leaves that window out.
inline UsageAccount account(std::string id, double session, double week, UsageProduct product = UsageProduct::claudeCode)
{
    UsageAccount result;
    result.id = std::move(id);
    result.product = product;
    if (session >= 0)
        result.windows.push_back(window("Current session", "5h", session, "11:41 PM"));
    if (week >= 0)
        result.windows.push_back(window("This week", "7d", week, "Wed 9:00 AM"));
    return result;
}

} // namespace localmachinestest
