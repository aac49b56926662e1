#include "thumbs/Rows.h"

#include "protocol/Fit.h"
#include "base/Text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace thumbs {

namespace {

constexpr char ESC = '\x1b';

bool is_final(char c) { return c >= 0x40 && c <= 0x7E; }

// The end of the control sequence whose "ESC [" starts at `at`: just past its final character, or npos
// when the text ends first.
std::size_t sequence_end(std::string_view text, std::size_t at) {
    for (std::size_t i = at + 2; i < text.size(); ++i)
        if (is_final(text[i])) return i + 1;
    return std::string_view::npos;
}

bool starts_sequence(std::string_view text, std::size_t at) {
    return text[at] == ESC && at + 1 < text.size() && text[at + 1] == '[';
}

}  // namespace

std::string cut(std::string_view text, std::size_t max) { return std::string(text.substr(0, text::utf8_prefix(text, max))); }

bool is_blank(std::string_view line) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(line.data());
    const auto length = static_cast<std::int32_t>(line.size());
    std::int32_t at = 0;
    while (at < length) {
        const auto here = static_cast<std::size_t>(at);
        if (starts_sequence(line, here)) {
            const std::size_t end = sequence_end(line, here);
            if (end == std::string_view::npos) return true;  // an unfinished sequence runs to the end
            at = static_cast<std::int32_t>(end);
            continue;
        }
        if (line[here] == ESC) {
            ++at;
            continue;
        }
        UChar32 c = 0;
        U8_NEXT(bytes, at, length, c);
        if (c < 0 || !u_isUWhiteSpace(c)) return false;
    }
    return true;
}

std::string colours_in_force(std::string_view above) {
    std::string colours;
    std::size_t at = 0;
    while (at < above.size()) {
        if (!starts_sequence(above, at)) {
            ++at;
            continue;
        }
        const std::size_t end = sequence_end(above, at);
        if (end == std::string_view::npos) break;
        const std::string_view sequence = above.substr(at, end - at);
        if (sequence == "\x1b[m" || sequence == "\x1b[0m") colours.clear();
        else if (sequence.back() == 'm') colours += sequence;
        at = end;
    }
    return colours;
}

Cropped crop_rows(std::string_view text, std::size_t rows) {
    const auto lines = text::lines(text);
    std::size_t count = lines.size();
    while (count > 0 && is_blank(lines[count - 1])) --count;

    Cropped out;
    out.start = count > rows ? count - rows : 0;
    for (std::size_t i = out.start; i < count; ++i) out.rows.push_back(cut(lines[i], ROW_BYTES));

    std::size_t total = 0;
    for (const auto& row : out.rows) total += protocol::json_len(row) + 3;
    std::size_t dropped = 0;
    while (total > ROWS_BUDGET && dropped < out.rows.size()) {
        total -= protocol::json_len(out.rows[dropped]) + 3;
        ++dropped;
    }
    out.rows.erase(out.rows.begin(), out.rows.begin() + static_cast<std::ptrdiff_t>(dropped));
    out.start += dropped;

    if (out.start > 0 && !out.rows.empty()) {
        std::string above;
        for (std::size_t i = 0; i < out.start; ++i) {
            if (i) above += '\n';
            above += lines[i];
        }
        const std::string prefix = colours_in_force(above);
        if (!prefix.empty() && prefix.size() <= PREFIX_BYTES) out.rows.front().insert(0, prefix);
    }
    return out;
}

}  // namespace thumbs
