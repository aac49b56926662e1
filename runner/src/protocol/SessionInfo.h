#pragma once
// A live session as the session table lists it: what the modules below the table (the cost readings among
// them) are given of a session.
#include <TarvoKit/Wire/Strict/Uuid.h>

#include <cstdint>
#include <optional>
#include <string>

namespace protocol {

struct SessionInfo {
    std::string agent;
    std::string cwd;
    std::optional<std::uint32_t> pid;
    wire::Uuid id;
    std::uint64_t started = 0;
};

}  // namespace protocol
