#include "health/Sampler.h"

#include "agents/Agent.h"
#include "agents/SessionVariables.h"
#include "base/Text.h"
#include "child/Child.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <cstdlib>
#include <spdlog/spdlog.h>
#include <fstream>
#include <sstream>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <thread>
#include <unistd.h>

namespace health {

namespace fs = std::filesystem;

namespace {


std::optional<std::string> read_file(const fs::path& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

fs::path home() {
    const char* value = std::getenv("HOME");
    if (value == nullptr || !text::is_valid_utf8(value)) return "/";
    return value;
}

std::uint32_t cores() {
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    if (online > 0) return static_cast<std::uint32_t>(std::min<long>(online, 0xFFFFFFFF));
    const unsigned parallel = std::thread::hardware_concurrency();
    return parallel > 0 ? parallel : 1;
}

std::vector<Disk> disks_holding(const fs::path& path) {
    std::vector<Disk> disks;
    const auto mounts = read_file("/proc/self/mounts");
    if (!mounts) return disks;
    for (const auto& mount : parse_mounts(*mounts)) {
        if (disk_for({Disk{mount, 1, 0}}, path).second == 0) continue;
        struct statvfs fs {};
        if (::statvfs(mount.c_str(), &fs) != 0) continue;
        disks.push_back({mount, std::uint64_t{fs.f_blocks} * fs.f_frsize, std::uint64_t{fs.f_bavail} * fs.f_frsize});
    }
    return disks;
}

// Used memory from /proc/meminfo (the system's own count when that can't be read) and the uptime.
void read_memory_and_uptime(Wire::Health& health) {
    struct sysinfo info {};
    const bool system = ::sysinfo(&info) == 0;
    const auto meminfo = read_file("/proc/meminfo");
    if (const auto memory = meminfo ? parse_meminfo(*meminfo) : std::nullopt) {
        health.memUsed = memory->used;
        health.memTotal = memory->total;
    } else if (system) {
        health.memTotal = std::uint64_t{info.totalram} * info.mem_unit;
        health.memUsed = health.memTotal - std::uint64_t{info.freeram} * info.mem_unit;
    }
    if (system && info.uptime > 0) health.uptime = static_cast<std::uint64_t>(info.uptime);
}

// Runs a command line through the login shell as a probe, under the probe limit.
boost::asio::awaitable<child::Ran> shell(std::string command) {
    child::Spec spec;
    spec.argv = {agents::login_shell(), "-l", "-i", "-c", command};
    spec.unset.assign(agents::kSessionVariables.begin(), agents::kSessionVariables.end());
    auto ran = co_await child::probe(std::move(spec), kProbeLimit);
    if (ran.late)
        spdlog::warn("`{}` did not answer within {}s; it was ended with what it started", command, kProbeLimit.count());
    co_return ran;
}

// What a finished command said: its output and errors, nothing when it failed without a word.
std::optional<std::string> said(const std::optional<child::Finished>& finished) {
    if (!finished) return std::nullopt;
    std::string all = text::valid_utf8(finished->out) + text::valid_utf8(finished->err);
    if (!finished->success() && text::trim(all).empty()) return std::nullopt;
    return all;
}

// Claude answers its status as JSON; codex answers in words, and its exit status says whether it is
// signed in, unless it answers JSON too.
std::optional<bool> signed_in(std::string_view agent, const std::optional<child::Finished>& status) {
    if (!said(status)) return std::nullopt;
    // The answer is on standard output: a login shell with no terminal adds its notices to the errors.
    if (const auto from_json = signed_in_from_json(text::valid_utf8(status->out))) return from_json;
    if (agent == "codex") return status->success();
    return std::nullopt;
}

}  // namespace

boost::asio::awaitable<Agents> agents() {
    struct Probe {
        std::string name;
        std::string status;
    };
    static const Probe probes[] = {{"claude", "claude auth status"}, {"codex", "codex login status"}};
    Agents found;
    for (const auto& probe : probes) {
        const auto ran = co_await shell(probe.name + " --version");
        if (ran.late) {
            found.emplace(probe.name, AgentState{std::nullopt, std::nullopt, true});
            continue;
        }
        const auto version_answer = said(ran.finished);
        const auto version = version_answer ? first_version(*version_answer) : std::nullopt;
        if (!version) continue;
        const auto status = co_await shell(probe.status);
        found.emplace(probe.name, AgentState{version, signed_in(probe.name, status.finished), false});
    }
    co_return found;
}

Agents agents_now() {
    boost::asio::io_context io;
    Agents found;
    boost::asio::co_spawn(io, [&]() -> boost::asio::awaitable<void> { found = co_await agents(); },
                          boost::asio::detached);
    io.run();
    return found;
}

std::vector<Wire::AgentInstall> installs(const Agents& agents) {
    std::vector<Wire::AgentInstall> out;
    for (const auto& [name, state] : agents)
        if (state.version) out.push_back({name, state.version, state.signed_in.value_or(false)});
    return out;
}

errors::Result<Sampler> Sampler::create() {
    const auto stat = read_file("/proc/stat");
    const auto cpu = stat ? parse_cpu(*stat) : std::nullopt;
    if (!cpu) return errors::Error("reading /proc/stat: no processor counters");
    if (!read_file("/proc/self/mounts")) return errors::Error("reading /proc/self/mounts: the disks can't be listed");
    return Sampler(*cpu);
}

double Sampler::cpu_since_last() {
    const auto stat = read_file("/proc/stat");
    const auto now = stat ? parse_cpu(*stat) : std::nullopt;
    if (!now) return 0;
    const double percent = cpu_percent(m_cpu, *now);
    m_cpu = *now;
    return percent;
}

boost::asio::awaitable<Wire::Health> Sampler::sample() {
    Wire::Health health;
    health.cpu = cpu_since_last();
    std::tie(health.diskUsed, health.diskTotal) = disk_for(disks_holding(home()), home());
    const auto now = std::chrono::steady_clock::now();
    if (!m_checked || now - *m_checked >= kAgentRecheck) {
        m_agents = co_await agents();
        m_checked = std::chrono::steady_clock::now();
    }
    health.cores = cores();
    double load[1] = {0};
    if (::getloadavg(load, 1) == 1) health.load1 = load[0];
    read_memory_and_uptime(health);
    health.battery = battery();
    health.agents = installs(m_agents);
    co_return health;
}

}  // namespace health
