#include <TarvoZezuzoz/Models/LocalDispatch.h>

#include <TarvoZezuzoz/Models/LocalOwnership.h>
#include <TarvoZezuzoz/Models/UsageLimitHit.h>

#include <algorithm>
#include <string_view>

namespace LocalDispatch {

namespace {

const ZezuzozTask* findTask(const std::vector<ZezuzozTask>& tasks, std::string_view id)
{
    const auto found = std::ranges::find(tasks, id, &ZezuzozTask::id);
    return found == tasks.end() ? nullptr : &*found;
}

// A queued entry as one machine sees it; its task is known.
struct Candidate {
    const QueuedTask* entry = nullptr;
    bool own = false;
    bool shareable = false;
};

bool holdsSecret(const Machine& machine, const QueuedTask& entry)
{
    return !entry.requires_ || std::ranges::find(machine.secrets, *entry.requires_) != machine.secrets.end();
}

std::vector<Candidate> candidates(const Machine& machine, const std::vector<QueuedTask>& queue,
                                  const std::vector<ZezuzozTask>& tasks, bool limitReached)
{
    std::vector<Candidate> result;
    for (const QueuedTask& entry : queue) {
        const ZezuzozTask* task = findTask(tasks, entry.taskID);
        if (!task || !holdsSecret(machine, entry))
            continue;
        const bool own = LocalOwnership::isOwnOn(task->owner, machine);
        if (limitReached && !(machine.limitScope == UsageLimit::Scope::team && own))
            continue;
        result.push_back({&entry, own, task->shareable});
    }
    return result;
}

std::optional<Start> ownStart(const Machine& machine, const std::vector<Candidate>& candidates)
{
    if (freePersonal(machine) < 1 && freeTeam(machine) < 1)
        return std::nullopt;
    const auto own = std::ranges::find_if(candidates, &Candidate::own);
    if (own == candidates.end())
        return std::nullopt;
    const auto kind = freePersonal(machine) >= 1 ? Session::Kind::personal : Session::Kind::team;
    return Start{own->entry->taskID, machine.id, kind};
}

bool lends(const Machine& machine)
{
    return machine.lendIdle && std::holds_alternative<Machine::Online>(machine.status) && freePersonal(machine) >= 1;
}

std::optional<Start> teamStart(const Machine& machine, const std::vector<Candidate>& candidates)
{
    if (machine.load >= machine.loadCap)
        return std::nullopt;
    const auto shared = std::ranges::find_if(candidates, [](const Candidate& c) { return c.shareable && !c.own; });
    if (shared == candidates.end())
        return std::nullopt;
    if (freeTeam(machine) >= 1)
        return Start{shared->entry->taskID, machine.id, Session::Kind::team};
    if (lends(machine))
        return Start{shared->entry->taskID, machine.id, Session::Kind::lent};
    return std::nullopt;
}

std::optional<Start> startOn(const Machine& machine, const std::vector<QueuedTask>& queue,
                             const std::vector<ZezuzozTask>& tasks, const std::vector<UsageAccount>& accounts)
{
    if (!takesWork(machine))
        return std::nullopt;
    const bool limitReached = UsageLimitHit::firstReached(machine, accounts).has_value();
    const std::vector<Candidate> found = candidates(machine, queue, tasks, limitReached);
    if (auto own = ownStart(machine, found))
        return own;
    return teamStart(machine, found);
}

std::optional<Start> nextStart(const std::vector<Machine>& machines, const std::vector<QueuedTask>& queue,
                               const std::vector<ZezuzozTask>& tasks, const std::vector<UsageAccount>& accounts)
{
    for (const Machine& machine : machines)
        if (auto start = startOn(machine, queue, tasks, accounts))
            return start;
    return std::nullopt;
}

void apply(Outcome& outcome, const Start& start)
{
    const auto machine = std::ranges::find(outcome.machines, start.machineID, &Machine::id);
    machine->sessions.push_back(Session{start.taskID, start.kind, "now", false, std::nullopt});
    std::erase_if(outcome.queue, [&](const QueuedTask& entry) { return entry.taskID == start.taskID; });
    outcome.starts.push_back(start);
}

} // namespace

int freePersonal(const Machine& machine)
{
    return machine.capacity - machine.teamSlots - machine.personalUsed();
}

int freeTeam(const Machine& machine)
{
    return machine.teamSlots - machine.teamUsed();
}

bool takesWork(const Machine& machine)
{
    const bool reachable = std::holds_alternative<Machine::Online>(machine.status)
        || std::holds_alternative<Machine::OnBattery>(machine.status);
    return reachable && !machine.pause;
}

Outcome run(std::vector<Machine> machines, std::vector<QueuedTask> queue, const std::vector<ZezuzozTask>& tasks,
            const std::vector<UsageAccount>& accounts)
{
    Outcome outcome{std::move(machines), std::move(queue), {}};
    while (const auto start = nextStart(outcome.machines, outcome.queue, tasks, accounts))
        apply(outcome, *start);
    return outcome;
}

std::optional<std::string> toastText(const std::vector<Start>& starts)
{
    if (starts.empty())
        return std::nullopt;
    std::string text = starts.front().taskID + " started on " + starts.front().machineID;
    if (starts.size() >= 2)
        text += " · +" + std::to_string(starts.size() - 1) + " more";
    return text;
}

} // namespace LocalDispatch
