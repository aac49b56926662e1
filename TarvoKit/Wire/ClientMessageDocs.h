#pragma once

// Payloads of the client messages on notes, intake requests, docs and their comment threads,
// decisions, memories, and tasks made from a doc.

#include <TarvoKit/Wire/Coding.h>
#include <TarvoKit/Wire/Decisions.h>
#include <TarvoKit/Wire/Docs.h>
#include <TarvoKit/Wire/Enums.h>
#include <TarvoKit/Wire/Intake.h>
#include <TarvoKit/Wire/Memories.h>
#include <TarvoKit/Wire/TaskRisk.h>

#include <optional>
#include <string>
#include <vector>

namespace Wire {

struct ClientMessageNoteSave {
    Note note;
};
BOOST_DESCRIBE_STRUCT(ClientMessageNoteSave, (), (note))

struct ClientMessageNoteDelete {
    std::string id;
};
BOOST_DESCRIBE_STRUCT(ClientMessageNoteDelete, (), (id))

struct ClientMessageIntakeAttach {
    // The intake request.
    std::string id;
    // The task that takes the request up.
    std::string task;
};
BOOST_DESCRIBE_STRUCT(ClientMessageIntakeAttach, (), (id, task))

struct ClientMessageIntakeAsk {
    std::string id;
    std::string text;
};
BOOST_DESCRIBE_STRUCT(ClientMessageIntakeAsk, (), (id, text))

struct ClientMessageIntakeDecline {
    std::string id;
    // A reason for the requester.
    std::optional<std::string> note;
};
BOOST_DESCRIBE_STRUCT(ClientMessageIntakeDecline, (), (id, note))

struct ClientMessageDocCreate {
    std::string title;
    std::optional<std::string> goal;
    std::optional<std::string> icon;
    // The sender's own id for this request, which the factory echoes on the first "doc.updated" of
    // the doc it made, or as the "error"'s `requestId` "doc.create:" and the id when it refuses.
    std::optional<std::string> requestId;
};
BOOST_DESCRIBE_STRUCT(ClientMessageDocCreate, (), (title, goal, icon, requestId))

struct ClientMessageDocRename {
    std::string id;
    std::string title;
};
BOOST_DESCRIBE_STRUCT(ClientMessageDocRename, (), (id, title))

struct ClientMessageDocArchive {
    std::string id;
    // False restores the doc.
    bool archived = false;
};
BOOST_DESCRIBE_STRUCT(ClientMessageDocArchive, (), (id, archived))

struct ClientMessageDocMove {
    std::string id;
    // Absent takes the doc out of any goal.
    std::optional<std::string> goal;
};
BOOST_DESCRIBE_STRUCT(ClientMessageDocMove, (), (id, goal))

struct ClientMessageDocComment {
    std::string doc;
    // The thread to reply in; absent starts one.
    std::optional<std::string> thread;
    std::string text;
    std::optional<DocAnchor> anchor;
};
BOOST_DESCRIBE_STRUCT(ClientMessageDocComment, (), (doc, thread, text, anchor))

struct ClientMessageDocAsk {
    std::string doc;
    std::optional<std::string> thread;
    std::optional<DocAnchor> anchor;
    std::string text;
    // The agent role asked to answer.
    std::optional<std::string> role;
};
BOOST_DESCRIBE_STRUCT(ClientMessageDocAsk, (), (doc, thread, anchor, text, role))

struct ClientMessageDocAgentStop {
    std::string doc;
    std::string thread;
};
BOOST_DESCRIBE_STRUCT(ClientMessageDocAgentStop, (), (doc, thread))

struct ClientMessageDocResolve {
    std::string doc;
    std::string thread;
};
BOOST_DESCRIBE_STRUCT(ClientMessageDocResolve, (), (doc, thread))

struct ClientMessageDocReopen {
    std::string doc;
    std::string thread;
};
BOOST_DESCRIBE_STRUCT(ClientMessageDocReopen, (), (doc, thread))

// Accepts or rejects the replacement text the thread suggests.
struct ClientMessageDocSuggestion {
    std::string doc;
    std::string thread;
    bool accept = false;
};
BOOST_DESCRIBE_STRUCT(ClientMessageDocSuggestion, (), (doc, thread, accept))

struct ClientMessageDocThreads {
    std::string doc;
};
BOOST_DESCRIBE_STRUCT(ClientMessageDocThreads, (), (doc))

struct ClientMessageDecisionPropose {
    // Chosen by the sender.
    std::string id;
    std::string doc;
    std::string question;
    std::vector<DecisionOption> options;
    // The id of the chosen option.
    std::optional<std::string> chosen;
    std::string rationale;
    // An earlier decision this one replaces.
    std::optional<std::string> supersedes;
};
BOOST_DESCRIBE_STRUCT(ClientMessageDecisionPropose, (), (id, doc, question, options, chosen, rationale, supersedes))

struct ClientMessageDecisionEdit {
    std::string id;
    std::string question;
    std::vector<DecisionOption> options;
    std::optional<std::string> chosen;
    std::string rationale;
};
BOOST_DESCRIBE_STRUCT(ClientMessageDecisionEdit, (), (id, question, options, chosen, rationale))

struct ClientMessageDecisionAccept {
    std::string id;
    std::optional<std::string> chosen;
    std::optional<std::string> why;
};
BOOST_DESCRIBE_STRUCT(ClientMessageDecisionAccept, (), (id, chosen, why))

struct ClientMessageDecisionReject {
    std::string id;
    std::optional<std::string> why;
};
BOOST_DESCRIBE_STRUCT(ClientMessageDecisionReject, (), (id, why))

struct ClientMessageDecisionLog {
    std::string id;
};
BOOST_DESCRIBE_STRUCT(ClientMessageDecisionLog, (), (id))

// Only the present fields are part of the edit; `tags` replaces the old tags.
struct ClientMessageMemoryEdit {
    std::string id;
    std::optional<std::string> text;
    std::optional<MemoryKind> kind;
    std::optional<std::vector<std::string>> tags;
    std::optional<MemoryScope> scope;
};
BOOST_DESCRIBE_STRUCT(ClientMessageMemoryEdit, (), (id, text, kind, tags, scope))

struct ClientMessageMemoryStatus {
    std::string id;
    MemoryStatus status = MemoryStatus::active;
};
BOOST_DESCRIBE_STRUCT(ClientMessageMemoryStatus, (), (id, status))

struct ClientMessageDocMakeTasks {
    std::string doc;
    // The passage the tasks come from.
    std::optional<DocAnchor> anchor;
    // The decision the tasks carry out.
    std::optional<std::string> decision;
    std::optional<std::string> goal;
    std::vector<MakeTaskItem> tasks;
    bool chain = false;
    std::optional<std::string> effort;
};
BOOST_DESCRIBE_STRUCT(ClientMessageDocMakeTasks, (), (doc, anchor, decision, goal, tasks, chain, effort))

} // namespace Wire

