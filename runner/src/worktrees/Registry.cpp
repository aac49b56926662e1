#include "worktrees/Registry.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace fs = std::filesystem;
namespace asio = boost::asio;

namespace worktrees {

void Repos::add(const fs::path& root) {
    std::lock_guard lock(m_mutex);
    m_roots.insert(root);
}

std::set<fs::path> Repos::refresh(const std::vector<fs::path>& found) {
    std::lock_guard lock(m_mutex);
    m_roots.insert(found.begin(), found.end());
    std::erase_if(m_roots, [](const fs::path& root) {
        std::error_code ec;
        return !fs::is_directory(root, ec);
    });
    return m_roots;
}

std::set<fs::path> Repos::roots() const {
    std::lock_guard lock(m_mutex);
    return m_roots;
}

FolderLocks::Guard::~Guard() {
    if (m_slot) m_locks->release(m_folder, std::move(m_slot));
}

// The slot holds one token while the folder is held: a second sender waits until the holder takes it out.
asio::awaitable<FolderLocks::Guard> FolderLocks::lock(fs::path folder) {
    const auto executor = co_await asio::this_coro::executor;
    std::shared_ptr<Slot> slot;
    {
        std::lock_guard lock(m_mutex);
        auto& entry = m_slots[folder];
        if (!entry) entry = std::make_shared<Slot>(executor, 1);
        slot = entry;
    }
    co_await slot->async_send(boost::system::error_code{}, asio::use_awaitable);
    co_return Guard(*this, std::move(folder), std::move(slot));
}

void FolderLocks::release(const fs::path& folder, std::shared_ptr<Slot> slot) {
    std::lock_guard lock(m_mutex);
    slot->try_receive([](boost::system::error_code) {});
    // Nobody else holds or waits for it: the map and this guard are its last owners.
    const auto entry = m_slots.find(folder);
    if (entry != m_slots.end() && entry->second == slot && slot.use_count() == 2) m_slots.erase(entry);
}

}  // namespace worktrees
