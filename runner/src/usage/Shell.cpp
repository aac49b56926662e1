#include "usage/Shell.h"

#include "agents/Agent.h"
#include "child/Child.h"

namespace usage {

boost::asio::awaitable<std::optional<std::string>> shell_output(std::string command,
                                                                std::optional<std::filesystem::path> cwd,
                                                                std::chrono::steady_clock::duration limit) {
    child::Spec spec;
    spec.argv = {agents::login_shell(), "-l", "-i", "-c", std::move(command)};
    spec.cwd = std::move(cwd);
    spec.errors = false;
    auto ran = co_await child::probe(std::move(spec), limit);
    if (!ran.finished) co_return std::nullopt;
    co_return std::move(ran.finished->out);
}

}  // namespace usage
