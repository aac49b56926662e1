#pragma once

// A text that never changes once made, held once however many records carry it. A task's brief and
// its comments are the largest texts the app keeps, and each was kept twice: in the feed's record
// of the task and in the app's, made from it (the brief a third time, as the task's spec). A copy
// of a Text takes the same characters, so the app's record shares them with the feed's. It reads
// as a const std::string does (and converts to one, or to a std::string_view), and the coder takes
// it for a string. It is a value all the same: assigning to one Text makes it hold other
// characters, and no other Text that held the same ones sees a change.

#include <compare>
#include <concepts>
#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

namespace Wire {

class Text;

// Any string a Text is compared with or joined to, other than a Text.
template <class S>
concept StringLike = !std::same_as<S, Text> && std::convertible_to<const S&, std::string_view>;

class Text {
public:
    Text() noexcept = default;
    // Implicit, as a std::string is made from any of these.
    Text(std::string_view text);
    Text(const std::string& text) : Text(std::string_view(text)) {}
    Text(const char* text) : Text(std::string_view(text)) {}
    Text(const Text& other) noexcept;
    Text(Text&& other) noexcept : m_block(other.m_block) { other.m_block = nullptr; }
    Text& operator=(const Text& other) noexcept;
    Text& operator=(Text&& other) noexcept;
    ~Text();

    std::string_view view() const noexcept;
    operator std::string_view() const noexcept { return view(); }
    operator std::string() const { return std::string(view()); }

    bool empty() const noexcept { return m_block == nullptr; }
    std::size_t size() const noexcept { return view().size(); }
    const char* data() const noexcept { return view().data(); }
    // The characters end with a NUL, as a std::string's do.
    const char* c_str() const noexcept { return data(); }
    const char* begin() const noexcept { return data(); }
    const char* end() const noexcept { return data() + size(); }
    char operator[](std::size_t index) const noexcept { return data()[index]; }
    bool starts_with(std::string_view prefix) const noexcept { return view().starts_with(prefix); }
    bool ends_with(std::string_view suffix) const noexcept { return view().ends_with(suffix); }
    std::size_t find(std::string_view part, std::size_t from = 0) const noexcept { return view().find(part, from); }
    std::string substr(std::size_t from, std::size_t count = std::string::npos) const
    {
        return std::string(view().substr(from, count));
    }

    // Whether both hold the very same characters, not only equal ones.
    bool sharesWith(const Text& other) const noexcept { return m_block != nullptr && m_block == other.m_block; }

    // Exact overloads for each kind of string, so that no comparison has two ways to convert.
    friend bool operator==(const Text& a, const Text& b) noexcept { return a.m_block == b.m_block || a.view() == b.view(); }
    friend bool operator==(const Text& a, std::string_view b) noexcept { return a.view() == b; }
    friend bool operator==(const Text& a, const std::string& b) noexcept { return a.view() == b; }
    friend bool operator==(const Text& a, const char* b) noexcept { return a.view() == b; }
    friend std::strong_ordering operator<=>(const Text& a, const Text& b) noexcept { return a.view() <=> b.view(); }
    friend std::strong_ordering operator<=>(const Text& a, std::string_view b) noexcept { return a.view() <=> b; }
    friend std::strong_ordering operator<=>(const Text& a, const std::string& b) noexcept { return a.view() <=> b; }
    friend std::strong_ordering operator<=>(const Text& a, const char* b) noexcept { return a.view() <=> b; }

    friend std::string operator+(const Text& a, const Text& b) { return std::string(a.view()) += b.view(); }
    template <StringLike S>
    friend std::string operator+(const Text& a, const S& b)
    {
        return std::string(a.view()) += std::string_view(b);
    }
    template <StringLike S>
    friend std::string operator+(const S& a, const Text& b)
    {
        return std::string(std::string_view(a)) += b.view();
    }

    friend std::size_t hash_value(const Text& text) noexcept { return std::hash<std::string_view>{}(text.view()); }
    friend std::ostream& operator<<(std::ostream& out, const Text& text);

private:
    struct Block;

    // Nothing for the empty text, which needs no characters.
    Block* m_block = nullptr;
};

} // namespace Wire

template <>
struct std::hash<Wire::Text> {
    std::size_t operator()(const Wire::Text& text) const noexcept { return hash_value(text); }
};
