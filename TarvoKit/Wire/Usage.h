#pragma once

// What a machine's runner measures and reports: the machine's vitals and installed agents, the
// usage of each agent account's rate-limit windows, each session's tokens and cost, and the usage
// limits an owner sets per agent.

#include <TarvoKit/Wire/Coding.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Wire {

struct Battery {
    // Charge in percent, 0 to 100.
    double percent = 0;
    bool charging = false;
};
BOOST_DESCRIBE_STRUCT(Battery, (), (percent, charging))

// An agent command line found on the machine.
struct AgentInstall {
    std::string name;
    std::optional<std::string> version;
    bool loggedIn = false;
};
BOOST_DESCRIBE_STRUCT(AgentInstall, (), (name, version, loggedIn))

struct Health {
    // Processor use of the whole machine, in percent.
    double cpu = 0;
    std::uint32_t cores = 0;
    double load1 = 0;
    std::uint64_t memUsed = 0;
    std::uint64_t memTotal = 0;
    std::uint64_t diskUsed = 0;
    std::uint64_t diskTotal = 0;
    // Seconds since the machine started.
    std::uint64_t uptime = 0;
    std::optional<Battery> battery;
    std::vector<AgentInstall> agents;
};
BOOST_DESCRIBE_STRUCT(Health, (), (cpu, cores, load1, memUsed, memTotal, diskUsed, diskTotal, uptime, battery, agents))

// One rate-limit window of an agent account.
struct UsageReading {
    // "5h" is the five-hour session window, labels beginning "7d" are weekly, "spend" a spending limit.
    std::string label;
    // In percent: 100 means the whole allowance is used.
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
    // In the order the runner reports them.
    std::vector<UsageReading> windows;
    std::optional<std::string> plan;
    std::uint64_t observedAt = 0;
    // "statusline" for readings taken from the agent's status line; anything else is the agent's own report.
    std::string source;
    // Free full resets of the limits the account has left.
    std::optional<std::uint32_t> resetCredits;
    std::optional<UsageAccountRef> account;
};
BOOST_DESCRIBE_STRUCT(AgentUsage, (), (agent, windows, plan, observedAt, source, resetCredits, account))

struct SessionCost {
    std::string session;
    std::string agent;
    std::optional<std::string> model;
    std::optional<double> costUsd;
    std::uint64_t inputTokens = 0;
    std::uint64_t outputTokens = 0;
    std::uint64_t cacheReadTokens = 0;
    std::uint64_t cacheWriteTokens = 0;
    std::optional<std::uint64_t> durationMs;
    std::uint64_t observedAt = 0;
};
BOOST_DESCRIBE_STRUCT(SessionCost, (),
    (session, agent, model, costUsd, inputTokens, outputTokens, cacheReadTokens, cacheWriteTokens, durationMs, observedAt))

// How far one agent's account may be used on a machine before no new work starts there, as
// fractions from 0 to 1 of its session and weekly windows; none is no limit.
struct AgentCap {
    std::string agent;
    std::optional<double> session;
    std::optional<double> weekly;
};
BOOST_DESCRIBE_STRUCT(AgentCap, (), (agent, session, weekly))

} // namespace Wire

WIRE_DEFAULTS(Wire::Health, agents)
WIRE_DEFAULTS(Wire::AgentUsage, windows)

WIRE_CODING(Wire::Battery)
WIRE_CODING(Wire::AgentInstall)
WIRE_CODING(Wire::Health)
WIRE_CODING(Wire::UsageReading)
WIRE_CODING(Wire::UsageAccountRef)
WIRE_CODING(Wire::AgentUsage)
WIRE_CODING(Wire::SessionCost)
WIRE_CODING(Wire::AgentCap)
