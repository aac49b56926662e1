#include "sessions/Screen.h"

#include "runtime/Blocking.h"
#include "base/Text.h"

#include <algorithm>

namespace sessions {

namespace {

// The next blank-separated word of `line`, taken off its front.
std::string_view next_word(std::string_view& line) {
    std::size_t start = 0;
    while (start < line.size() && text::is_space(line[start])) ++start;
    std::size_t end = start;
    while (end < line.size() && !text::is_space(line[end])) ++end;
    const std::string_view word = line.substr(start, end - start);
    line.remove_prefix(end);
    return word;
}

}  // namespace

tmux::Command screen_arguments(const std::string& name, std::uint16_t rows, bool history) {
    tmux::Command command("display-message");
    command.args({"-p", "-t", name, "#{pane_width} #{pane_height}"}).then("capture-pane").args({"-p", "-e"});
    if (history) command.args({"-S", "-" + std::to_string(rows)});
    command.args({"-t", name});
    return command;
}

Screen read_screen(std::string_view output, bool history) {
    const std::size_t newline = output.find('\n');
    std::string_view size_line = output.substr(0, newline);
    Screen screen;
    if (newline != std::string_view::npos) screen.text = std::string(output.substr(newline + 1));

    unsigned width = 0;
    unsigned height = 0;
    const bool width_read = text::parse_u32(next_word(size_line), width) && width <= 0xFFFF;
    screen.cols = width_read ? static_cast<std::uint16_t>(width) : 80;
    if (!text::parse_u32(next_word(size_line), height)) height = 0;

    if (history) {
        const auto lines = static_cast<std::uint32_t>(text::lines(screen.text).size());
        screen.history = lines > height ? lines - height : 0;
    }
    return screen;
}

std::pair<std::uint64_t, std::uint8_t> Sessions::thumb_state(const wire::Uuid& id) const {
    std::lock_guard lock(m_state->table_mutex);
    const auto found = m_state->table.find(id);
    if (found == m_state->table.end()) return {0, 2};
    const Session& session = found->second;
    const std::uint64_t count = session.output_count ? session.output_count->load() : 0;
    const bool busy =
        session.activity && (session.activity->state == "working" || session.activity->state == "waiting");
    return {count, busy ? 1 : 0};
}

boost::asio::awaitable<std::optional<Screen>> Sessions::screen(wire::Uuid id, std::uint16_t rows, bool history) const {
    std::string name;
    {
        std::lock_guard lock(m_state->table_mutex);
        const auto found = m_state->table.find(id);
        if (found == m_state->table.end()) co_return std::nullopt;
        name = found->second.name;
    }
    // tmux runs on the blocking pool so the runtime's threads never wait for it.
    auto job = [tmux = m_state->tmux, args = screen_arguments(name, rows, history)] { return tmux->run(args); };
    auto output = co_await runtime::blocking(std::move(job));
    if (!output) co_return std::nullopt;
    co_return read_screen(*output, history);
}

}  // namespace sessions
