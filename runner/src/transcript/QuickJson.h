#pragma once
// A quick reader of the shapes JSON records usually come in. It hands a handler the events Boost.JSON's
// parser hands its own (the same calls, in the same order, with the same values) and gives up, returning
// false, at whatever it does not read itself: deep nesting, long numbers, surrogate pairs, "-0" and every
// text that is not JSON. The caller then reads the text with the general parser, so what a text gives
// never depends on which of the two read it. Its gain is in strings: plain text is copied eight bytes at
// a step where the general parser takes a byte at a time once a string holds an escape.
#include <boost/json/error.hpp>
#include <boost/json/value.hpp>
#include <boost/json/value_stack.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace transcript::quick_json {

// Deeper nesting is left to the general parser, whose limit is higher for every record read this way.
inline constexpr int kDepth = 16;

// The string whose opening quote is at `at`, unescaped into `buffer`, which holds at least as many bytes
// as the text; `at` moves past the closing quote.
bool read_string(std::string_view text, std::size_t& at, char* buffer, std::string_view& decoded);

// A number as the general parser reads it: a signed integer, or a double for one with a fraction or an
// exponent.
struct Number {
    std::string_view text;
    bool integer = true;
    std::int64_t whole = 0;
    double real = 0;
};
// The number at `at`, of at most 18 characters and with an exponent of at most two digits.
bool read_number(std::string_view text, std::size_t& at, Number& number);

std::size_t skip_space(std::string_view text, std::size_t at);

template <class Handler>
class Reader {
public:
    // `buffer` is reused from text to text; unescaped strings never outgrow the text they come from.
    Reader(std::string_view text, Handler& handler, std::vector<char>& buffer) : m_text(text), m_handler(handler), m_buffer(buffer) {
        if (m_buffer.size() < text.size()) m_buffer.resize(text.size());
    }

    // Whether the whole text was one document, read to its end.
    bool read() {
        if (!m_handler.on_document_begin(m_ec)) return false;
        m_at = skip_space(m_text, 0);
        if (!value(0)) return false;
        m_at = skip_space(m_text, m_at);
        return m_at == m_text.size() && m_handler.on_document_end(m_ec);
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
            return string() && m_handler.on_string(m_decoded, m_decoded.size(), m_ec);
        case 't':
            return word("true") && m_handler.on_bool(true, m_ec);
        case 'f':
            return word("false") && m_handler.on_bool(false, m_ec);
        case 'n':
            return word("null") && m_handler.on_null(m_ec);
        default:
            return number();
        }
    }

    bool object(int depth) {
        ++m_at;
        if (depth > kDepth || !m_handler.on_object_begin(m_ec)) return false;
        std::size_t members = 0;
        m_at = skip_space(m_text, m_at);
        if (!take('}')) {
            do {
                m_at = skip_space(m_text, m_at);
                if (m_at == m_text.size() || m_text[m_at] != '"' || !string() ||
                    !m_handler.on_key(m_decoded, m_decoded.size(), m_ec))
                    return false;
                m_at = skip_space(m_text, m_at);
                if (!take(':')) return false;
                m_at = skip_space(m_text, m_at);
                if (!value(depth)) return false;
                ++members;
                m_at = skip_space(m_text, m_at);
            } while (take(','));
            if (!take('}')) return false;
        }
        return m_handler.on_object_end(members, m_ec);
    }

    bool array(int depth) {
        ++m_at;
        if (depth > kDepth || !m_handler.on_array_begin(m_ec)) return false;
        std::size_t elements = 0;
        m_at = skip_space(m_text, m_at);
        if (!take(']')) {
            do {
                m_at = skip_space(m_text, m_at);
                if (!value(depth)) return false;
                ++elements;
                m_at = skip_space(m_text, m_at);
            } while (take(','));
            if (!take(']')) return false;
        }
        return m_handler.on_array_end(elements, m_ec);
    }

    bool string() { return read_string(m_text, m_at, m_buffer.data(), m_decoded); }

    bool number() {
        Number number;
        if (!read_number(m_text, m_at, number)) return false;
        if (number.integer) return m_handler.on_int64(number.whole, number.text, m_ec);
        return m_handler.on_double(number.real, number.text, m_ec);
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

    std::string_view m_text;
    Handler& m_handler;
    std::vector<char>& m_buffer;
    std::size_t m_at = 0;
    std::string_view m_decoded;
    boost::json::error_code m_ec;
};

// The text's tree as the general parser builds it, built on `stack` in the memory it was last reset to;
// none when the quick reader gives up. `buffer` is reused from text to text.
std::optional<boost::json::value> read_tree(std::string_view text, boost::json::value_stack& stack, std::vector<char>& buffer);

}  // namespace transcript::quick_json
