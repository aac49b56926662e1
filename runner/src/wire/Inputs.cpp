#include "wire/Inputs.h"

#include "wire/Session.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cctype>

namespace wire {

ReadError read_custom(const Node& node, Wire::SessionInput& out) {
    return read_union(node, out, "internally tagged enum SessionInput", true);
}

ReadError read_custom(const Node& node, Wire::McpTransport& out) {
    if (node.is(Node::Kind::Object)) {
        if (node.members.size() != 1)
            return "invalid value: " + describe(node) + ", expected map with a single key";
        if (!node.members.front().second.is(Node::Kind::Null))
            return "invalid type: " + describe(node.members.front().second) + ", expected unit";
        out = Wire::McpTransport::fromRaw(node.members.front().first);
        return std::nullopt;
    }
    if (!node.is(Node::Kind::String)) return invalid_type(node, "string or map");
    out = Wire::McpTransport::fromRaw(node.string);
    return std::nullopt;
}

std::string log_name(EndCause cause) {
    std::string name(word(cause));
    name.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(name.front())));
    return name;
}

std::uint64_t Activity::next_at() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    return next_at(millis < 0 ? 0 : static_cast<std::uint64_t>(millis));
}

std::uint64_t Activity::next_at(std::uint64_t now) {
    static std::atomic<std::uint64_t> last{0};
    std::uint64_t previous = last.load();
    std::uint64_t at = 0;
    do {
        at = std::max(now, previous + 1);
    } while (!last.compare_exchange_weak(previous, at));
    return at;
}

}  // namespace wire
