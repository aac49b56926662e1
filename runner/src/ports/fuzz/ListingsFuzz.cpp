// Any bytes read as each listing the ports watcher takes in: the kernel's TCP tables, descriptor links,
// process stat lines and the Tailscale tool's JSON. Nothing may crash, and what is read keeps its promises:
// ports fit the report's rules and the deduplicated listeners are unique and ordered.
#include "ports/Ancestry.h"
#include "ports/Listeners.h"
#include "ports/Tailscale.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto sockets = ports::parse_tcp_table(input);
    std::vector<ports::Holder> holders{{1, "a", {}}, {2, "b", {}}};
    for (const auto& socket : sockets) holders[socket.inode % 2].inodes.push_back(socket.inode);
    if (const auto inode = ports::socket_inode(input)) holders[0].inodes.push_back(*inode);
    const auto listeners = ports::held_by(sockets, holders);
    if (listeners.size() < sockets.size()) std::abort();
    for (const auto& listener : listeners)
        if (listener.bind.empty()) std::abort();
    const auto kept = ports::dedupe(listeners, 1);
    for (std::size_t i = 1; i < kept.size(); ++i)
        if (std::pair{kept[i - 1].port, kept[i - 1].pid} >= std::pair{kept[i].port, kept[i].pid}) std::abort();
    ports::Parents parents;
    if (const auto stat = ports::parse_stat(input)) parents[2] = stat->parent;
    const std::map<std::uint32_t, std::string> cwds{{1, std::string(input)}};
    const auto state = ports::parse_status(input);
    const auto served = ports::parse_serve(input);
    auto tailscale = state.value_or(ports::Tailscale{});
    tailscale.served = served;
    const auto report = ports::build(kept, parents, cwds, {{1, {}}}, tailscale);
    if (report.ports.size() > ports::report_limit) std::abort();
    for (const auto& port : report.ports)
        if (port.port < 1024 || (port.shared && !port.url)) std::abort();
    for (const auto& [pid, parent] : parents) ports::descends_in(pid, {0}, parents);
    return 0;
}
