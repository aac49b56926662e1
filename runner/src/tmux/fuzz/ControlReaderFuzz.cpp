// Any lines read as a control client's output, with the runner's commands awaiting their answers (the
// input's first byte picks which): nothing crashes, the pane output handed over is exactly the
// unescaped "%output" data outside answer blocks, every replay starts from a fresh terminal, and the
// end of input ends the reader once.
#include "tmux/Control.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace {

tmux::Reply reply_for(unsigned pick) {
    switch (pick % 5) {
    case 0: return tmux::reply::Discard{};
    case 1: return tmux::reply::Cursor{};
    case 2: return tmux::reply::History{};
    case 3: return tmux::reply::Replay{"nonce"};
    default: return tmux::reply::Answer{std::make_shared<std::promise<std::string>>()};
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    auto queue = std::make_shared<tmux::ReplyQueue>();
    for (unsigned i = 0; i < 8; ++i) queue->replies.push_back(reply_for(data[0] >> (i % 4) ^ i));
    std::string output;
    int exits = 0;
    tmux::ControlReader reader(queue, [&](tmux::ControlEvent event) {
        if (auto* piece = std::get_if<tmux::control_event::Output>(&event)) {
            if (piece->bytes.empty()) std::abort();
            output += piece->bytes;
        } else if (auto* replay = std::get_if<tmux::control_event::Replay>(&event)) {
            if (!replay->bytes.starts_with(tmux::kFreshStart)) std::abort();
        } else {
            ++exits;
        }
    });
    // What the reader must hand over: the data of each "%output" line outside an answer block.
    std::string expected;
    bool in_block = false;
    std::string tag;
    bool open = true;
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    while (open && !rest.empty()) {
        const std::size_t feed = rest.find('\n');
        const std::string_view line = rest.substr(0, feed);
        rest = feed == std::string_view::npos ? std::string_view() : rest.substr(feed + 1);
        if (in_block) {
            const bool closing = line.starts_with("%end ") || line.starts_with("%error ");
            if (closing && line.substr(line.find(' ') + 1).starts_with(tag)) in_block = false;
        } else if (line.starts_with("%begin ")) {
            const std::string_view after = line.substr(7);
            tag = std::string(after.substr(0, after.rfind(' ')));
            in_block = true;
        } else if (line.starts_with("%output ")) {
            const std::string_view after = line.substr(8);
            if (const std::size_t blank = after.find(' '); blank != std::string_view::npos)
                expected += tmux::unescape(after.substr(blank + 1));
        }
        open = reader.line(line);
        if (open == line.starts_with("%exit") && !in_block) std::abort();
        if (line.size() % 3 == 0) reader.flush();
    }
    reader.end();
    reader.end();
    if (exits != 1 || output != expected || reader.line("%output %1 late")) std::abort();
    if (tmux::unescape(std::string_view(reinterpret_cast<const char*>(data), size)).size() > size) std::abort();
    return 0;
}
