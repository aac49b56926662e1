#include <TarvoKit/Client/IntakeBrief.h>

#include <TarvoKit/Client/UnicodeText.h>

namespace IntakeBrief {
namespace {

// The length of the line break at the start of `text`: "\r\n", "\r" or "\n"; 0 when none.
std::size_t lineBreakAt(std::string_view text)
{
    if (text.starts_with("\r\n"))
        return 2;
    if (text.starts_with('\r') || text.starts_with('\n'))
        return 1;
    return 0;
}

// "> " before every line of the text; each line keeps its own line break.
std::string quoted(std::string_view text)
{
    std::string out = "> ";
    for (std::size_t i = 0; i < text.size();) {
        if (const std::size_t lineBreak = lineBreakAt(text.substr(i))) {
            out += text.substr(i, lineBreak);
            out += "> ";
            i += lineBreak;
        } else {
            out += text[i++];
        }
    }
    return out;
}

// The text on one line: each line break becomes a space.
std::string oneLine(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (const std::size_t lineBreak = lineBreakAt(text.substr(i))) {
            out += ' ';
            i += lineBreak;
        } else {
            out += text[i++];
        }
    }
    return out;
}

// The first piece of the author split at spaces, or the author unchanged when it has none.
std::string_view firstWord(std::string_view author)
{
    const std::size_t begin = author.find_first_not_of(' ');
    if (begin == std::string_view::npos)
        return author;
    const std::size_t end = author.find(' ', begin);
    return author.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
}

} // namespace

std::string compose(std::string_view requester, std::string_view source, const std::vector<Message>& thread,
                    const std::vector<Ticket>& tickets)
{
    std::string brief;
    bool first = true;
    for (const Message& message : thread) {
        if (message.isBot)
            continue;
        if (!first)
            brief += "\n>\n";
        first = false;
        brief += quoted(message.text);
        brief += "\n> \u2014 ";
        brief += oneLine(firstWord(message.author));
    }
    brief += "\n\n## Context\nRequested by ";
    brief += oneLine(requester);
    brief += " in ";
    brief += oneLine(source);
    brief += ".\n";
    for (std::size_t i = 0; i < tickets.size(); ++i) {
        if (i > 0)
            brief += '\n';
        brief += "- " + oneLine(tickets[i].first) + ": " + oneLine(tickets[i].second);
    }
    brief += "\n\n## Done when\n- [ ]";
    return brief;
}

std::string compose(const Wire::IntakeRequest& request, const std::optional<std::string>& source)
{
    std::vector<Message> thread;
    thread.reserve(request.thread.size());
    for (const Wire::IntakeMessage& message : request.thread)
        thread.push_back({message.author, message.text, message.bot});
    std::vector<Ticket> tickets;
    tickets.reserve(request.tickets.size());
    for (const Wire::TicketLink& ticket : request.tickets)
        tickets.emplace_back(ticket.key, ticket.title);
    return compose(request.requester, source ? *source : sourceTitle(request), thread, tickets);
}

std::string sourceTitle(const Wire::IntakeRequest& request)
{
    if (request.source == "slack")
        return std::string(UnicodeText::trimSpaces("Slack " + request.channel.value_or("")));
    if (request.source == "linear")
        return "Linear";
    if (request.source == "jira")
        return "Jira";
    return "the API";
}

} // namespace IntakeBrief
