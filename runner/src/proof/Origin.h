#pragma once
// The control plane the runner fetches task files from: its base address, the runner's id and token. The
// daemon knows it once it has its settings and hands it to the request handlers.
#include <string>

namespace proof {

struct Origin {
    std::string base;       // "https://factory.example", no trailing slash
    std::string runner_id;
    std::string token;      // never logged
};

}  // namespace proof
