#pragma once

// A one-shot draft run's output, and what a runner asks the factory for: a repository token and a
// repository's secrets. The requests only name what is wanted; the answers are factory messages.
// Optional fields start absent, so a designated initializer may leave them out.

#include <TarvoKit/Wire/Coding.h>
#include <TarvoKit/Wire/Enums.h>

#include <optional>
#include <string>

namespace Wire {

// One line of a draft run's output, under the id the factory gave the run.
struct RunnerMessageDraftProgress {
    std::string id;
    std::string text;
    std::optional<DraftLineKind> kind{};
};
BOOST_DESCRIBE_STRUCT(RunnerMessageDraftProgress, (), (id, text, kind))

struct RunnerMessageDraftDone {
    std::string id;
    std::optional<std::string> output{};
    std::optional<std::string> error{};
};
BOOST_DESCRIBE_STRUCT(RunnerMessageDraftDone, (), (id, output, error))

// The factory's "task.token" carries `reqId` back.
struct RunnerMessageTaskTokenRequest {
    std::string reqId;
    std::string taskId;
    // The repository on GitHub: its owner and its name under that owner.
    std::string owner;
    std::string repo;
    // What the token is for, such as "fetch".
    std::optional<std::string> purpose{};
};
BOOST_DESCRIBE_STRUCT(RunnerMessageTaskTokenRequest, (), (reqId, taskId, owner, repo, purpose))

// The factory's "secrets.reply" carries `reqId` back.
struct RunnerMessageSecretsRequest {
    std::string reqId;
    std::optional<std::string> taskId{};
    std::string repo;
};
BOOST_DESCRIBE_STRUCT(RunnerMessageSecretsRequest, (), (reqId, taskId, repo))

} // namespace Wire

WIRE_CODING(Wire::RunnerMessageDraftProgress)
WIRE_CODING(Wire::RunnerMessageDraftDone)
WIRE_CODING(Wire::RunnerMessageTaskTokenRequest)
WIRE_CODING(Wire::RunnerMessageSecretsRequest)
