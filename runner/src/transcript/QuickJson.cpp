#include "transcript/QuickJson.h"

#include <boost/json/parse.hpp>

#include <bit>
#include <charconv>
#include <cstring>

namespace transcript::quick_json {

namespace json = boost::json;

namespace {

// Any integer this long fits in 64 bits.
constexpr std::size_t kNumber = 18;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The code point below 0x10000 written as UTF-8 at `out`; the end of what it wrote.
char* append_utf8(char* out, unsigned code) {
    if (code < 0x80) {
        *out++ = static_cast<char>(code);
    } else if (code < 0x800) {
        *out++ = static_cast<char>(0xC0 | (code >> 6));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else {
        *out++ = static_cast<char>(0xE0 | (code >> 12));
        *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

// The length of the well-formed UTF-8 character that starts the text; 0 when it does not start with one
// or starts with ASCII.
std::size_t utf8_length(std::string_view text) {
    const auto byte = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    const auto tail = [&](std::size_t i) { return (byte(i) & 0xC0) == 0x80; };
    const unsigned lead = byte(0);
    if (lead >= 0xC2 && lead <= 0xDF) return tail(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        const unsigned low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned high = lead == 0xED ? 0x9F : 0xBF;
        return byte(1) >= low && byte(1) <= high && tail(2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned high = lead == 0xF4 ? 0x8F : 0xBF;
        return byte(1) >= low && byte(1) <= high && tail(2) && tail(3) ? 4 : 0;
    }
    return 0;
}

// 8 bytes with the first in the lowest place, as the run's end is looked for from the lowest place up.
std::uint64_t load_in_order(const char* in) {
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, in, 8);
    if constexpr (std::endian::native == std::endian::big) bytes = __builtin_bswap64(bytes);
    return bytes;
}

// The bytes among 8 that end a run of plain string text (a quote, a backslash, a control character or a
// byte outside ASCII), each marked by its top bit. Marks above the first may be wrong; the first is right.
std::uint64_t run_ends(std::uint64_t bytes) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHigh = 0x8080808080808080;
    const auto zero_bytes = [](std::uint64_t v) { return (v - kOnes) & ~v & kHigh; };
    const std::uint64_t below_space = (bytes - kOnes * 0x20) & ~bytes & kHigh;
    return (bytes & kHigh) | below_space | zero_bytes(bytes ^ (kOnes * '"')) | zero_bytes(bytes ^ (kOnes * '\\'));
}

bool plain(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte < 0x80 && c != '"' && c != '\\';
}

// The four hex digits of a \u escape outside the surrogates, written to `out` as UTF-8.
bool code_unit(const char* in, const char* end, char*& out) {
    if (end - in < 4) return false;
    unsigned code = 0;
    for (int i = 0; i < 4; ++i) {
        const int digit = hex_value(in[i]);
        if (digit < 0) return false;
        code = code * 16 + static_cast<unsigned>(digit);
    }
    if (code >= 0xD800 && code <= 0xDFFF) return false;
    out = append_utf8(out, code);
    return true;
}

// The well-formed character outside ASCII at `in` copied to `out`; its length, 0 when there is none.
std::size_t character(const char* in, const char* end, char*& out) {
    const std::size_t length = utf8_length(std::string_view(in, static_cast<std::size_t>(end - in)));
    std::memcpy(out, in, length);
    out += length;
    return length;
}

// The escape at `in` written to `out`; the source characters it took, 0 when it is not one this reads.
std::size_t escape(const char* in, const char* end, char*& out) {
    if (end - in < 2) return 0;
    switch (in[1]) {
    case '"': case '\\': case '/':
        *out++ = in[1];
        return 2;
    case 'b':
        *out++ = '\b';
        return 2;
    case 'f':
        *out++ = '\f';
        return 2;
    case 'n':
        *out++ = '\n';
        return 2;
    case 'r':
        *out++ = '\r';
        return 2;
    case 't':
        *out++ = '\t';
        return 2;
    case 'u':
        return code_unit(in + 2, end, out) ? 6 : 0;
    default:
        return 0;
    }
}

// How many digits there are from `at`, which moves past them.
std::size_t digits(std::string_view text, std::size_t& at) {
    const std::size_t start = at;
    while (at < text.size() && is_digit(text[at])) ++at;
    return at - start;
}

bool take(std::string_view text, std::size_t& at, char c) {
    if (at == text.size() || text[at] != c) return false;
    ++at;
    return true;
}

// The value the general parser gives a number with a fraction or an exponent: it reads the number's
// characters the same way wherever they stand.
double general_double(std::string_view text) {
    json::error_code ec;
    const json::value value = json::parse(text, ec);
    return value.is_double() ? value.get_double() : 0;
}

// Builds a record's tree from the quick reader's events, as the general parser builds it from its own.
class RecordTree {
public:
    explicit RecordTree(json::value_stack& stack) : m_stack(stack) {}

    bool on_document_begin(json::error_code&) { return true; }
    bool on_document_end(json::error_code&) { return true; }
    bool on_object_begin(json::error_code&) { return true; }
    bool on_object_end(std::size_t members, json::error_code&) {
        m_stack.push_object(members);
        return true;
    }
    bool on_array_begin(json::error_code&) { return true; }
    bool on_array_end(std::size_t elements, json::error_code&) {
        m_stack.push_array(elements);
        return true;
    }
    bool on_key(json::string_view key, std::size_t, json::error_code&) {
        m_stack.push_key(key);
        return true;
    }
    bool on_string(json::string_view text, std::size_t, json::error_code&) {
        m_stack.push_string(text);
        return true;
    }
    bool on_int64(std::int64_t number, json::string_view, json::error_code&) {
        m_stack.push_int64(number);
        return true;
    }
    bool on_double(double number, json::string_view, json::error_code&) {
        m_stack.push_double(number);
        return true;
    }
    bool on_bool(bool value, json::error_code&) {
        m_stack.push_bool(value);
        return true;
    }
    bool on_null(json::error_code&) {
        m_stack.push_null();
        return true;
    }

private:
    json::value_stack& m_stack;
};

}  // namespace

bool read_string(std::string_view text, std::size_t& at, char* buffer, std::string_view& decoded) {
    const char* in = text.data() + at + 1;
    const char* const end = text.data() + text.size();
    char* out = buffer;
    for (;;) {
        // All 8 bytes are copied; only those before the run's end count. The buffer, as long as the text,
        // has room for them.
        while (end - in >= 8) {
            std::memcpy(out, in, 8);
            if (const std::uint64_t ends = run_ends(load_in_order(in))) {
                const auto plain_bytes = static_cast<std::size_t>(std::countr_zero(ends) / 8);
                in += plain_bytes;
                out += plain_bytes;
                break;
            }
            in += 8;
            out += 8;
        }
        while (in != end && plain(*in)) *out++ = *in++;
        if (in == end) return false;
        if (*in == '"') {
            at = static_cast<std::size_t>(in + 1 - text.data());
            decoded = std::string_view(buffer, static_cast<std::size_t>(out - buffer));
            return true;
        }
        const std::size_t length = *in == '\\' ? escape(in, end, out) : character(in, end, out);
        if (length == 0) return false;
        in += length;
    }
}

bool read_number(std::string_view text, std::size_t& at, Number& number) {
    const std::size_t start = at;
    const bool negative = take(text, at, '-');
    if (take(text, at, '0')) {
        if (negative) return false;
    } else if (digits(text, at) == 0) {
        return false;
    }
    if (take(text, at, '.')) {
        if (digits(text, at) == 0) return false;
        number.integer = false;
    }
    if (take(text, at, 'e') || take(text, at, 'E')) {
        if (!take(text, at, '+')) take(text, at, '-');
        if (const std::size_t exponent = digits(text, at); exponent == 0 || exponent > 2) return false;
        number.integer = false;
    }
    if (at - start > kNumber) return false;
    number.text = text.substr(start, at - start);
    if (number.integer)
        std::from_chars(number.text.data(), number.text.data() + number.text.size(), number.whole);
    else
        number.real = general_double(number.text);
    return true;
}

std::size_t skip_space(std::string_view text, std::size_t at) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\n' || text[at] == '\r' || text[at] == '\t')) ++at;
    return at;
}

std::optional<json::value> read_tree(std::string_view text, json::value_stack& stack, std::vector<char>& buffer) {
    RecordTree tree(stack);
    if (!Reader(text, tree, buffer).read()) return std::nullopt;
    return stack.release();
}

}  // namespace transcript::quick_json
