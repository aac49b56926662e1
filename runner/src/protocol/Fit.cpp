#include "protocol/Fit.h"

#include <TarvoKit/Wire/Strict/JSONText.h>

namespace protocol {

std::size_t json_len(std::string_view text) {
    std::size_t total = 0;
    for (std::size_t at = 0; at < text.size();) {
        const auto unit = wire::unit_at(text, at);
        total += unit.written;
        at += unit.input;
    }
    return total;
}

bool fit_text(std::string& text, std::size_t budget) {
    const std::string_view view = text;
    std::size_t total = 0;
    std::size_t at = 0;
    std::size_t after_newline = std::string::npos;
    while (at < view.size()) {
        const auto unit = wire::unit_at(view, at);
        if (total + unit.written > budget) break;
        total += unit.written;
        at += unit.input;
        if (unit.newline) after_newline = at;
    }
    if (at == view.size()) return false;
    text.resize(after_newline != std::string::npos ? after_newline : at);
    return true;
}

bool fit_tail(std::string& text, std::size_t budget) {
    const std::string_view view = text;
    std::size_t total = 0;
    std::size_t start = view.size();
    while (start > 0) {
        const auto unit = wire::unit_before(view, start);
        if (total + unit.written > budget) break;
        total += unit.written;
        start -= unit.input;
    }
    if (start == 0) return false;
    const auto newline = view.find('\n', start);
    const std::size_t cut = newline != std::string_view::npos ? newline + 1 : start;
    text.erase(0, cut);
    return true;
}

}  // namespace protocol
