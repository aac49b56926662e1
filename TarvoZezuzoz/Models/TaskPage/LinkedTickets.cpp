#include <TarvoZezuzoz/Models/TaskPage/LinkedTickets.h>

#include <TarvoZezuzoz/Models/Intake/IntakeRules.h>

namespace LinkedTickets {

std::string requestedBy(const IntakeRequest& request)
{
    return "Requested by " + request.requester.firstName() + " in " + IntakeRules::label(request.source);
}

std::string threadLine(const IntakeRequest& request)
{
    return "Agent questions go to the thread \u00B7 " + std::to_string(request.thread.size()) + " messages";
}

std::string footer(const ZezuzozTask& task)
{
    if (task.tickets.empty())
        return {};
    std::size_t given = 0;
    int comments = 0;
    for (const TicketLink& ticket : task.tickets) {
        if (!ticket.asContext)
            continue;
        ++given;
        comments += ticket.comments;
    }
    if (given == 0)
        return "No tickets are given to the agent.";
    const std::string reader = task.agent ? task.agent->name : std::string("The agent");
    return reader + " reads " + std::to_string(given) + (given == 1 ? " ticket" : " tickets") + " (" + std::to_string(comments)
           + " comments) as context. Status syncs back when this merges.";
}

} // namespace LinkedTickets
