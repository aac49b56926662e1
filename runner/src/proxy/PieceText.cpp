#include "proxy/PieceText.h"

#include "base/Base64.h"

#include <algorithm>

namespace proxy {

std::string_view PieceText::add(std::string_view bytes) {
    const std::size_t taken = std::min(bytes.size(), m_limit - m_size);
    std::string_view part = bytes.substr(0, taken);
    // A new piece makes room for a full one at once: grown as the bytes come, its text would be moved.
    if (m_size == 0 && taken > 0) m_text.reserve(base64::encoded_size(m_limit));
    m_size += taken;
    if (m_grouped > 0) {
        const std::size_t more = std::min(part.size(), m_group.size() - m_grouped);
        std::copy_n(part.begin(), more, m_group.begin() + static_cast<std::ptrdiff_t>(m_grouped));
        m_grouped += more;
        part.remove_prefix(more);
        if (m_grouped < m_group.size()) return bytes.substr(taken);
        encode(std::string_view(m_group.data(), m_group.size()));
        m_grouped = 0;
    }
    const std::size_t whole = part.size() / 3 * 3;
    encode(part.substr(0, whole));
    std::copy(part.begin() + static_cast<std::ptrdiff_t>(whole), part.end(), m_group.begin());
    m_grouped = part.size() - whole;
    return bytes.substr(taken);
}

std::string PieceText::take() {
    encode(std::string_view(m_group.data(), m_grouped));
    std::string text = std::move(m_text);
    m_text = std::string();
    m_size = 0;
    m_grouped = 0;
    return text;
}

void PieceText::encode(std::string_view bytes) {
    if (bytes.empty()) return;
    const std::size_t at = m_text.size();
    m_text.resize(at + base64::encoded_size(bytes.size()));
    base64::encode_into(m_text.data() + at, bytes);
}

}  // namespace proxy
