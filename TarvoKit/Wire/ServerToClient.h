#pragma once

// Every message the factory sends the app over the live socket: one JSON object whose "type" holds
// the kind and whose other keys are the kind's payload record. The table below is the one place
// where the kind strings are written; reading compares them in its order, and a kind the table does
// not hold reads as UnknownKind: its text alone, the rest of its object left unread.

#include <TarvoKit/Wire/Coding.h>
#include <TarvoKit/Wire/ServerToClientReplies.h>
#include <TarvoKit/Wire/ServerToClientSettings.h>
#include <TarvoKit/Wire/ServerToClientSnapshot.h>
#include <TarvoKit/Wire/ServerToClientUpdates.h>
#include <TarvoKit/Wire/Union.h>

#include <boost/json/fwd.hpp>

#include <cstdint>
#include <optional>
#include <string_view>

namespace Wire {

struct ServerToClient : TaggedUnion<ServerToClient,
    Kind<"snapshot", ServerToClientSnapshot>,
    Kind<"machine.updated", ServerToClientMachineUpdated>,
    Kind<"machine.removed", ServerToClientMachineRemoved>,
    Kind<"machine.agent_login", ServerToClientMachineAgentLogin>,
    Kind<"task.updated", ServerToClientTaskUpdated>,
    Kind<"task.removed", ServerToClientTaskRemoved>,
    Kind<"tasks.page", ServerToClientTasksPage>,
    Kind<"goal.updated", ServerToClientGoalUpdated>,
    Kind<"note.updated", ServerToClientNoteUpdated>,
    Kind<"intake.updated", ServerToClientIntakeUpdated>,
    Kind<"note.removed", ServerToClientNoteRemoved>,
    Kind<"doc.updated", ServerToClientDocUpdated>,
    Kind<"doc.removed", ServerToClientDocRemoved>,
    Kind<"doc.threads", ServerToClientDocThreads>,
    Kind<"doc.thread.updated", ServerToClientDocThreadUpdated>,
    Kind<"decision.updated", ServerToClientDecisionUpdated>,
    Kind<"decision.log", ServerToClientDecisionLog>,
    Kind<"memory.updated", ServerToClientMemoryUpdated>,
    Kind<"memory.removed", ServerToClientMemoryRemoved>,
    Kind<"draft.updated", ServerToClientDraftUpdated>,
    Kind<"scout.updated", ServerToClientScoutUpdated>,
    Kind<"recurring.updated", ServerToClientRecurringUpdated>,
    Kind<"recurring.deleted", ServerToClientRecurringDeleted>,
    Kind<"repo.setup.updated", ServerToClientRepoSetupUpdated>,
    Kind<"follows.updated", ServerToClientFollowsUpdated>,
    Kind<"push.devices", ServerToClientPushDevices>,
    Kind<"quietHours.updated", ServerToClientQuietHoursUpdated>,
    Kind<"presence", ServerToClientPresence>,
    Kind<"policy.updated", ServerToClientPolicyUpdated>,
    Kind<"prompts.updated", ServerToClientPromptsUpdated>,
    Kind<"members.updated", ServerToClientMembersUpdated>,
    Kind<"icon.updated", ServerToClientIconUpdated>,
    Kind<"name.updated", ServerToClientNameUpdated>,
    Kind<"repos.updated", ServerToClientReposUpdated>,
    Kind<"mergeHolds.updated", ServerToClientMergeHoldsUpdated>,
    Kind<"secrets.updated", ServerToClientSecretsUpdated>,
    Kind<"runner.released", ServerToClientRunnerReleased>,
    Kind<"github.status", ServerToClientGithubStatus>,
    Kind<"connectors.updated", ServerToClientConnectorsUpdated>,
    Kind<"integrations.updated", ServerToClientIntegrationsUpdated>,
    Kind<"toast", ServerToClientToast>,
    Kind<"session.ended", ServerToClientSessionEnded>,
    Kind<"session.events", ServerToClientSessionEvents>,
    Kind<"stats", ServerToClientStats>,
    Kind<"report", ServerToClientReport>,
    Kind<"checkLog", ServerToClientCheckLog>,
    Kind<"error", ServerToClientError>> {
    using TaggedUnion::TaggedUnion;
    static constexpr bool keepsUnknownFields = false;
    WIRE_UNION_MEMBERS(ServerToClient)
};
WIRE_UNION(ServerToClient)

// What one text frame from the factory turned out to be. A frame that cannot be read does not by
// itself show that the factory speaks a newer protocol; only a snapshot announcing another
// `protocolVersion` does, so the reader keeps the cases apart for the caller to act on.
struct ServerFrame {
    enum class Status {
        // A known kind, read whole.
        message,
        // A kind this client does not know, kept with its keys in `message`.
        unknownKind,
        // Not JSON, not an object, or without a text "type": `error` says which.
        malformedFrame,
        // A known kind whose payload does not fit: `error` names the kind and the key path.
        malformedPayload,
        // A snapshot whose `protocolVersion` is not ours. `message` holds it when it still reads;
        // otherwise `error` says why it does not.
        otherProtocol,
    };
    Status status = Status::malformedFrame;
    std::optional<ServerToClient> message;
    std::optional<CodingError> error;
    // The factory's protocol version, for `otherProtocol`.
    std::optional<std::uint32_t> protocolVersion;
};

// Reads one text frame.
ServerFrame readServerFrame(std::string_view text);
// Reads a frame that is already parsed JSON.
ServerFrame readServerJSON(const boost::json::value& json);
// The message read straight from the frame's JSON tokens, with no JSON tree in between: what
// readServerFrame tries first. Nothing when the frame needs the full reader: it does not read, or
// it holds an unknown kind, an open-shaped value, a repeated key or a "type" after other keys.
// Whatever it reads equals what readServerJSON reads from the same text.
std::optional<ServerToClient> readServerMessageFromTokens(std::string_view text);

} // namespace Wire

WIRE_CODING(Wire::ServerToClient)
