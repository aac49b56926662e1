#include "agents/Definitions.h"

#include "base/Text.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace agents {

std::string login_shell() {
    if (const char* shell = std::getenv("SHELL"); shell && !text::trim(shell).empty()) return shell;
    const char* user = std::getenv("USER");
    if (user == nullptr) user = std::getenv("LOGNAME");
    if (user != nullptr && *user != '\0') {
        std::ifstream passwd("/etc/passwd");
        std::string line;
        const std::string prefix = std::string(user) + ":";
        while (std::getline(passwd, line)) {
            if (line.rfind(prefix, 0) != 0) continue;
            const auto colon = line.rfind(':');
            const std::string shell = line.substr(colon + 1);
            if (!shell.empty()) return shell;
        }
    }
    for (const char* shell : {"/bin/zsh", "/bin/bash", "/bin/sh"}) {
        std::error_code ec;
        if (std::filesystem::exists(shell, ec)) return shell;
    }
    return "/bin/sh";
}

}  // namespace agents

namespace agent_config {

std::vector<Agent> load() {
    return {{"claude", "claude"}, {"codex", "codex"}, {"shell", agents::login_shell()}};
}

}  // namespace agent_config
