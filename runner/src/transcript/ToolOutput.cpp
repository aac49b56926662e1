#include "transcript/ToolOutput.h"

#include <boost/json/array.hpp>
#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/object.hpp>
#include <boost/json/string.hpp>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <vector>

namespace transcript {

namespace json = boost::json;

namespace {

// The record's parts an event keeps, picked out as the text is read: the output is nearly all of the
// record, and a tree of it would be built only to be copied out and dropped. Depth 1 is the members of
// the record, depth 2 those of its "metadata" object.
class OutputFields {
public:
    // A tree holds no more than these.
    static constexpr std::size_t max_object_size = json::object::max_size();
    static constexpr std::size_t max_array_size = json::array::max_size();
    static constexpr std::size_t max_key_size = json::string::max_size();
    static constexpr std::size_t max_string_size = json::string::max_size();

    bool on_document_begin(json::error_code&) { return true; }
    bool on_document_end(json::error_code&) { return true; }
    bool on_object_begin(json::error_code&) { return open(true); }
    bool on_object_end(std::size_t, json::error_code&) { return close(); }
    bool on_array_begin(json::error_code&) { return open(false); }
    bool on_array_end(std::size_t, json::error_code&) { return close(); }
    bool on_key_part(json::string_view part, std::size_t, json::error_code&) {
        m_key.append(part);
        return true;
    }
    bool on_key(json::string_view part, std::size_t, json::error_code&) {
        m_key.append(part);
        name_member();
        m_key.clear();
        return true;
    }
    bool on_string_part(json::string_view part, std::size_t, json::error_code&) {
        if (m_next == Member::output) m_output.append(part);
        return true;
    }
    bool on_string(json::string_view part, std::size_t, json::error_code&) {
        if (m_next == Member::output) {
            m_output.append(part);
            m_has_output = true;
        }
        return value_done();
    }
    bool on_number_part(json::string_view, json::error_code&) { return true; }
    bool on_int64(std::int64_t number, json::string_view, json::error_code&) {
        if (m_next == Member::exit_code) m_failed = number != 0;
        return value_done();
    }
    bool on_uint64(std::uint64_t, json::string_view, json::error_code&) { return value_done(); }
    bool on_double(double, json::string_view, json::error_code&) { return value_done(); }
    bool on_bool(bool, json::error_code&) { return value_done(); }
    bool on_null(json::error_code&) { return value_done(); }
    bool on_comment_part(json::string_view, json::error_code&) { return true; }
    bool on_comment(json::string_view, json::error_code&) { return true; }

    std::optional<std::pair<std::string, bool>> take() {
        if (!m_has_output) return std::nullopt;
        return std::pair(std::move(m_output), !m_failed);
    }

private:
    enum class Member { other, output, metadata, exit_code };

    // A repeated key starts its member afresh: the last one counts.
    void name_member() {
        m_next = Member::other;
        if (m_depth == 1 && m_key == "output") {
            m_next = Member::output;
            m_output.clear();
            m_has_output = false;
        } else if (m_depth == 1 && m_key == "metadata") {
            m_next = Member::metadata;
            m_failed = false;
        } else if (m_depth == 2 && m_in_metadata && m_key == "exit_code") {
            m_next = Member::exit_code;
            m_failed = false;
        }
    }
    bool open(bool object) {
        if (m_next == Member::metadata && object) m_in_metadata = true;
        ++m_depth;
        return value_done();
    }
    bool close() {
        if (--m_depth == 1) m_in_metadata = false;
        return value_done();
    }
    // The member's value has begun or ended; what follows needs a key of its own.
    bool value_done() {
        m_next = Member::other;
        return true;
    }

    std::size_t m_depth = 0;
    bool m_in_metadata = false;
    Member m_next = Member::other;
    std::string m_key;
    std::string m_output;
    bool m_has_output = false;
    bool m_failed = false;
};

// Deeper nesting goes to the general parser, whose own limit is twice this.
constexpr int kQuickDepth = 16;
// Numbers longer than this go to the general parser; any integer this long fits in 64 bits.
constexpr std::size_t kQuickNumber = 18;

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

// Reads the shapes tool output records come in and hands their parts to the fields as the general parser
// would. It gives up (false) at whatever it does not read itself: long numbers, surrogate pairs, "-0",
// deep nesting and every text that is not JSON. What it reads to the end, the general parser reads alike.
class QuickReader {
public:
    // Unescaped text is never longer than its source, so one buffer the text's size holds every string.
    QuickReader(std::string_view text, OutputFields& fields) : m_text(text), m_fields(fields), m_buffer(text.size()) {}

    bool read() {
        if (!m_fields.on_document_begin(m_ec)) return false;
        skip_space();
        if (!value(0)) return false;
        skip_space();
        return m_at == m_text.size() && m_fields.on_document_end(m_ec);
    }

private:
    bool value(int depth) {
        if (m_at == m_text.size()) return false;
        switch (m_text[m_at]) {
        case '{':
            return object(depth + 1);
        case '[':
            return array(depth + 1);
        case '"':
            return string() && m_fields.on_string(m_decoded, m_decoded.size(), m_ec);
        case 't':
            return word("true") && m_fields.on_bool(true, m_ec);
        case 'f':
            return word("false") && m_fields.on_bool(false, m_ec);
        case 'n':
            return word("null") && m_fields.on_null(m_ec);
        default:
            return number();
        }
    }

