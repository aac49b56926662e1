#pragma once
// Records about the machine and its agent tools: health readings, usage limits and agent sign-in.
#include "wire/Record.h"

#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wire {

struct Battery {
    double percent = 0;
    bool charging = false;
};
BOOST_DESCRIBE_STRUCT(Battery, (), (percent, charging))

struct AgentInstall {
    std::string name;
    std::optional<std::string> version;
    bool loggedIn = false;
};
BOOST_DESCRIBE_STRUCT(AgentInstall, (), (name, version, loggedIn))

struct Health {
    double cpu = 0;
    std::uint32_t cores = 1;
    double load1 = 0;
    std::uint64_t memUsed = 0;
    std::uint64_t memTotal = 0;
    std::uint64_t diskUsed = 0;
    std::uint64_t diskTotal = 0;
    std::uint64_t uptime = 0;
    std::optional<Battery> battery;
    std::vector<AgentInstall> agents;
};
BOOST_DESCRIBE_STRUCT(Health, (), (cpu, cores, load1, memUsed, memTotal, diskUsed, diskTotal, uptime, battery, agents))

struct UsageReading {
    std::string label;
    double usedPercent = 0;
    std::optional<std::uint32_t> windowMinutes;
    std::optional<std::uint64_t> resetsAt;
    std::optional<std::string> name;
};
BOOST_DESCRIBE_STRUCT(UsageReading, (), (label, usedPercent, windowMinutes, resetsAt, name))

struct UsageAccountRef {
    std::optional<std::string> id;
    std::optional<std::string> name;
};
BOOST_DESCRIBE_STRUCT(UsageAccountRef, (), (id, name))

struct AgentUsage {
    std::string agent;
    std::vector<UsageReading> windows;
    std::optional<std::string> plan;
    std::uint64_t observedAt = 0;
    std::string source;
    std::optional<std::uint32_t> resetCredits;
    std::optional<UsageAccountRef> account;
};
BOOST_DESCRIBE_STRUCT(AgentUsage, (), (agent, windows, plan, observedAt, source, resetCredits, account))

enum class AgentLoginState { starting, waiting, done, failed, cancelled, other };
BOOST_DESCRIBE_ENUM(AgentLoginState, starting, waiting, done, failed, cancelled, other)

struct AgentLoginStatus {
    std::string agent;
    AgentLoginState state = AgentLoginState::starting;
    std::optional<std::string> url;
    std::optional<std::string> code;
    std::optional<std::uint64_t> expiresAt;
    std::optional<std::string> message;
};
BOOST_DESCRIBE_STRUCT(AgentLoginStatus, (), (agent, state, url, code, expiresAt, message))

}  // namespace wire
