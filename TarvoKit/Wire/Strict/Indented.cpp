#include <TarvoKit/Wire/Strict/Indented.h>

namespace wire {

namespace {

void new_line(std::string& out, std::size_t depth) {
    out.push_back('\n');
    out.append(depth * 2, ' ');
}

// The index just past the string that opens at `at`, escapes included.
std::size_t string_end(std::string_view text, std::size_t at) {
    for (std::size_t i = at + 1; i < text.size(); ++i) {
        if (text[i] == '\\') ++i;
        else if (text[i] == '"') return i + 1;
    }
    return text.size();
}

bool closes(char open, char next) { return (open == '{' && next == '}') || (open == '[' && next == ']'); }

}  // namespace

std::string indented(std::string_view compact) {
    std::string out;
    out.reserve(compact.size() + compact.size() / 2);
    std::size_t depth = 0;
    std::size_t at = 0;
    while (at < compact.size()) {
        const char c = compact[at];
        if (c == '"') {
            const std::size_t end = string_end(compact, at);
            out.append(compact.substr(at, end - at));
            at = end;
            continue;
        }
        if ((c == '{' || c == '[') && at + 1 < compact.size() && closes(c, compact[at + 1])) {
            out.append(compact.substr(at, 2));
            at += 2;
            continue;
        }
        if (c == '{' || c == '[') {
            out.push_back(c);
            new_line(out, ++depth);
        } else if (c == '}' || c == ']') {
            new_line(out, depth > 0 ? --depth : 0);
            out.push_back(c);
        } else if (c == ',') {
            out.push_back(c);
            new_line(out, depth);
        } else if (c == ':') {
            out.append(": ");
        } else {
            out.push_back(c);
        }
        ++at;
    }
    return out;
}

}  // namespace wire
