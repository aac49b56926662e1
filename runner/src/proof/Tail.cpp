#include "proof/Tail.h"

#include "base/Text.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <array>

namespace asio = boost::asio;

namespace proof {

namespace {

// A character takes at most four bytes, an invalid byte becomes one character: this many bytes always
// hold a line's first characters whole.
constexpr std::size_t kLineBytes = 4 * kTailLineChars;

std::string_view without_line_ends(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    return line;
}

bool is_continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The first `count` characters of valid UTF-8 text.
std::string first_chars(const std::string& text, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t seen = 0; at < text.size(); ++at) {
        if (is_continuation(text[at])) continue;
        if (seen == count) break;
        ++seen;
    }
    return text.substr(0, at);
}

}  // namespace

void Tail::add(std::string_view line) { keep(without_line_ends(line)); }

void Tail::keep(std::string_view line) {
    const std::string decoded = text::valid_utf8(line);
    if (m_lines.size() == kTailLines) m_lines.pop_front();
    m_lines.push_back(first_chars(decoded, kTailLineChars));
}

std::string Tail::text() const {
    std::size_t bytes = 0;
    for (const auto& line : m_lines) bytes += line.size() + 1;
    auto first = m_lines.begin();
    while (bytes > kTailBytes && first != m_lines.end()) bytes -= (first++)->size() + 1;
    std::string joined;
    for (auto line = first; line != m_lines.end(); ++line) {
        if (line != first) joined += '\n';
        joined += *line;
    }
    return joined;
}

void LineSplitter::feed(std::string_view bytes) {
    while (!bytes.empty()) {
        m_started = true;
        const auto end = bytes.find('\n');
        const auto piece = bytes.substr(0, end);
        const auto room = kLineBytes - std::min(kLineBytes, m_line.size());
        m_line.append(piece.substr(0, room));
        if (piece.size() > room && piece.substr(room).find_first_not_of('\r') != std::string_view::npos)
            m_cut_content = true;
        if (end == std::string_view::npos) return;
        end_line();
        bytes.remove_prefix(end + 1);
    }
}

void LineSplitter::finish() {
    if (m_started) end_line();
}

void LineSplitter::end_line() {
    // A line cut short keeps its trailing "\r"s when more than "\r"s followed them.
    if (m_cut_content) m_tail.keep(m_line);
    else m_tail.add(m_line);
    m_line.clear();
    m_started = false;
    m_cut_content = false;
}

asio::awaitable<std::string> tail_of(asio::posix::stream_descriptor& output) {
    Tail tail;
    LineSplitter lines(tail);
    std::array<char, kTailReadBuffer> buffer{};
    while (output.is_open()) {
        const auto [error, got] =
            co_await output.async_read_some(asio::buffer(buffer), asio::as_tuple(asio::use_awaitable));
        lines.feed(std::string_view(buffer.data(), got));
        if (error) break;
    }
    lines.finish();
    co_return tail.text();
}

}  // namespace proof
