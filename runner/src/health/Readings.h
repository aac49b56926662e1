#pragma once
// Reading the machine's figures from the texts the system gives: the processor counters of /proc/stat,
// the memory of /proc/meminfo, the mounts of /proc/self/mounts, a battery's folder under
// /sys/class/power_supply, and the agents' answers about their version and sign-in.
#include <TarvoKit/Wire/Usage.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace health {

// The processor's time counters: busy and all, in clock ticks.
struct CpuTimes {
    std::uint64_t busy = 0;
    std::uint64_t total = 0;
};
// The first ("cpu") line of /proc/stat.
std::optional<CpuTimes> parse_cpu(std::string_view stat);
// Percent busy between two readings, 0 to 100.
double cpu_percent(const CpuTimes& before, const CpuTimes& after);

struct Memory {
    std::uint64_t used = 0;
    std::uint64_t total = 0;
};
// Total and used (total less available) bytes of /proc/meminfo.
std::optional<Memory> parse_meminfo(std::string_view meminfo);

struct Disk {
    std::filesystem::path mount;
    std::uint64_t total = 0;
    std::uint64_t available = 0;
};
// The mount points of /proc/self/mounts, octal escapes ("\040") undone.
std::vector<std::filesystem::path> parse_mounts(std::string_view mounts);
// (used, total) bytes of the disk that holds `path`: the disk mounted at the data volume when it is
// listed, else the one with the longest mount point that leads the path; (0, 0) when none does.
std::pair<std::uint64_t, std::uint64_t> disk_for(const std::vector<Disk>& disks, const std::filesystem::path& path);

// A battery from the files of one power supply folder: "type" Battery, "capacity" and "status"; it is
// charging when its status says "Charging" or "Full", or when `mains` (a mains supply is online).
std::optional<Wire::Battery> battery_in(const std::filesystem::path& supply, bool mains);
// The first battery under the power supply folder.
std::optional<Wire::Battery> battery(const std::filesystem::path& supplies = "/sys/class/power_supply");

// The first word of a `--version` answer that starts with a digit and holds a ".".
std::optional<std::string> first_version(std::string_view text);
// Whether the agent says it is signed in: the "loggedIn" member of its JSON answer; undetermined
// without one.
std::optional<bool> signed_in_from_json(std::string_view answer);

}  // namespace health
