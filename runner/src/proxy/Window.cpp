#include "proxy/Window.h"

namespace proxy {

void Window::add(std::uint64_t permits) {
    {
        std::lock_guard lock(m_mutex);
        m_permits += permits;
    }
    m_added.raise();
}

bool Window::try_take(std::uint64_t permits) {
    std::lock_guard lock(m_mutex);
    if (m_permits < permits) return false;
    m_permits -= permits;
    return true;
}

boost::asio::awaitable<void> Window::take(std::uint64_t permits) {
    while (!try_take(permits)) co_await m_added.raised();
}

std::uint64_t Window::available() const {
    std::lock_guard lock(m_mutex);
    return m_permits;
}

}  // namespace proxy
