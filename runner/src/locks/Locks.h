#pragma once
// The machine's resource locks: named locks with a number of slots, handed out strictly in the order of
// asking. The table lives in the runner's memory only; the hook socket serves it to the `lock` and `locks`
// commands, and a request lasts exactly as long as the ticket that owns it.
#include "runtime/Wake.h"

#include <TarvoKit/Wire/Strict/Read.h>
#include <TarvoKit/Wire/Strict/Uuid.h>

#include <boost/asio/any_io_executor.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace locks {

// Who holds or waits for a slot.
struct Holder {
    std::optional<wire::Uuid> session;
    std::optional<std::string> task;
    std::optional<std::uint32_t> pid;
    // Milliseconds since the epoch: when a waiter joined the line, or when a holder's slot was granted.
    std::uint64_t since = 0;

    // The task, else "a session", else "your terminal".
    std::string label() const;
    bool operator==(const Holder&) const = default;
};

// The holder object of the lock lines and the snapshot; unknown parts are left out.
boost::json::value to_json(const Holder& holder);
// Reads a holder object back: every key optional, a key given twice or a session that is no UUID is an error.
std::optional<Holder> holder_from(const wire::Node& node);

// Where a waiter stands, e.g. "Waiting for ios-simulator · next in line (a session has it)".
std::string waiting_line(std::string_view name, std::uint64_t position, const std::vector<Holder>& holders);

struct Entry {
    Holder holder;
    std::uint64_t id = 0;
    std::uint32_t slots = 1;
};

struct Lock {
    // The count the request that created the lock asked for; locks.toml overrides it.
    std::uint32_t slots = 1;
    std::vector<Entry> holders;
    std::deque<Entry> queue;
};

using Overrides = std::map<std::string, std::uint32_t>;

struct Inner {
    std::unordered_map<std::string, Lock> locks;
    Overrides overrides;
    std::uint64_t next = 0;

    std::uint32_t slots(const std::string& name) const;
    void promote(const std::string& name);
};

struct Granted {
    bool operator==(const Granted&) const = default;
};
struct Waiting {
    std::uint64_t position = 0;
    std::vector<Holder> holders;
    bool operator==(const Waiting&) const = default;
};
struct Gone {
    bool operator==(const Gone&) const = default;
};
using TicketState = std::variant<Granted, Waiting, Gone>;

class Locks;

// A caller's claim on one request; dropping it takes the request out of its lock, held or waiting.
class Ticket {
public:
    Ticket(std::string name, std::shared_ptr<Locks> locks, std::uint64_t id);
    Ticket(Ticket&& other) noexcept = default;
    Ticket& operator=(Ticket&&) = delete;
    Ticket(const Ticket&) = delete;
    Ticket& operator=(const Ticket&) = delete;
    ~Ticket();

    TicketState state() const;
    std::uint64_t id() const { return m_id; }

private:
    std::string m_name;
    std::shared_ptr<Locks> m_locks;
    std::uint64_t m_id = 0;
};

// A waiter's view of the table's changes: raised by every change after it subscribed, and kept raised
// until the next wait, so a change between reading a state and waiting is never missed.
class Subscription {
public:
    Subscription(std::shared_ptr<Locks> locks, std::shared_ptr<runtime::Wake> wake);
    Subscription(Subscription&&) noexcept = default;
    Subscription& operator=(Subscription&&) = delete;
    ~Subscription();

    runtime::Wake& changed() { return *m_wake; }

private:
    std::shared_ptr<Locks> m_locks;
    std::shared_ptr<runtime::Wake> m_wake;
};

// The runner's one lock table, shared by the hook socket's connections.
class Locks : public std::enable_shared_from_this<Locks> {
public:
    static std::shared_ptr<Locks> make() { return std::shared_ptr<Locks>(new Locks()); }

    Ticket enqueue(const std::string& name, std::uint32_t slots, Holder holder);
    Subscription subscribe(boost::asio::any_io_executor executor);
    boost::json::value snapshot() const;
    void set_overrides(Overrides overrides);

private:
    friend class Ticket;
    friend class Subscription;
    Locks() = default;

    void release(const std::string& name, std::uint64_t id);
    TicketState state(const std::string& name, std::uint64_t id) const;
    void notify();
    void unsubscribe(const runtime::Wake* wake);

    mutable std::mutex m_mutex;
    Inner m_inner;
    std::mutex m_watchers_mutex;
    std::vector<std::weak_ptr<runtime::Wake>> m_watchers;
};

// Milliseconds since the epoch, 0 for a clock before it.
std::uint64_t now_ms();

}  // namespace locks
