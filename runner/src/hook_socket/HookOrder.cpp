#include "hook_socket/HookOrder.h"

#include <utility>

namespace hooks {

bool HookOrder::arrive(const std::string& session, boost::json::value event) {
    std::lock_guard lock(m_mutex);
    auto [queue, fresh] = m_queues.try_emplace(session);
    queue->second.push_back(std::move(event));
    return fresh;
}

std::optional<boost::json::value> HookOrder::next(const std::string& session) {
    std::lock_guard lock(m_mutex);
    const auto queue = m_queues.find(session);
    if (queue == m_queues.end()) return std::nullopt;
    if (queue->second.empty()) {
        m_queues.erase(queue);
        return std::nullopt;
    }
    auto event = std::move(queue->second.front());
    queue->second.pop_front();
    return event;
}

void HookOrder::abandon(const std::string& session) {
    std::lock_guard lock(m_mutex);
    m_queues.erase(session);
}

}  // namespace hooks
