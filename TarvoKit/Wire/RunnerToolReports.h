#pragma once

// What a runner's tools report, in kinds only the factory reads: the checks and screens of a task's
// proof run, and the TCP ports listening on the machine with how the tailnet reaches them.
// Optional fields start absent, so a designated initializer may leave them out.

#include <TarvoKit/Wire/Coding.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Wire {

// One check of "task.proved".
struct RunnerCheckResult {
    std::string command;
    // Written as null when the command ended by a signal, ran out of time or did not start.
    std::optional<std::int32_t> code{};
    std::uint64_t ms = 0;
    bool timedOut = false;
    // The end of the command's output.
    std::string tail;
};
BOOST_DESCRIBE_STRUCT(RunnerCheckResult, (), (command, code, ms, timedOut, tail))

// One screen proof of "task.proved": a picture uploaded under the key `file`, or a text in its place.
struct RunnerScreenProof {
    std::string kind;
    std::string summary;
    std::optional<std::string> text{};
    std::optional<std::string> file{};
};
BOOST_DESCRIBE_STRUCT(RunnerScreenProof, (), (kind, summary, text, file))

// How the tailnet names this machine, in "ports".
struct RunnerTailnet {
    std::string dnsName;
    std::vector<std::string> ips;
};
BOOST_DESCRIBE_STRUCT(RunnerTailnet, (), (dnsName, ips))

// One listening port of "ports".
struct RunnerPort {
    std::uint16_t port = 0;
    std::string bind;
    std::uint32_t pid = 0;
    std::string process;
    // Written as null when the process's folder is unknown.
    std::optional<std::string> cwd{};
    // The session whose process listens, written as null for any other process.
    std::optional<std::string> sessionId{};
    // Whether the port is shared on the tailnet.
    bool shared = false;
    // Where the tailnet reaches the port, written as null where it does not.
    std::optional<std::string> url{};
};
BOOST_DESCRIBE_STRUCT(RunnerPort, (), (port, bind, pid, process, cwd, sessionId, shared, url))

// The listening ports of the machine, whose keys "ports" writes beside its "type".
struct RunnerPortsReport {
    // Written as null when the machine is on no tailnet.
    std::optional<RunnerTailnet> tailnet{};
    std::vector<RunnerPort> ports;
};
BOOST_DESCRIBE_STRUCT(RunnerPortsReport, (), (tailnet, ports))

} // namespace Wire

WIRE_NULL_WHEN_ABSENT(Wire::RunnerCheckResult, code)
WIRE_NULL_WHEN_ABSENT(Wire::RunnerPort, cwd, sessionId, url)
WIRE_NULL_WHEN_ABSENT(Wire::RunnerPortsReport, tailnet)

// A session id is a UUID, kept in its 36-character lower-case form.
WIRE_STRICT_UUID(Wire::RunnerPort, sessionId)

WIRE_CODING(Wire::RunnerCheckResult)
WIRE_CODING(Wire::RunnerScreenProof)
WIRE_CODING(Wire::RunnerTailnet)
WIRE_CODING(Wire::RunnerPort)
WIRE_CODING(Wire::RunnerPortsReport)
