#include "ports/Ancestry.h"

#include "base/AsciiWords.h"
#include "ports/Proc.h"
#include "runtime/Blocking.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <limits>

namespace asio = boost::asio;

namespace ports {

namespace {

std::optional<std::uint32_t> stat_number(std::string_view word) {
    // The kernel writes a missing parent or group as 0 and never a sign.
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), number);
    if (word.empty() || error != std::errc() || end != word.data() + word.size() || number < 0 ||
        number > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    return static_cast<std::uint32_t>(number);
}

// Walks from `pid` up its parents until `found` holds, within the bound; false when it never does.
bool walk(std::uint32_t pid, const Parents& parents, const std::function<bool(std::uint32_t)>& found) {
    if (parents.empty()) return found(pid);
    auto current = pid;
    for (int looked = 0; looked < walk_bound; ++looked) {
        if (found(current)) return true;
        const auto parent = parents.find(current);
        if (parent == parents.end() || parent->second <= 1 || parent->second == current) return false;
        current = parent->second;
    }
    return false;
}

}  // namespace

std::optional<ProcessStat> parse_stat(std::string_view line) {
    const auto open = line.find('(');
    const auto close = line.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) return std::nullopt;
    // The fields after the name: state, parent, process group, terminal session.
    const auto fields = text::ascii_words(line.substr(close + 1));
    if (fields.size() < 4 || fields[0].size() != 1) return std::nullopt;
    const auto parent = stat_number(fields[1]);
    const auto group = stat_number(fields[2]);
    const auto session = stat_number(fields[3]);
    if (!parent || !group || !session) return std::nullopt;
    return ProcessStat{std::string(line.substr(open + 1, close - open - 1)), fields[0].front(), *parent, *group, *session};
}

asio::awaitable<Parents> parents() {
    const auto read = [] { return proc::parents(); };
    co_return co_await runtime::blocking(read);
}

bool descends_in(std::uint32_t pid, const Pids& set, const Parents& parents) {
    return walk(pid, parents, [&set](std::uint32_t at) { return set.count(at) > 0; });
}

std::optional<wire::Uuid> session_for(std::uint32_t pid, const Parents& parents, const SessionPids& sessions) {
    std::optional<wire::Uuid> session;
    const auto recorded = [&](std::uint32_t at) {
        const auto match = std::find_if(sessions.begin(), sessions.end(),
                                        [at](const auto& entry) { return entry.first && *entry.first == at; });
        if (match == sessions.end()) return false;
        session = match->second;
        return true;
    };
    walk(pid, parents, recorded);
    return session;
}

asio::awaitable<bool> descends_from(std::uint32_t pid, Pids set) {
    const auto map = co_await parents();
    co_return descends_in(pid, set, map);
}

asio::awaitable<Pids> descending_from(std::vector<std::uint32_t> pids, Pids roots) {
    const auto map = co_await parents();
    Pids kept;
    for (const auto pid : pids)
        if (descends_in(pid, roots, map)) kept.insert(pid);
    co_return kept;
}

}  // namespace ports
