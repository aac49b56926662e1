#pragma once

// The factory's one-shot draft runs and its replies to a runner's token and secrets requests. The
// token and the secret values are secrets: the records carry them and nothing else reads them.
// Optional fields start absent, so a designated initializer may leave them out.

#include <TarvoKit/Wire/Coding.h>

#include <map>
#include <optional>
#include <string>

namespace Wire {

// The runner reports the run as "draft.progress" and "draft.done" under the same `id`.
struct ServerToRunnerDraftRun {
    std::string id;
    std::string agent;
    std::string prompt;
    std::optional<std::string> repo{};
    // Without `repo` and `folder` the runner uses a temporary folder of its own.
    std::optional<std::string> folder{};
    // The branch the run's worktree starts from.
    std::optional<std::string> base{};
};
BOOST_DESCRIBE_STRUCT(ServerToRunnerDraftRun, (), (id, agent, prompt, repo, folder, base))

struct ServerToRunnerDraftCancel {
    std::string id;
};
BOOST_DESCRIBE_STRUCT(ServerToRunnerDraftCancel, (), (id))

// The answer to the runner's "task.token_request" with the same `reqId`.
struct ServerToRunnerTaskToken {
    std::string reqId;
    std::optional<std::string> token{};
    // Why no token is given, for people, with a short reason for programs.
    std::optional<std::string> error{};
    std::optional<std::string> code{};
    // Where the refusal can be fixed.
    std::optional<std::string> settingsUrl{};
};
BOOST_DESCRIBE_STRUCT(ServerToRunnerTaskToken, (), (reqId, token, error, code, settingsUrl))

// The answer to the runner's "secrets.request" with the same `reqId`.
struct ServerToRunnerSecretsReply {
    std::string reqId;
    // Each secret's name to its value.
    std::optional<std::map<std::string, std::string>> values{};
    std::optional<std::string> error{};
    std::optional<std::string> code{};
};
BOOST_DESCRIBE_STRUCT(ServerToRunnerSecretsReply, (), (reqId, values, error, code))

} // namespace Wire

WIRE_CODING(Wire::ServerToRunnerDraftRun)
WIRE_CODING(Wire::ServerToRunnerDraftCancel)
WIRE_CODING(Wire::ServerToRunnerTaskToken)
WIRE_CODING(Wire::ServerToRunnerSecretsReply)
