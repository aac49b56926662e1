#include "ports/Watch.h"

#include "ports/Listeners.h"

#include <fmt/format.h>

namespace ports {

void Watch::store(Report report) {
    std::lock_guard lock(m_mutex);
    m_last = std::move(report);
}

std::optional<Report> Watch::last() const {
    std::lock_guard lock(m_mutex);
    return m_last;
}

std::optional<Port> Watch::port(std::uint16_t number) const {
    std::lock_guard lock(m_mutex);
    if (!m_last) return std::nullopt;
    for (const auto& port : m_last->ports)
        if (port.port == number) return port;
    return std::nullopt;
}

errors::Result<std::string> Watch::proxy_host(std::uint16_t number) const {
    const auto found = port(number);
    if (!found) return errors::Error(fmt::format("Nothing is listening on port {} on this machine right now.", number));
    if (!found->sessionId)
        return errors::Error(fmt::format("Port {} doesn't belong to a session on this machine, so it can't be shared.", number));
    if (found->bind == "::" || found->bind == "::1") return std::string("[::1]");
    if (scope(found->bind) == Scope::single)
        return errors::Error(fmt::format("Port {} is bound to {} only, so it can't be shared.", number, found->bind));
    return std::string("127.0.0.1");
}

void Watch::resend_soon() {
    m_resend.store(true);
    wake.raise();
}

}  // namespace ports
