#include "tmux/Command.h"

#include <cstdio>

namespace tmux {

namespace {

// Characters that mean nothing to tmux's command parser wherever they stand in a word.
bool is_plain(char c) {
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    return alnum || c == '-' || c == '_' || c == '.' || c == '/' || c == ':' || c == '@' || c == ',' || c == '+';
}

// Bytes a single-quoted string cannot hold on one line: the quote itself and the control characters.
bool needs_escape(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return c == '\'' || byte < 0x20 || byte == 0x7f;
}

// A word of a command line: bare when plain, else single-quoted pieces (nothing inside them is special)
// joined to double-quoted octal escapes for the bytes single quotes cannot hold. The pieces form one word.
std::string quoted_for_line(std::string_view word) {
    bool plain = !word.empty();
    for (const char c : word) plain = plain && is_plain(c);
    if (plain) return std::string(word);
    std::string out;
    bool open = false;
    for (const char c : word) {
        if (!needs_escape(c)) {
            if (!open) out += '\'';
            open = true;
            out += c;
            continue;
        }
        if (open) out += '\'';
        open = false;
        char escape[8];
        std::snprintf(escape, sizeof escape, "\"\\%03o\"", static_cast<unsigned>(static_cast<unsigned char>(c)));
        out += escape;
    }
    if (open) out += '\'';
    return out.empty() ? "''" : out;
}

// An argument of "tmux ..." ends its command when its last character is ';', unless a backslash stands
// before that ';' (and is then dropped). Nothing else in an argument means anything to tmux.
std::string protected_for_argv(std::string_view word) {
    std::string out(word);
    if (!out.empty() && out.back() == ';') out.insert(out.size() - 1, 1, '\\');
    return out;
}

}  // namespace

Command::Command(std::string_view name) { m_words.push_back({std::string(name)}); }

Command& Command::arg(std::string_view word) {
    m_words.push_back({std::string(word)});
    return *this;
}

Command& Command::args(std::initializer_list<std::string_view> words) {
    for (const auto word : words) arg(word);
    return *this;
}

Command& Command::args(const std::vector<std::string>& words) {
    for (const auto& word : words) arg(word);
    return *this;
}

Command& Command::format_arg(std::string_view text) { return arg(format_literal(text)); }

Command& Command::then(std::string_view name) {
    m_words.push_back({";", true});
    return arg(name);
}

errors::Status Command::carriable() const {
    for (const auto& word : m_words)
        if (word.text.find('\0') != std::string::npos)
            return errors::Error("tmux " + m_words.front().text +
                                 ": an argument holds a NUL byte, which tmux cannot carry");
    return {};
}

errors::Result<std::vector<std::string>> Command::argv() const {
    if (auto status = carriable(); !status) return status.error();
    std::vector<std::string> out;
    out.reserve(m_words.size());
    for (const auto& word : m_words) out.push_back(word.separator ? word.text : protected_for_argv(word.text));
    return out;
}

errors::Result<std::string> Command::line() const {
    if (auto status = carriable(); !status) return status.error();
    std::string out;
    for (const auto& word : m_words) {
        if (!out.empty()) out += ' ';
        out += word.separator ? word.text : quoted_for_line(word.text);
    }
    return out;
}

std::string format_literal(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '#') out += '#';
        out += c;
    }
    return out;
}

}  // namespace tmux
