#pragma once

// What GitHub's CI would do to a task's checks, played on the sample organisation in demo mode:
// re-running one check or the failed ones, reading the results again, and the log of a check.
// Pure functions of the task value; a task without a pull request is left as it is.

#include <TarvoZezuzoz/Models/CheckLog/CheckLog.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <string>
#include <vector>

namespace DemoChecks {

// The first check of the pull request with this name; none without a pull request or such a check.
const CICheck* check(const ZezuzozTask& task, const std::string& name);
// The names of the failed checks, in order.
std::vector<std::string> failedChecks(const ZezuzozTask& task);
// The pull request's number, 0 without one.
int prNumber(const ZezuzozTask& task);

// The check starts again: running, its duration unknown. False when the task has no such check.
bool startRerun(ZezuzozTask& task, const std::string& name);
// A re-run check still running passes; the failing flag then follows the other checks.
void finishRerun(ZezuzozTask& task, const std::string& name);
// Every failed check starts again. False without a pull request.
bool startFailedReruns(ZezuzozTask& task);
// Every running check passes and nothing fails any more.
void finishFailedReruns(ZezuzozTask& task);
// The results read again: what was waiting or running has passed, and a pull request without
// checks gets its one test check. Failed checks stay failed. False without a pull request.
bool recheck(ZezuzozTask& task);

// What the builder is asked to do about the failed checks.
std::string fixRequest(const std::vector<std::string>& failed);

// The log a check of the sample organisation shows, failing or passing.
CheckLog sampleLog(const std::string& check, bool failed);

} // namespace DemoChecks
