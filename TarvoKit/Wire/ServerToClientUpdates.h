#pragma once

// Payloads of the server messages that carry one record of the organisation whole, new or changed,
// or name one that is gone: machines, tasks, goals, notes, intake requests, docs and their threads,
// decisions, memories, drafts, scout runs, recurring runs and repository set-up runs.

#include <TarvoKit/Wire/Coding.h>
#include <TarvoKit/Wire/Decisions.h>
#include <TarvoKit/Wire/Docs.h>
#include <TarvoKit/Wire/Goals.h>
#include <TarvoKit/Wire/Intake.h>
#include <TarvoKit/Wire/Machines.h>
#include <TarvoKit/Wire/Memories.h>
#include <TarvoKit/Wire/Planning.h>
#include <TarvoKit/Wire/Task.h>

#include <optional>
#include <string>
#include <vector>

namespace Wire {

struct ServerToClientMachineUpdated {
    Machine machine;
};
BOOST_DESCRIBE_STRUCT(ServerToClientMachineUpdated, (), (machine))

struct ServerToClientMachineRemoved {
    std::string id;
};
BOOST_DESCRIBE_STRUCT(ServerToClientMachineRemoved, (), (id))

// Progress of an agent's sign-in on a machine.
struct ServerToClientMachineAgentLogin {
    std::string machine;
    AgentLoginStatus status;
};
BOOST_DESCRIBE_STRUCT(ServerToClientMachineAgentLogin, (), (machine, status))

// Also the answer to a request for one task.
struct ServerToClientTaskUpdated {
    Task task;
};
BOOST_DESCRIBE_STRUCT(ServerToClientTaskUpdated, (), (task))

struct ServerToClientTaskRemoved {
    std::string id;
};
BOOST_DESCRIBE_STRUCT(ServerToClientTaskRemoved, (), (id))

// One page of a goal's older tasks; `more` says whether further pages remain.
struct ServerToClientTasksPage {
    std::optional<std::string> goal;
    std::vector<Task> tasks;
    bool more = false;
};
BOOST_DESCRIBE_STRUCT(ServerToClientTasksPage, (), (goal, tasks, more))

// `requestId`: the save this update answers, when it answers one ("goal.save").
struct ServerToClientGoalUpdated {
    Goal goal;
    std::optional<std::string> requestId;
};
BOOST_DESCRIBE_STRUCT(ServerToClientGoalUpdated, (), (goal, requestId))

struct ServerToClientNoteUpdated {
    Note note;
};
BOOST_DESCRIBE_STRUCT(ServerToClientNoteUpdated, (), (note))

// The request travels under "request", not "intake".
struct ServerToClientIntakeUpdated {
    IntakeRequest request;
};
BOOST_DESCRIBE_STRUCT(ServerToClientIntakeUpdated, (), (request))

struct ServerToClientNoteRemoved {
    std::string id;
};
BOOST_DESCRIBE_STRUCT(ServerToClientNoteRemoved, (), (id))

struct ServerToClientDocUpdated {
    Doc doc;
    // The "doc.create" request this doc answers, on the first update of a doc made by that request.
    std::optional<std::string> requestId;
};
BOOST_DESCRIBE_STRUCT(ServerToClientDocUpdated, (), (doc, requestId))

struct ServerToClientDocRemoved {
    std::string id;
};
BOOST_DESCRIBE_STRUCT(ServerToClientDocRemoved, (), (id))

// Every thread of one doc; here `doc` is only the doc's id.
struct ServerToClientDocThreads {
    std::string doc;
    std::vector<DocThread> threads;
};
BOOST_DESCRIBE_STRUCT(ServerToClientDocThreads, (), (doc, threads))

struct ServerToClientDocThreadUpdated {
    DocThread thread;
};
BOOST_DESCRIBE_STRUCT(ServerToClientDocThreadUpdated, (), (thread))

struct ServerToClientDecisionUpdated {
    Decision decision;
};
BOOST_DESCRIBE_STRUCT(ServerToClientDecisionUpdated, (), (decision))

// The history of one decision.
struct ServerToClientDecisionLog {
    std::string id;
    std::vector<DecisionEvent> events;
};
BOOST_DESCRIBE_STRUCT(ServerToClientDecisionLog, (), (id, events))

struct ServerToClientMemoryUpdated {
    Memory memory;
};
BOOST_DESCRIBE_STRUCT(ServerToClientMemoryUpdated, (), (memory))

struct ServerToClientMemoryRemoved {
    std::string id;
};
BOOST_DESCRIBE_STRUCT(ServerToClientMemoryRemoved, (), (id))

struct ServerToClientDraftUpdated {
    Draft draft;
};
BOOST_DESCRIBE_STRUCT(ServerToClientDraftUpdated, (), (draft))

struct ServerToClientScoutUpdated {
    ScoutRun run;
};
BOOST_DESCRIBE_STRUCT(ServerToClientScoutUpdated, (), (run))

struct ServerToClientRecurringUpdated {
    Recurring recurring;
};
BOOST_DESCRIBE_STRUCT(ServerToClientRecurringUpdated, (), (recurring))

struct ServerToClientRecurringDeleted {
    std::string id;
};
BOOST_DESCRIBE_STRUCT(ServerToClientRecurringDeleted, (), (id))

struct ServerToClientRepoSetupUpdated {
    RepoSetupRun run;
};
BOOST_DESCRIBE_STRUCT(ServerToClientRepoSetupUpdated, (), (run))

} // namespace Wire

WIRE_DEFAULTS(Wire::ServerToClientTasksPage, tasks)
WIRE_DEFAULTS(Wire::ServerToClientDocThreads, threads)
WIRE_DEFAULTS(Wire::ServerToClientDecisionLog, events)

WIRE_CODING(Wire::ServerToClientMachineUpdated)
WIRE_CODING(Wire::ServerToClientMachineRemoved)
WIRE_CODING(Wire::ServerToClientMachineAgentLogin)
WIRE_CODING(Wire::ServerToClientTaskUpdated)
WIRE_CODING(Wire::ServerToClientTaskRemoved)
WIRE_CODING(Wire::ServerToClientTasksPage)
WIRE_CODING(Wire::ServerToClientGoalUpdated)
WIRE_CODING(Wire::ServerToClientNoteUpdated)
WIRE_CODING(Wire::ServerToClientIntakeUpdated)
WIRE_CODING(Wire::ServerToClientNoteRemoved)
WIRE_CODING(Wire::ServerToClientDocUpdated)
WIRE_CODING(Wire::ServerToClientDocRemoved)
WIRE_CODING(Wire::ServerToClientDocThreads)
WIRE_CODING(Wire::ServerToClientDocThreadUpdated)
WIRE_CODING(Wire::ServerToClientDecisionUpdated)
WIRE_CODING(Wire::ServerToClientDecisionLog)
WIRE_CODING(Wire::ServerToClientMemoryUpdated)
WIRE_CODING(Wire::ServerToClientMemoryRemoved)
WIRE_CODING(Wire::ServerToClientDraftUpdated)
WIRE_CODING(Wire::ServerToClientScoutUpdated)
WIRE_CODING(Wire::ServerToClientRecurringUpdated)
WIRE_CODING(Wire::ServerToClientRecurringDeleted)
WIRE_CODING(Wire::ServerToClientRepoSetupUpdated)
