#pragma once
// The end of a command's combined output, which is all a person needs to see why a check failed: the
// newest lines, each cut short, within a byte budget that keeps the answer to the factory small.
#include <boost/asio/awaitable.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace proof {

inline constexpr std::size_t kTailLines = 200;
inline constexpr std::size_t kTailLineChars = 500;
// Counting one byte for each line break.
inline constexpr std::size_t kTailBytes = 61'440;
inline constexpr std::size_t kTailReadBuffer = 8'192;

// The newest lines of an output, fed one line at a time.
class Tail {
public:
    // One line as read: its trailing "\r" and "\n" go, invalid UTF-8 becomes U+FFFD.
    void add(std::string_view line);
    // One line whose end is already as it is to be kept.
    void keep(std::string_view line);
    // The kept lines joined by "\n", the oldest dropped until they fit the byte budget.
    std::string text() const;

private:
    std::deque<std::string> m_lines;
};

// Collects the bytes of one line and hands whole lines to a tail. Keeps no more of a line than its first
// characters can need, so an output without line breaks costs no memory.
class LineSplitter {
public:
    explicit LineSplitter(Tail& tail) : m_tail(tail) {}
    void feed(std::string_view bytes);
    // The last line when the output did not end with a line break.
    void finish();

private:
    void end_line();

    Tail& m_tail;
    std::string m_line;
    bool m_started = false;
    // Something other than "\r" came after the part of the line that was kept.
    bool m_cut_content = false;
};

// Reads the output to its end (or to a read error) and gives its tail.
boost::asio::awaitable<std::string> tail_of(boost::asio::posix::stream_descriptor& output);

}  // namespace proof
