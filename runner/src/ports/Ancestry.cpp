#include "ports/Ancestry.h"

#include "base/Text.h"
#include "base/AsciiWords.h"
#include "child/Child.h"

#include <algorithm>
#include <chrono>
#include <functional>

namespace asio = boost::asio;

namespace ports {

namespace {

constexpr std::chrono::seconds ps_limit{5};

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

Parents parse_parents(std::string_view listing) {
    Parents map;
    const auto decoded = text::valid_utf8(listing);
    for (const auto line : text::lines(decoded)) {
        const auto fields = text::ascii_words(line);
        unsigned pid = 0;
        unsigned parent = 0;
        if (fields.size() < 2 || !text::parse_u32(fields[0], pid) || !text::parse_u32(fields[1], parent)) continue;
        map[pid] = parent;
    }
    return map;
}

asio::awaitable<Parents> parents() {
    child::Spec spec;
    spec.argv = {"ps", "-A", "-o", "pid=,ppid="};
    spec.errors = false;
    const auto finished = co_await child::run(std::move(spec), ps_limit);
    if (!finished) co_return Parents{};
    co_return parse_parents(finished->out);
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
