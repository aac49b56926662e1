#pragma once
// hooks::Hooks: what an agent session needs to know of the runner's hook side: the runner program its
// hooks call back into and the socket they talk to.
#include <filesystem>

namespace hooks {

struct Hooks {
    std::filesystem::path runner;
    std::filesystem::path socket;
};

}  // namespace hooks
