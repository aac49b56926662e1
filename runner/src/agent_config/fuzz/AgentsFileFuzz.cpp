// Arbitrary text as the user's agents.toml. Nothing may throw or crash. A refused file says why. A file that
// reads keeps the built-in agents first, in order and still integrated, adds only agents that are not, and
// gives every agent a valid id of its own; reading it again gives the same list.
#include "agent_config/AgentConfig.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <set>
#include <spdlog/spdlog.h>
#include <string>

namespace {

bool valid_id(const std::string& id) {
    if (id.empty() || id.size() > 32) return false;
    return std::all_of(id.begin(), id.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'; });
}

void check(const std::vector<agents::Agent>& list) {
    const auto builtins = agents::builtins();
    if (list.size() < builtins.size()) std::abort();
    std::set<std::string> seen;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& agent = list[i];
        if (!valid_id(agent.id) || !seen.insert(agent.id).second) std::abort();
        if (i < builtins.size()) {
            if (agent.id != builtins[i].id || agent.integrated != builtins[i].integrated) std::abort();
            continue;
        }
        if (agent.integrated || agent.command.empty() || agent.label.empty()) std::abort();
        if (agent.prompt.kind == agents::PromptMode::Kind::flag && !agent.prompt.flag.starts_with('-')) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    spdlog::set_level(spdlog::level::off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const auto parsed = agent_config::parse(text);
        if (!parsed) {
            if (parsed.error().chain().empty()) std::abort();
            return 0;
        }
        check(*parsed);
        const auto again = agent_config::parse(text);
        if (!again || *again != *parsed) std::abort();
    } catch (const std::exception&) {
        std::abort();
    }
    return 0;
}
