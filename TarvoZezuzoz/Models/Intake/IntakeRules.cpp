#include <TarvoZezuzoz/Models/Intake/IntakeRules.h>

#include <TarvoZezuzoz/Models/CountText.h>
#include <TarvoZezuzoz/Models/Palette.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>

#include <QUuid>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <variant>

namespace IntakeRules {

namespace {

template <class... Cases>
struct Overloaded : Cases... {
    using Cases::operator()...;
};
template <class... Cases>
Overloaded(Cases...) -> Overloaded<Cases...>;

constexpr ColorPair slackColor = ColorPair::fromHex(0xE01E5A, 0xE01E5A);
constexpr ColorPair linearColor = ColorPair::fromHex(0x5E6AD2, 0x5E6AD2);
constexpr ColorPair jiraColor = ColorPair::fromHex(0x2684FF, 0x2684FF);

} // namespace

std::string label(const IntakeSource& source)
{
    return std::visit(Overloaded{[](const IntakeSource::Slack& slack) { return "Slack " + slack.channel; },
                                 [](const IntakeSource::Linear&) { return std::string("Linear"); },
                                 [](const IntakeSource::Jira&) { return std::string("Jira"); },
                                 [](const IntakeSource::Api&) { return std::string("the API"); }},
                      source.kind);
}

std::string_view glyph(const IntakeSource& source)
{
    static constexpr std::array<std::string_view, 4> glyphs{"number", "line.diagonal", "diamond.fill", "curlybraces"};
    return glyphs[source.kind.index()];
}

bool isChat(const IntakeSource& source)
{
    return label(source).starts_with("Slack");
}

ColorPair color(const IntakeSource& source)
{
    static constexpr std::array<ColorPair, 4> colors{slackColor, linearColor, jiraColor, Palette::textMuted};
    return colors[source.kind.index()];
}

std::string_view glyph(TicketLink::System system)
{
    return system == TicketLink::System::jira ? "diamond.fill" : "line.diagonal";
}

ColorPair color(TicketLink::System system)
{
    return system == TicketLink::System::jira ? jiraColor : linearColor;
}

std::string keys(const std::vector<TicketLink>& tickets, std::string_view separator)
{
    std::string joined;
    for (const TicketLink& ticket : tickets) {
        if (!joined.empty())
            joined += separator;
        joined += ticket.key;
    }
    return joined;
}

ThreadMessage botMessage(std::string text)
{
    return ThreadMessage{QUuid::createUuid(), ZezuzozData::bot(), std::move(text), "now", true, std::nullopt};
}

ThreadMessage message(const Agent& author, std::string text)
{
    return ThreadMessage{QUuid::createUuid(), author, std::move(text), "now", false, std::nullopt};
}

void accept(IntakeRequest& request, const std::string& taskID, const std::optional<std::string>& agent)
{
    request.status = IntakeStatus::accepted(taskID);
    std::string text = "Tracking this as " + taskID;
    if (agent)
        text += ". " + *agent + " is planning it";
    request.thread.push_back(botMessage(text + ". I'll post questions here, and the thread updates when it merges."));
}

void attached(IntakeRequest& request, const std::string& taskID)
{
    request.status = IntakeStatus::accepted(taskID);
    request.thread.push_back(botMessage("Added to " + taskID + ". Its agent will read " + keys(request.tickets, " and ") +
                                        " as context. I'll update this thread when it ships."));
}

void asked(IntakeRequest& request, std::string question)
{
    request.thread.push_back(botMessage(std::move(question)));
    request.status = IntakeStatus::clarifying();
}

void answered(IntakeRequest& request)
{
    request.thread.push_back(message(request.requester, "Good question. 2.31 and up, iOS only so far. Android looks fine."));
    request.status = IntakeStatus::newRequest();
    request.gaps.clear();
}

void declined(IntakeRequest& request, const Agent& me)
{
    request.status = IntakeStatus::declined();
    request.thread.push_back(botMessage(me.firstName() + " passed on this for now. Reply here if it becomes urgent."));
}

void attach(ZezuzozTask& task, const IntakeRequest& request, const Agent& me)
{
    for (const TicketLink& ticket : request.tickets)
        if (std::ranges::none_of(task.tickets, [&](const TicketLink& held) { return held.key == ticket.key; }))
            task.tickets.push_back(ticket);
    task.activity.insert(task.activity.begin(),
                         ActivityItem{me.name, "Linked " + keys(request.tickets, ", ") + " from " + request.requester.firstName() + "'s request",
                                      "now", me.github});
}

std::string attachToast(const IntakeRequest& request, const std::string& taskID)
{
    return "Linked " + countText(request.tickets.size(), "ticket", "tickets") + " to " + taskID;
}

std::string replyToast(const IntakeRequest& request)
{
    return request.requester.firstName() + " replied in " + label(request.source);
}

std::string brief(const IntakeRequest& request)
{
    std::vector<IntakeBrief::Message> thread;
    for (const ThreadMessage& each : request.thread)
        thread.push_back({each.author.name, each.text, each.isBot});
    std::vector<IntakeBrief::Ticket> tickets;
    for (const TicketLink& ticket : request.tickets)
        tickets.emplace_back(ticket.key, ticket.title);
    return IntakeBrief::compose(request.requester.name, label(request.source), thread, tickets);
}

bool isFinished(std::optional<TaskState> state)
{
    return state == TaskState::merged || state == TaskState::cancelled || state == TaskState::closed;
}

std::string gapQuestion(std::string_view gap)
{
    std::string text(gap);
    if (!text.empty())
        text[0] = char(std::tolower(static_cast<unsigned char>(text[0])));
    if (!text.ends_with('?'))
        text += '?';
    return "Quick question: " + text;
}

std::string trimmedReply(std::string_view text)
{
    const auto blank = [](char each) { return each == ' ' || each == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

namespace {

bool splitsMessageWords(char c)
{
    return c == ' ' || c == ',' || c == '.' || c == '(' || c == ')';
}

// An upper-case letter, up to nine more upper-case letters or digits, a hyphen and one or more digits.
bool isReference(std::string_view word)
{
    const std::size_t hyphen = word.find('-');
    if (hyphen == std::string_view::npos || hyphen == 0 || hyphen > 10 || hyphen + 1 == word.size())
        return false;
    const auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (!upper(word[0]))
        return false;
    for (const char c : word.substr(1, hyphen - 1))
        if (!upper(c) && !digit(c))
            return false;
    return std::ranges::all_of(word.substr(hyphen + 1), digit);
}

} // namespace

std::vector<MarkedSpan> markedSpans(std::string_view text)
{
    std::vector<MarkedSpan> spans;
    std::size_t begin = 0;
    for (std::size_t at = 0; at <= text.size(); ++at) {
        if (at < text.size() && !splitsMessageWords(text[at]))
            continue;
        const std::string_view word = text.substr(begin, at - begin);
        if (!word.empty() && (word.front() == '@' || isReference(word)))
            spans.push_back(MarkedSpan{begin, word.size(), word.front() == '@'});
        begin = at + 1;
    }
    return spans;
}

} // namespace IntakeRules
