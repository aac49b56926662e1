#pragma once

// How a task's change reaches its repository and what it is linked to: its pull request with CI
// checks, linked tickets and the size of the change.

#include <TarvoKit/Wire/Coding.h>
#include <TarvoKit/Wire/Enums.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Wire {

struct CICheck {
    std::string name;
    CheckStatus status = CheckStatus::queued;
    // Display text, such as "2m 10s".
    std::optional<std::string> duration;
    bool required = false;
    std::optional<std::string> url;
};
BOOST_DESCRIBE_STRUCT(CICheck, (), (name, status, duration, required, url))

struct PullRequest {
    std::uint32_t number = 0;
    std::optional<std::string> url;
    PRState state = PRState::open;
    // A head reference the factory may send; kept only to be written back unchanged.
    std::optional<std::string> head;
    std::string branch;
    std::string base;
    std::vector<CICheck> checks;
};
BOOST_DESCRIBE_STRUCT(PullRequest, (), (number, url, state, head, branch, base, checks))

// A ticket in an outside system (Linear or Jira) linked to a task or an intake request.
struct TicketLink {
    std::string system;
    std::string key;
    std::string title;
    std::string status;
    std::optional<std::string> url;
    // True when the ticket is handed to the task's agent as context.
    bool asContext = false;
};
BOOST_DESCRIBE_STRUCT(TicketLink, (), (system, key, title, status, url, asContext))

struct Footprint {
    std::uint32_t files = 0;
    std::uint32_t lines = 0;
    bool estimated = false;
};
BOOST_DESCRIBE_STRUCT(Footprint, (), (files, lines, estimated))

} // namespace Wire

WIRE_DEFAULTS(Wire::PullRequest, checks)

WIRE_CODING(Wire::CICheck)
WIRE_CODING(Wire::PullRequest)
WIRE_CODING(Wire::TicketLink)
WIRE_CODING(Wire::Footprint)
