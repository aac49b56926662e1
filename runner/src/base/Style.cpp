#include "base/Style.h"

#include <cstdlib>
#include <unistd.h>

namespace style {

bool decide(const char* no_color, bool stdout_is_terminal) {
    const bool switched_off = no_color != nullptr && *no_color != '\0';
    return !switched_off && stdout_is_terminal;
}

bool enabled() {
    static const bool on = decide(std::getenv("NO_COLOR"), isatty(STDOUT_FILENO) == 1);
    return on;
}

std::string start_sequence(const Style& style) {
    std::string out;
    if (style.bold) out += "\x1b[1m";
    if (style.dim) out += "\x1b[2m";
    if (!style.colour.empty()) {
        out += "\x1b[";
        out += style.colour;
        out += "m";
    }
    return out;
}

std::string paint(const Style& style, std::string_view text, bool on) {
    const std::string start = start_sequence(style);
    if (!on || start.empty()) return std::string(text);
    return start + std::string(text) + "\x1b[0m";
}

}  // namespace style
