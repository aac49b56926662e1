#pragma once

// The texts of the task page's card of linked Linear and Jira tickets and the request the task
// came from.

#include <TarvoZezuzoz/Models/IntakeRequest.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <string>

namespace LinkedTickets {

// "Requested by Maya in Slack #tarvo-requests".
std::string requestedBy(const IntakeRequest& request);
// "Agent questions go to the thread · 4 messages".
std::string threadLine(const IntakeRequest& request);
// What the agent reads, or that it reads none; empty for a task without links.
std::string footer(const ZezuzozTask& task);

} // namespace LinkedTickets
