#include <TarvoZezuzoz/Live/LiveAdapter.h>

#include <TarvoZezuzoz/Models/DerivedID.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>

#include <TarvoKit/Client/UnicodeText.h>

#include <algorithm>

namespace LiveAdapter {

namespace {

// A member by login, or a chat user who is no member: such a person keeps the chat name, a colour
// of its own and no avatar.
Agent personBehind(const std::string& name, const std::vector<Wire::Member>& members)
{
    if (std::ranges::find(members, name, &Wire::Member::login) != members.end())
        return person(name, members);
    return Agent{name, color(name), true, std::nullopt, false};
}

IntakeSource source(const Wire::IntakeRequest& request)
{
    if (request.source == "slack")
        return IntakeSource{IntakeSource::Slack{request.channel.value_or("")}};
    if (request.source == "linear")
        return IntakeSource{IntakeSource::Linear{}};
    if (request.source == "jira")
        return IntakeSource{IntakeSource::Jira{}};
    return IntakeSource{IntakeSource::Api{}};
}

// The protocol's messages carry no identity: each takes its request's and its place in the thread.
ThreadMessage message(const Wire::IntakeMessage& message, QUuid id, const std::vector<Wire::Member>& members, const Ages& ages)
{
    const Agent author = message.bot ? ZezuzozData::bot() : personBehind(message.author, members);
    return ThreadMessage{id, author, message.text, ages.ago(message.at), message.bot, message.relayedFrom};
}

std::string suggestedGoal(const std::optional<std::string>& suggested, const std::vector<Wire::Goal>& goals)
{
    if (suggested) {
        const auto goal = std::ranges::find(goals, *suggested, &Wire::Goal::id);
        if (goal != goals.end())
            return goal->name;
    }
    return goals.empty() ? std::string() : goals.front().name;
}

} // namespace

TicketLink ticket(const Wire::TicketLink& ticket)
{
    const auto system
        = UnicodeText::lowercased(ticket.system) == "jira" ? TicketLink::System::jira : TicketLink::System::linear;
    return TicketLink{system, ticket.key, ticket.title, ticket.status, 0, ticket.asContext};
}

IntakeRequest request(const Wire::IntakeRequest& request, const std::vector<Wire::Goal>& goals,
    const std::vector<Wire::Member>& members, const Ages& ages)
{
    IntakeRequest result;
    result.id = request.id;
    result.source = source(request);
    result.requester = personBehind(request.requester, members);
    result.title = request.title;
    result.when = ages.ago(request.at);
    for (std::size_t i = 0; i < request.thread.size(); ++i)
        result.thread.push_back(message(request.thread[i], derivedID(request.id, "message", i), members, ages));
    for (const auto& each : request.tickets)
        result.tickets.push_back(ticket(each));
    result.status = IntakeStatus(request.status, request.taskId);
    result.suggestedGoal = suggestedGoal(request.suggestedGoal, goals);
    result.relatedTask = request.relatedTask;
    result.gaps = request.gaps;
    return result;
}

std::optional<Wire::PromptAdditions> prompts(const Wire::PromptAdditions& additions)
{
    const auto trimmed = [](const std::string& text) { return std::string(UnicodeText::trimWhitespace(text)); };
    Wire::PromptAdditions result{trimmed(additions.planner), trimmed(additions.builder), trimmed(additions.reviewer)};
    if (result.planner.empty() && result.builder.empty() && result.reviewer.empty())
        return std::nullopt;
    return result;
}

} // namespace LiveAdapter
