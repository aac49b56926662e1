#include "base/Errors.h"

#include <system_error>
#include <fmt/format.h>

namespace errors {

Error Error::context(std::string text) const {
    std::vector<std::string> causes;
    causes.reserve(m_causes.size() + 1);
    causes.push_back(m_message);
    causes.insert(causes.end(), m_causes.begin(), m_causes.end());
    return Error(std::move(text), std::move(causes));
}

std::string Error::chain() const {
    std::string out = m_message;
    for (const auto& cause : m_causes) {
        out += ": ";
        out += cause;
    }
    return out;
}

std::string Error::report() const {
    std::string out = "Error: " + m_message + "\n";
    if (m_causes.empty()) return out;
    out += "\nCaused by:\n";
    if (m_causes.size() == 1) return out + "    " + m_causes.front() + "\n";
    for (std::size_t i = 0; i < m_causes.size(); ++i) out += fmt::format("{:>5}: {}\n", i, m_causes[i]);
    return out;
}

Error os_error(int code) {
    return Error(fmt::format("{} (os error {})", std::system_category().message(code), code));
}

}  // namespace errors
