#include "sessions/Keys.h"

#include <fmt/format.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace sessions::native {

namespace {

// Characters that would not show as themselves in a message: controls, format and private-use
// characters, surrogates, unassigned code points, separators other than the space, and combining marks.
bool hidden(UChar32 c) {
    if (c == ' ') return false;
    switch (u_charType(c)) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_PRIVATE_USE_CHAR:
    case U_SURROGATE:
    case U_UNASSIGNED:
    case U_SPACE_SEPARATOR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    case U_NON_SPACING_MARK:
    case U_ENCLOSING_MARK:
    case U_COMBINING_SPACING_MARK:
        return true;
    default:
        return false;
    }
}

void append_escaped(std::string& out, UChar32 c) {
    switch (c) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\t': out += "\\t"; return;
    case '\r': out += "\\r"; return;
    case '\n': out += "\\n"; return;
    case 0: out += "\\0"; return;
    default: break;
    }
    if (hidden(c)) {
        out += fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(c));
        return;
    }
    char bytes[U8_MAX_LENGTH];
    std::int32_t length = 0;
    U8_APPEND_UNSAFE(bytes, length, c);
    out.append(bytes, static_cast<std::size_t>(length));
}

bool menu_number(std::string_view key) {
    return !key.empty() && key.size() <= 2 && key.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

std::string quoted(std::string_view text) {
    std::string out = "\"";
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    for (std::int32_t at = 0; at < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, at, length, c);
        append_escaped(out, c < 0 ? 0xfffd : c);
    }
    out += '"';
    return out;
}

errors::Result<std::string> check_key(const events::EventStream* stream, std::string_view prompt_id,
                                      std::string_view key) {
    const std::optional<std::string>* showing = stream ? &stream->open_prompt_id() : nullptr;
    if (showing == nullptr || !*showing || **showing != prompt_id) {
        std::string message = "refused key for prompt ";
        message += prompt_id;
        message += ": ";
        message += showing && *showing ? **showing : std::string("no prompt");
        message += " is showing";
        return errors::Error(std::move(message));
    }
    if (key == "Esc" || key == "Escape") return std::string("\x1b");
    if (menu_number(key)) return std::string(key);
    std::string message = "refused key ";
    message += quoted(key);
    message += ": not a menu option";
    return errors::Error(std::move(message));
}

}  // namespace sessions::native
