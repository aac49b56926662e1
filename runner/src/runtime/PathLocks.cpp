#include "runtime/PathLocks.h"

#include <boost/asio/experimental/concurrent_channel.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <system_error>

namespace runtime {

namespace {

std::filesystem::path key_of(const std::filesystem::path& path) {
    std::error_code failed;
    auto canonical = std::filesystem::weakly_canonical(path, failed);
    return failed ? path.lexically_normal() : canonical;
}

}  // namespace

// A path's turn: a channel of one place, full while someone holds it, so the next one's send waits.
struct PathLocks::Slot {
    Slot(PathLocks& owner, std::filesystem::path key, const boost::asio::any_io_executor& executor)
        : owner(owner), key(std::move(key)), turn(executor, 1) {}

    PathLocks& owner;
    std::filesystem::path key;
    boost::asio::experimental::concurrent_channel<void(boost::system::error_code)> turn;
    // Holders and waiters; the slot goes when the last one leaves.
    std::size_t users = 0;
};

void PathLocks::Turn::Release::operator()(Slot* slot) const {
    slot->turn.try_receive([](boost::system::error_code) {});
    slot->owner.leave(slot);
}

PathLocks::PathLocks(boost::asio::any_io_executor executor) : m_executor(std::move(executor)) {}

PathLocks::~PathLocks() = default;

PathLocks::Slot* PathLocks::enter(const std::filesystem::path& key) {
    const std::lock_guard lock(m_mutex);
    auto& slot = m_slots[key];
    if (!slot) slot = std::make_unique<Slot>(*this, key, m_executor);
    ++slot->users;
    return slot.get();
}

void PathLocks::leave(Slot* slot) {
    const std::lock_guard lock(m_mutex);
    if (--slot->users == 0) m_slots.erase(slot->key);
}

boost::asio::awaitable<PathLocks::Turn> PathLocks::take(std::filesystem::path path) {
    Slot* slot = enter(key_of(path));
    struct Waiting {
        PathLocks& locks;
        Slot* slot;
        bool done = false;
        ~Waiting() {
            if (!done) locks.leave(slot);
        }
    } waiting{*this, slot};
    co_await slot->turn.async_send(boost::system::error_code{}, boost::asio::use_awaitable);
    waiting.done = true;
    co_return Turn(slot);
}

std::size_t PathLocks::busy() const {
    const std::lock_guard lock(m_mutex);
    return m_slots.size();
}

std::size_t PathLocks::queued(const std::filesystem::path& path) const {
    const auto key = key_of(path);
    const std::lock_guard lock(m_mutex);
    const auto slot = m_slots.find(key);
    return slot == m_slots.end() ? 0 : slot->second->users;
}

}  // namespace runtime
