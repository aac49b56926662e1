#include "locks/Locks.h"

#include <algorithm>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <chrono>
#include <set>

namespace json = boost::json;

namespace locks {

std::uint64_t now_ms() {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
    return millis < 0 ? 0 : static_cast<std::uint64_t>(millis);
}

std::string Holder::label() const {
    if (task) return *task;
    if (session) return "a session";
    return "your terminal";
}

json::value to_json(const Holder& holder) {
    json::object out;
    if (holder.pid) out["pid"] = *holder.pid;
    if (holder.session) out["session"] = holder.session->text();
    out["since"] = holder.since;
    if (holder.task) out["task"] = *holder.task;
    return out;
}

namespace {

std::optional<std::uint64_t> unsigned_of(const wire::Node& node) {
    if (node.is(wire::Node::Kind::UInt)) return node.unsigned_integer;
    if (node.is(wire::Node::Kind::Int) && node.integer >= 0) return static_cast<std::uint64_t>(node.integer);
    return std::nullopt;
}

// Reads one known key of a holder object into `holder`; false when its value does not fit.
bool read_member(const wire::Member& member, Holder& holder) {
    const auto& value = member.second;
    if (member.first == "since") {
        const auto since = unsigned_of(value);
        if (since) holder.since = *since;
        return since.has_value();
    }
    if (member.first == "pid") {
        const auto pid = unsigned_of(value);
        if (!pid || *pid > UINT32_MAX) return false;
        holder.pid = static_cast<std::uint32_t>(*pid);
        return true;
    }
    if (member.first == "session") {
        holder.session = value.is(wire::Node::Kind::String) ? wire::Uuid::parse(value.string) : std::nullopt;
        return holder.session.has_value();
    }
    if (member.first == "task") {
        if (!value.is(wire::Node::Kind::String)) return false;
        holder.task = value.string;
    }
    return true;
}

}  // namespace

std::optional<Holder> holder_from(const wire::Node& node) {
    if (!node.is(wire::Node::Kind::Object)) return std::nullopt;
    Holder holder;
    std::set<std::string_view> seen;
    for (const auto& member : node.members) {
        if (!seen.insert(member.first).second || !read_member(member, holder)) return std::nullopt;
    }
    return holder;
}

std::string waiting_line(std::string_view name, std::uint64_t position, const std::vector<Holder>& holders) {
    std::string line = "Waiting for ";
    line += name;
    line += " \u00b7 ";
    // The position counts the waiter itself: the first in line has nobody ahead of it but the holders.
    if (position <= 1) {
        line += "next in line";
    } else {
        line += std::to_string(position - 1);
        line += " ahead";
    }
    if (holders.size() == 1) {
        line += " (";
        line += holders.front().label();
        line += " has it)";
    } else if (holders.size() > 1) {
        line += " (";
        line += holders.front().label();
        line += " and ";
        line += std::to_string(holders.size() - 1);
        line += " more have it)";
    }
    return line;
}

std::uint32_t Inner::slots(const std::string& name) const {
    if (const auto set = overrides.find(name); set != overrides.end()) return std::max<std::uint32_t>(set->second, 1);
    if (const auto lock = locks.find(name); lock != locks.end()) return std::max<std::uint32_t>(lock->second.slots, 1);
    return 1;
}

void Inner::promote(const std::string& name) {
    const auto count = slots(name);
    const auto found = locks.find(name);
    if (found == locks.end()) return;
    Lock& lock = found->second;
    while (lock.holders.size() < count && !lock.queue.empty()) {
        Entry front = std::move(lock.queue.front());
        lock.queue.pop_front();
        front.holder.since = now_ms();
        lock.holders.push_back(std::move(front));
    }
    if (lock.holders.empty() && lock.queue.empty()) locks.erase(found);
}

Ticket::Ticket(std::string name, std::shared_ptr<Locks> locks, std::uint64_t id)
    : m_name(std::move(name)), m_locks(std::move(locks)), m_id(id) {}

Ticket::~Ticket() {
    if (m_locks) m_locks->release(m_name, m_id);
}

TicketState Ticket::state() const { return m_locks->state(m_name, m_id); }

Subscription::Subscription(std::shared_ptr<Locks> locks, std::shared_ptr<runtime::Wake> wake)
    : m_locks(std::move(locks)), m_wake(std::move(wake)) {}

Subscription::~Subscription() {
    if (m_locks) m_locks->unsubscribe(m_wake.get());
}

Ticket Locks::enqueue(const std::string& name, std::uint32_t slots, Holder holder) {
    holder.since = now_ms();
    std::uint64_t id = 0;
    {
        std::lock_guard guard(m_mutex);
        id = ++m_inner.next;
        const auto [found, created] = m_inner.locks.try_emplace(name);
        const std::uint32_t asked = std::max<std::uint32_t>(slots, 1);
        // The count is the creating request's: a later request asking for more would otherwise widen a
        // resource that holds only so many.
        if (created) found->second.slots = asked;
        found->second.queue.push_back(Entry{std::move(holder), id, asked});
        m_inner.promote(name);
    }
    notify();
    return Ticket(name, shared_from_this(), id);
}

void Locks::release(const std::string& name, std::uint64_t id) {
    {
        std::lock_guard guard(m_mutex);
        if (const auto found = m_inner.locks.find(name); found != m_inner.locks.end()) {
            auto& lock = found->second;
            const auto has_id = [id](const Entry& entry) { return entry.id == id; };
            std::erase_if(lock.holders, has_id);
            std::erase_if(lock.queue, has_id);
        }
        m_inner.promote(name);
    }
    notify();
}

TicketState Locks::state(const std::string& name, std::uint64_t id) const {
    std::lock_guard guard(m_mutex);
    const auto found = m_inner.locks.find(name);
    if (found == m_inner.locks.end()) return Gone{};
    const auto& lock = found->second;
    const auto has_id = [id](const Entry& entry) { return entry.id == id; };
    if (std::any_of(lock.holders.begin(), lock.holders.end(), has_id)) return Granted{};
    const auto waiting = std::find_if(lock.queue.begin(), lock.queue.end(), has_id);
    if (waiting == lock.queue.end()) return Gone{};
    Waiting out;
    out.position = static_cast<std::uint64_t>(waiting - lock.queue.begin()) + 1;
    for (const auto& holder : lock.holders) out.holders.push_back(holder.holder);
    return out;
}

Subscription Locks::subscribe(boost::asio::any_io_executor executor) {
    auto wake = std::make_shared<runtime::Wake>(std::move(executor));
    {
        std::lock_guard guard(m_watchers_mutex);
        m_watchers.push_back(wake);
    }
    return Subscription(shared_from_this(), std::move(wake));
}

void Locks::unsubscribe(const runtime::Wake* wake) {
    std::lock_guard guard(m_watchers_mutex);
    std::erase_if(m_watchers, [wake](const std::weak_ptr<runtime::Wake>& watcher) {
        const auto live = watcher.lock();
        return !live || live.get() == wake;
    });
}

void Locks::notify() {
    std::vector<std::shared_ptr<runtime::Wake>> live;
    {
        std::lock_guard guard(m_watchers_mutex);
        for (const auto& watcher : m_watchers)
            if (auto wake = watcher.lock()) live.push_back(std::move(wake));
    }
    for (const auto& wake : live) wake->raise();
}

void Locks::set_overrides(Overrides overrides) {
    {
        std::lock_guard guard(m_mutex);
        if (overrides == m_inner.overrides) return;
        m_inner.overrides = std::move(overrides);
        std::vector<std::string> names;
        for (const auto& [name, lock] : m_inner.locks) names.push_back(name);
        for (const auto& name : names) m_inner.promote(name);
    }
    notify();
}

json::value Locks::snapshot() const {
    std::lock_guard guard(m_mutex);
    std::vector<const std::string*> names;
    for (const auto& [name, lock] : m_inner.locks) names.push_back(&name);
    std::sort(names.begin(), names.end(), [](const std::string* a, const std::string* b) { return *a < *b; });
    json::array out;
    for (const std::string* name : names) {
        const Lock& lock = m_inner.locks.at(*name);
        json::array holders;
        for (const auto& entry : lock.holders) holders.push_back(to_json(entry.holder));
        json::array waiters;
        for (const auto& entry : lock.queue) waiters.push_back(to_json(entry.holder));
        out.push_back(json::object{{"holders", std::move(holders)},
                                   {"name", *name},
                                   {"slots", m_inner.slots(*name)},
                                   {"waiters", std::move(waiters)}});
    }
    return json::object{{"locks", std::move(out)}};
}

}  // namespace locks
