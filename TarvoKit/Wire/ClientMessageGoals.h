#pragma once

// Payloads of the client messages that save goals, draft tasks with an agent, scout goals, keep
// recurring runs, set repositories up with an agent, keep quiet hours, register push devices and
// follow or archive goals.

#include <TarvoKit/Wire/Coding.h>
#include <TarvoKit/Wire/Enums.h>
#include <TarvoKit/Wire/Goals.h>
#include <TarvoKit/Wire/Members.h>
#include <TarvoKit/Wire/Planning.h>

#include <optional>
#include <string>

namespace Wire {

// An empty goal id asks for a new goal. `requestId`, chosen by the app (a random lower-case UUID),
// names the save: the factory echoes it on the goal update that answers it, or as "goal.save:" and
// the id in the `requestId` of its refusal, and a save sent again with the same id is the same
// save, never a second goal.
struct ClientMessageGoalSave {
    Goal goal;
    std::optional<std::string> requestId;
};
BOOST_DESCRIBE_STRUCT(ClientMessageGoalSave, (), (goal, requestId))

struct ClientMessageDraftStart {
    // Chosen by the app: a random lower-case UUID that the factory's reports of the draft carry.
    std::string id;
    std::string idea;
    std::optional<std::string> goal;
    std::optional<std::string> agent;
};
BOOST_DESCRIBE_STRUCT(ClientMessageDraftStart, (), (id, idea, goal, agent))

struct ClientMessageDraftGoal {
    std::string id;
    std::string goal;
};
BOOST_DESCRIBE_STRUCT(ClientMessageDraftGoal, (), (id, goal))

struct ClientMessageDraftCancel {
    std::string id;
};
BOOST_DESCRIBE_STRUCT(ClientMessageDraftCancel, (), (id))

struct ClientMessageGoalScout {
    std::string goal;
};
BOOST_DESCRIBE_STRUCT(ClientMessageGoalScout, (), (goal))

struct ClientMessageRecurringSave {
    Recurring recurring;
};
BOOST_DESCRIBE_STRUCT(ClientMessageRecurringSave, (), (recurring))

struct ClientMessageRecurringDelete {
    std::string id;
};
BOOST_DESCRIBE_STRUCT(ClientMessageRecurringDelete, (), (id))

struct ClientMessageRecurringPause {
    std::string id;
    bool paused = false;
};
BOOST_DESCRIBE_STRUCT(ClientMessageRecurringPause, (), (id, paused))

struct ClientMessageRecurringRunNow {
    std::string id;
};
BOOST_DESCRIBE_STRUCT(ClientMessageRecurringRunNow, (), (id))

struct ClientMessageRepoSetupStart {
    // "owner/name".
    std::string repo;
    std::optional<std::string> agent;
};
BOOST_DESCRIBE_STRUCT(ClientMessageRepoSetupStart, (), (repo, agent))

struct ClientMessageRepoSetupCancel {
    std::string repo;
};
BOOST_DESCRIBE_STRUCT(ClientMessageRepoSetupCancel, (), (repo))

// Absent turns quiet hours off.
struct ClientMessageQuietHoursSet {
    std::optional<QuietHours> quietHours;
};
BOOST_DESCRIBE_STRUCT(ClientMessageQuietHoursSet, (), (quietHours))

struct ClientMessagePushRegister {
    PushPlatform platform = PushPlatform::apns;
    std::string token;
    PushEnvironment environment = PushEnvironment::sandbox;
};
BOOST_DESCRIBE_STRUCT(ClientMessagePushRegister, (), (platform, token, environment))

struct ClientMessagePushUnregister {
    std::optional<std::string> token;
    std::optional<std::string> id;
};
BOOST_DESCRIBE_STRUCT(ClientMessagePushUnregister, (), (token, id))

struct ClientMessageGoalFollow {
    std::string id;
    bool following = false;
};
BOOST_DESCRIBE_STRUCT(ClientMessageGoalFollow, (), (id, following))

struct ClientMessageGoalArchive {
    std::string id;
    bool archived = false;
    // What happens to the goal's unfinished tasks when it is archived.
    std::optional<UnfinishedTasks> unfinished;
};
BOOST_DESCRIBE_STRUCT(ClientMessageGoalArchive, (), (id, archived, unfinished))

} // namespace Wire

WIRE_CODING(Wire::ClientMessageGoalSave)
WIRE_CODING(Wire::ClientMessageDraftStart)
WIRE_CODING(Wire::ClientMessageDraftGoal)
WIRE_CODING(Wire::ClientMessageDraftCancel)
WIRE_CODING(Wire::ClientMessageGoalScout)
WIRE_CODING(Wire::ClientMessageRecurringSave)
WIRE_CODING(Wire::ClientMessageRecurringDelete)
WIRE_CODING(Wire::ClientMessageRecurringPause)
WIRE_CODING(Wire::ClientMessageRecurringRunNow)
WIRE_CODING(Wire::ClientMessageRepoSetupStart)
WIRE_CODING(Wire::ClientMessageRepoSetupCancel)
WIRE_CODING(Wire::ClientMessageQuietHoursSet)
WIRE_CODING(Wire::ClientMessagePushRegister)
WIRE_CODING(Wire::ClientMessagePushUnregister)
WIRE_CODING(Wire::ClientMessageGoalFollow)
WIRE_CODING(Wire::ClientMessageGoalArchive)
