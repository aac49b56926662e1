#pragma once
// tmux::Control: one control-mode client ("tmux -C attach-session") per live session. The runner writes
// command lines to its standard input; its standard output carries the pane's output as it happens and
// one answer block per command. Every command goes on a line of its own, so that each line gets exactly
// one answer block even when tmux refuses it, and the queue of expected answers stays in step.
#include "base/Errors.h"
#include "tmux/Command.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tmux {

namespace reply {
struct Discard {};
struct Cursor {};
struct History {};
struct Replay {
    std::string nonce;
};
// Kept until the answer arrives: its future gets the answer's first line, empty when there is none. A
// client that ends first drops it unkept.
struct Answer {
    std::shared_ptr<std::promise<std::string>> line;
};
}  // namespace reply

// What the answer block of one command is for.
using Reply = std::variant<reply::Discard, reply::Cursor, reply::History, reply::Replay, reply::Answer>;

namespace control_event {
struct Output {
    std::string bytes;
};
struct Replay {
    std::string nonce;
    std::string bytes;
};
struct Exit {};
}  // namespace control_event

using ControlEvent = std::variant<control_event::Output, control_event::Replay, control_event::Exit>;
using Callback = std::function<void(ControlEvent)>;
// Asked on the reading thread before each read of the client's output: whether the output already
// delivered leaves room for more. While it does not, the client's output is not read (tmux then stops
// reading the pane, and the pane's program waits, instead of its output piling up), and `resume` is kept
// and called once, from any thread, when there is room again. (tmux's own pausing, `refresh-client -A
// %N:pause` or pause-after, drops what the pane writes while paused, so it cannot keep a stream whole.)
using Room = std::function<bool(std::function<void()> resume)>;

// The most one read of a client's output takes.
inline constexpr std::size_t kReadBytes = 65536;
// Reads go on into one piece of output while it is shorter than this; a piece is thus shorter than
// kGatherBytes + kReadBytes, which is how far a backlog that its room check holds can overshoot. Each piece
// costs a queue push, a wake-up of the connection and a frame, so pieces are large.
inline constexpr std::size_t kGatherBytes = 65536;

// While a pane streams slowly (its output came again within two of these, at less than kPacedBytes a
// pace), its client is read at most once a pace, on the pace's ticks that every client shares: what the
// panes write meanwhile waits in the pipes and comes in one wake-up of the reading thread for them all,
// rather than one for each write of each pane. Faster output is read as it comes, since tmux stops reading
// a pane whose client falls behind and would slow a flood; output after a quiet spell is read the moment
// it comes.
inline constexpr std::chrono::milliseconds kReadPace{16};
inline constexpr std::size_t kPacedBytes = 16384;

// How long a control client may take to attach, however loaded the machine.
inline constexpr std::chrono::seconds kAttachLimit{30};

// The replies waiting for their answer blocks, in the order their commands were written.
struct ReplyQueue {
    std::mutex mutex;
    std::vector<Reply> replies;  // front first
};

// The line protocol of a control client's output: one line in (without its line feed), events out.
class ControlReader {
public:
    ControlReader(std::shared_ptr<ReplyQueue> queue, Callback callback);

    // False once the client said "%exit"; the caller then stops reading. Pane output is gathered until
    // `flush` or the next other event, so that one read of the client gives one Output, not one per line.
    bool line(std::string_view line);
    // Hands over the pane output gathered so far as one Output event.
    void flush();
    std::size_t gathered() const { return m_output.size(); }
    // End of input: the client ended.
    void end();

private:
    void close_block();

    std::shared_ptr<ReplyQueue> m_queue;
    Callback m_callback;
    std::string m_output;
    std::optional<std::string> m_tag;
    bool m_own = false;
    std::vector<std::string> m_lines;
    std::vector<std::string> m_history;
    bool m_alternate = false;
    std::uint32_t m_column = 0;
    std::uint32_t m_row = 0;
    bool m_ended = false;
};

class Control {
public:
    ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // Queues a command and the replies its answer blocks are for; dropped once the client ended. Refused,
    // replies and all, when a word of it cannot be carried on a line.
    errors::Status send(const Command& command, std::vector<Reply> replies);
    // Types bytes into the target pane, in send-keys lines of at most 256 bytes.
    void input(const std::string& target, std::string_view bytes);
    void resize(const std::string& target, std::uint16_t cols, std::uint16_t rows);
    // The picture of the pane arrives later through the callback as a Replay with this nonce.
    void replay(const std::string& target, const std::string& nonce);

    struct Shared;

private:
    friend class Tmux;
    explicit Control(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}
    // Returns once the client is attached to the named session, or fails when it ends first or takes
    // longer than kAttachLimit.
    errors::Status await_attach(const std::string& name);
    std::shared_ptr<Shared> m_shared;
};

// The bytes of "%output" data: backslash and three octal digits stand for one byte.
std::string unescape(std::string_view data);
void append_unescaped(std::string& out, std::string_view data);
// How a replay begins: the main screen, plain colours, the cursor home, the screen and the scrollback
// cleared. A viewer may have shown something before the replay came (the shell's first prompt, say), and
// the picture is drawn from the top left of an empty terminal. Leaving the alternate screen restores the
// colours the viewer last saved with its cursor, so they are made plain after it: else the first line and
// every cell the clearing blanks would take them.
inline constexpr std::string_view kFreshStart = "\x1b[?1049l\x1b[0m\x1b[H\x1b[2J\x1b[3J";
// The byte stream that brings any terminal to the pane's picture, history cut to fit `limit`.
std::string render_replay(const std::vector<std::string>& history, const std::optional<std::vector<std::string>>& screen,
                          std::uint32_t column, std::uint32_t row, std::size_t limit);

}  // namespace tmux
