#pragma once
// Records the runner reads out of the factory's messages: session input, tool connectors, worktree
// scripts and the conversation a new session continues.
#include "wire/Read.h"

#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace wire {

namespace input {

struct Text {
    static constexpr std::string_view type = "text";
    std::string text;
};
BOOST_DESCRIBE_STRUCT(Text, (), (text))

struct Slash {
    static constexpr std::string_view type = "slash";
    std::string command;
};
BOOST_DESCRIBE_STRUCT(Slash, (), (command))

struct Key {
    static constexpr std::string_view type = "key";
    std::string promptId;
    std::string key;
};
BOOST_DESCRIBE_STRUCT(Key, (), (promptId, key))

}  // namespace input

// Closed: a kind other than these three fails the frame. The kind may also be given by its index.
using SessionInput = std::variant<input::Text, input::Slash, input::Key>;
ReadError read_custom(const Node& node, SessionInput& out);

// Any word but "stdio" and "http" reads as `other`: such a connector is kept but never handed to an agent.
enum class McpTransport { stdio, http, other };
BOOST_DESCRIBE_ENUM(McpTransport, stdio, http, other)
ReadError read_custom(const Node& node, McpTransport& out);

struct McpConnector {
    std::string name;
    McpTransport transport = McpTransport::other;
    std::optional<std::string> command;
    std::vector<std::string> args;
    std::optional<std::string> url;
    std::map<std::string, std::string> env;
    std::map<std::string, std::string> headers;
    bool enabled = false;
    bool autoAllow = false;

    static constexpr std::string_view defaults[] = {"args", "env", "headers"};

    // A stdio connector with a command, or an http connector with an address.
    bool usable() const;
};
BOOST_DESCRIBE_STRUCT(McpConnector, (), (name, transport, command, args, url, env, headers, enabled, autoAllow))

// One line of "checks": the machine tags it needs (none for most) and its command.
struct CheckLine {
    std::vector<std::string> tags;
    std::string command;
    bool operator==(const CheckLine&) const = default;
};

struct WorktreeScripts {
    std::optional<std::string> create;
    std::optional<std::string> preflight;
    std::optional<std::string> preflightWatch;
    std::optional<std::string> setup;
    std::optional<std::string> checks;
    std::optional<std::string> teardown;
    std::optional<std::string> archive;
    std::optional<std::uint32_t> timeoutSecs;
    std::optional<std::string> requirePaths;

    // Seconds each script may run: "timeoutSecs" when above 0, else 600.
    std::uint32_t timeout() const;
    // The non-blank lines of "checks", each split into its bracketed tags and its command.
    std::vector<CheckLine> check_lines() const;
    // The files whose change runs "preflight" again: the acceptable lines of "preflightWatch", or the
    // seven usual version files when none is.
    std::vector<std::string> watched() const;
};
BOOST_DESCRIBE_STRUCT(WorktreeScripts, (), (create, preflight, preflightWatch, setup, checks, teardown, archive,
                                            timeoutSecs, requirePaths))

struct ResumeFrom {
    Uuid session;
    std::string prompt;
};
BOOST_DESCRIBE_STRUCT(ResumeFrom, (), (session, prompt))

}  // namespace wire