WIRE_DEFAULTS(Wire::ClientMessageDecisionPropose, options)
WIRE_DEFAULTS(Wire::ClientMessageDecisionEdit, options)
WIRE_DEFAULTS(Wire::ClientMessageDocMakeTasks, tasks)

WIRE_CODING(Wire::ClientMessageNoteSave)
WIRE_CODING(Wire::ClientMessageNoteDelete)
WIRE_CODING(Wire::ClientMessageIntakeAttach)
WIRE_CODING(Wire::ClientMessageIntakeAsk)
WIRE_CODING(Wire::ClientMessageIntakeDecline)
WIRE_CODING(Wire::ClientMessageDocCreate)
WIRE_CODING(Wire::ClientMessageDocRename)
WIRE_CODING(Wire::ClientMessageDocArchive)
WIRE_CODING(Wire::ClientMessageDocMove)
WIRE_CODING(Wire::ClientMessageDocComment)
WIRE_CODING(Wire::ClientMessageDocAsk)
WIRE_CODING(Wire::ClientMessageDocAgentStop)
WIRE_CODING(Wire::ClientMessageDocResolve)
WIRE_CODING(Wire::ClientMessageDocReopen)
WIRE_CODING(Wire::ClientMessageDocSuggestion)
WIRE_CODING(Wire::ClientMessageDocThreads)
WIRE_CODING(Wire::ClientMessageDecisionPropose)
WIRE_CODING(Wire::ClientMessageDecisionEdit)
WIRE_CODING(Wire::ClientMessageDecisionAccept)
WIRE_CODING(Wire::ClientMessageDecisionReject)
WIRE_CODING(Wire::ClientMessageDecisionLog)
WIRE_CODING(Wire::ClientMessageMemoryEdit)
WIRE_CODING(Wire::ClientMessageMemoryStatus)
WIRE_CODING(Wire::ClientMessageDocMakeTasks)
