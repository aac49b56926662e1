#pragma once

// Why a queued task of the local model still waits, as the one sentence the queue shows under it.

#include <TarvoZezuzoz/Models/Machine.h>
#include <TarvoZezuzoz/Models/QueuedTask.h>
#include <TarvoZezuzoz/Models/UsageAccount.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <string>
#include <vector>

namespace WaitingReasons {

// What keeps one machine from taking the task, in this order: asleep, offline, paused, at its usage
// limit, else full.
enum class Holdup { asleep, offline, paused, atLimit, full };
Holdup holdup(const Machine& machine, const std::vector<UsageAccount>& accounts);
// "mini is full".
std::string machineReason(const Machine& machine, const std::vector<UsageAccount>& accounts);

// `task` is the queued entry's task, none when no task has its id.
std::string reason(const QueuedTask& queued, const ZezuzozTask* task, const std::vector<Machine>& machines,
                   const std::vector<UsageAccount>& accounts);

} // namespace WaitingReasons
