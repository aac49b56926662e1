#pragma once

// Names of the protocol's records and unions for headers that only pass them around by reference,
// so that they need not pull in the records' definitions and the unions' large tables.

namespace Wire {

class TaskState;

struct Activity;
struct Decision;
struct Doc;
struct DocThread;
struct GitHubStatus;
struct Goal;
struct GoalTally;
struct IntakeRequest;
struct Machine;
struct Member;
struct MergeHold;
struct Memory;
struct OrgRepo;
struct Presence;
struct Recurring;
struct RepoSecret;
struct RiskAcceptance;
struct RiskPolicy;
struct Task;
struct Worker;

struct ClientMessage;
struct ClientMessageTaskGet;
struct ClientMessageTasksOlder;
struct ServerToClient;
struct ServerToClientSnapshot;
struct ServerToClientTasksPage;

} // namespace Wire