    bool object(int depth) {
        ++m_at;
        if (depth > kQuickDepth || !m_fields.on_object_begin(m_ec)) return false;
        std::size_t members = 0;
        skip_space();
        if (!take('}')) {
            do {
                skip_space();
                if (m_at == m_text.size() || m_text[m_at] != '"' || !string() ||
                    !m_fields.on_key(m_decoded, m_decoded.size(), m_ec))
                    return false;
                skip_space();
                if (!take(':')) return false;
                skip_space();
                if (!value(depth)) return false;
                ++members;
                skip_space();
            } while (take(','));
            if (!take('}')) return false;
        }
        return m_fields.on_object_end(members, m_ec);
    }

    bool array(int depth) {
        ++m_at;
        if (depth > kQuickDepth || !m_fields.on_array_begin(m_ec)) return false;
        std::size_t elements = 0;
        skip_space();
        if (!take(']')) {
            do {
                skip_space();
                if (!value(depth)) return false;
                ++elements;
                skip_space();
            } while (take(','));
            if (!take(']')) return false;
        }
        return m_fields.on_array_end(elements, m_ec);
    }

    // The string at the quote, unescaped into m_decoded. Plain text is copied eight bytes at a step.
    bool string() {
        const char* in = m_text.data() + m_at + 1;
        const char* const end = m_text.data() + m_text.size();
        char* const start = m_buffer.data();
        char* out = start;
        for (;;) {
            // All 8 bytes are copied; only those before the run's end count. The buffer, as long as the
            // text, has room for them.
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
                m_at = static_cast<std::size_t>(in + 1 - m_text.data());
                m_decoded = std::string_view(start, static_cast<std::size_t>(out - start));
                return true;
            }
            const std::size_t length = *in == '\\' ? escape(in, end, out) : character(in, end, out);
            if (length == 0) return false;
            in += length;
        }
    }

    // The escape at `in` written to `out`; the source characters it took, 0 when it is not one this reads.
    static std::size_t escape(const char* in, const char* end, char*& out) {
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

    // The four hex digits of a \u escape outside the surrogates, written to `out` as UTF-8.
    static bool code_unit(const char* in, const char* end, char*& out) {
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
    static std::size_t character(const char* in, const char* end, char*& out) {
        const std::size_t length = utf8_length(std::string_view(in, static_cast<std::size_t>(end - in)));
        std::memcpy(out, in, length);
        out += length;
        return length;
    }

    // A number of at most kQuickNumber characters and an exponent of at most two digits, "-0" aside.
    bool number() {
        const std::size_t start = m_at;
        const bool negative = take('-');
        if (take('0')) {
            if (negative) return false;
        } else if (digits() == 0) {
            return false;
        }
        bool whole = true;
        if (take('.')) {
            if (digits() == 0) return false;
            whole = false;
        }
        if (take('e') || take('E')) {
            if (!take('+')) take('-');
            if (const std::size_t exponent = digits(); exponent == 0 || exponent > 2) return false;
            whole = false;
        }
        if (m_at - start > kQuickNumber) return false;
        const std::string_view text = m_text.substr(start, m_at - start);
        if (!whole) {
            double number = 0;
            std::from_chars(text.data(), text.data() + text.size(), number);
            return m_fields.on_double(number, text, m_ec);
        }
        std::int64_t number = 0;
        std::from_chars(text.data(), text.data() + text.size(), number);
        return m_fields.on_int64(number, text, m_ec);
    }

    bool word(std::string_view expected) {
        if (!m_text.substr(m_at).starts_with(expected)) return false;
        m_at += expected.size();
        return true;
    }

    bool take(char c) {
        if (m_at == m_text.size() || m_text[m_at] != c) return false;
        ++m_at;
        return true;
    }

    // How many digits it skipped.
    std::size_t digits() {
        const std::size_t start = m_at;
        while (m_at < m_text.size() && is_digit(m_text[m_at])) ++m_at;
        return m_at - start;
    }

    void skip_space() {
        while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\n' || m_text[m_at] == '\r' || m_text[m_at] == '\t'))
            ++m_at;
    }

    std::string_view m_text;
    OutputFields& m_fields;
    std::size_t m_at = 0;
    std::vector<char> m_buffer;
    std::string_view m_decoded;
    json::error_code m_ec;
};

}  // namespace

std::optional<std::pair<std::string, bool>> tool_output(std::string_view record) {
    OutputFields fields;
    if (QuickReader(record, fields).read()) return fields.take();
    return tool_output_parsed(record);
}

std::optional<std::pair<std::string, bool>> tool_output_parsed(std::string_view record) {
    json::basic_parser<OutputFields> reader{json::parse_options()};
    json::error_code ec;
    const std::size_t read = reader.write_some(false, record.data(), record.size(), ec);
    if (ec || read < record.size()) return std::nullopt;
    return reader.handler().take();
}

}  // namespace transcript
