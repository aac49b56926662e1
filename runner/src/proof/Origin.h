#pragma once
// The control plane the runner fetches task files from: its base address, the runner's id and token.
#include <optional>
#include <string>

namespace proof {

struct Origin {
    std::string base;       // "https://factory.example", no trailing slash
    std::string runner_id;
    std::string token;      // never logged
};

// Sets the origin once, when the runner knows its control plane; later calls change nothing.
void configure(Origin origin);
// The origin, or none before it was configured; never waits.
std::optional<Origin> origin();

}  // namespace proof
