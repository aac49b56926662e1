#pragma once

// The local dispatcher: which queued tasks start on which free machine slots. A plain walk over
// values; the app state applies its result and marks each started task.
//
// A machine takes work while it is online or on battery and not paused. On each machine the owner's
// own queued work comes first (a personal slot when one is free, else a team slot); only when none
// of it can start there does the machine take a teammate's shareable task: in a team slot, or in a
// lent personal slot when lending is on, no team slot is free and the machine is online. A machine
// at or above its load cap takes no teammates' work, and the first shareable teammate's task that
// does not fit ends that machine's turn. A queued task needing a secret starts only where the secret
// is; a reached usage limit stops every task on the machine, or only teammates' tasks when its scope
// says so. Every start begins the walk again at the first machine, so earlier machines fill first.
// A queued entry whose task is unknown never starts.

#include <TarvoZezuzoz/Models/Machine.h>
#include <TarvoZezuzoz/Models/QueuedTask.h>
#include <TarvoZezuzoz/Models/UsageAccount.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <optional>
#include <string>
#include <vector>

namespace LocalDispatch {

struct Start {
    std::string taskID;
    std::string machineID;
    Session::Kind kind = Session::Kind::personal;

    friend bool operator==(const Start&, const Start&) = default;
};

struct Outcome {
    // The machines with the started sessions added, and the queue without their tasks.
    std::vector<Machine> machines;
    std::vector<QueuedTask> queue;
    // In the order they were made.
    std::vector<Start> starts;
};

Outcome run(std::vector<Machine> machines, std::vector<QueuedTask> queue, const std::vector<ZezuzozTask>& tasks,
            const std::vector<UsageAccount>& accounts);

// Free personal slots (lent sessions take personal ones) and free team slots; below 1 none is free.
int freePersonal(const Machine& machine);
int freeTeam(const Machine& machine);
// Online or on battery, and not paused.
bool takesWork(const Machine& machine);

// "ATL-1 started on mini", then " · +2 more" for three starts; none without starts.
std::optional<std::string> toastText(const std::vector<Start>& starts);

} // namespace LocalDispatch
