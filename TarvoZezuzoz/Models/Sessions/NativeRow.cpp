#include <TarvoZezuzoz/Models/Sessions/NativeRow.h>

#include <map>

namespace {

using Results = std::map<std::string, const Wire::SessionEventToolResult*>;

constexpr std::string_view whiteSpace = " \t\n\r\f\v";
constexpr std::string_view contentKey = R"("content":")";

std::string_view trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(whiteSpace);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(whiteSpace) - first + 1);
}

// The string value after the key, read up to its closing quote; a backslash keeps the character
// after it, and "\n" is a line feed.
std::string contentValue(std::string_view json, std::size_t from)
{
    std::string value;
    for (std::size_t i = from; i < json.size(); ++i) {
        if (json[i] == '"')
            break;
        if (json[i] == '\\') {
            if (++i == json.size())
                break;
            value += json[i] == 'n' ? '\n' : json[i];
            continue;
        }
        value += json[i];
    }
    return value;
}

// Later results for one call replace earlier ones.
Results resultsByCall(const std::vector<Wire::SessionEvent>& events)
{
    Results results;
    for (const Wire::SessionEvent& event : events)
        if (const auto* result = event.get<Wire::SessionEventToolResult>())
            results[result->callId] = result;
    return results;
}

std::optional<NativeRow> rowOf(const Wire::SessionEvent& event, const Results& results)
{
    if (const auto* user = event.get<Wire::SessionEventUser>())
        return NativeRow{NativeRow::User{user->id, user->text}};
    if (const auto* assistant = event.get<Wire::SessionEventAssistant>())
        return NativeRow{NativeRow::Assistant{assistant->id, assistant->markdown}};
    if (const auto* thinking = event.get<Wire::SessionEventThinking>())
        return NativeRow{NativeRow::Thinking{thinking->id, thinking->text}};
    if (const auto* call = event.get<Wire::SessionEventToolCall>()) {
        const auto found = results.find(call->call.callId);
        std::optional<Wire::SessionEventToolResult> result;
        if (found != results.end())
            result = *found->second;
        return NativeRow{NativeRow::Tool{call->id, call->call, std::move(result)}};
    }
    if (const auto* turn = event.get<Wire::SessionEventTurn>()) {
        if (turn->state == Wire::TurnState::error || turn->state == Wire::TurnState::interrupted)
            return NativeRow{NativeRow::TurnNote{turn->id, turn->state, turn->message}};
        return std::nullopt;
    }
    if (const auto* other = event.get<Wire::SessionEventOther>()) {
        if (std::optional<std::string> shown = NativeRow::shownText(*other))
            return NativeRow{NativeRow::Other{other->id, other->kind, std::move(*shown)}};
    }
    return std::nullopt;
}

} // namespace

const std::string& NativeRow::id() const
{
    return std::visit([](const auto& row) -> const std::string& { return row.id; }, value);
}

std::vector<NativeRow> NativeRow::rows(const std::vector<Wire::SessionEvent>& events)
{
    const Results results = resultsByCall(events);
    std::vector<NativeRow> rows;
    for (const Wire::SessionEvent& event : events)
        if (std::optional<NativeRow> row = rowOf(event, results))
            rows.push_back(std::move(*row));
    return rows;
}

std::optional<std::string> NativeRow::shownText(const Wire::SessionEventOther& event)
{
    const std::string_view summary = trimmed(event.summary);
    if (summary.empty() || event.kind == "invalid" || event.kind.find("snapshot") != std::string::npos)
        return std::nullopt;
    if (!summary.starts_with('{'))
        return std::string(summary);
    const std::size_t key = summary.find(contentKey);
    if (key == std::string_view::npos)
        return std::nullopt;
    std::string value = contentValue(summary, key + contentKey.size());
    if (value.empty())
        return std::nullopt;
    return value;
}
