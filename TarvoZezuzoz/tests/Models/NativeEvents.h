#pragma once

// Session events as the factory sends them, made short for tables of cases.

#include <TarvoKit/Wire/SessionEvents.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nativetest {

inline constexpr auto sessionId = "5b0c7c4e-1f2a-4b3c-9d4e-5f60718293a4";

template <class Payload>
Payload header(std::string id, std::uint64_t seq)
{
    Payload payload;
    payload.id = std::move(id);
    payload.session = sessionId;
    payload.seq = seq;
    payload.agent = "claude";
    return payload;
}

inline Wire::SessionEvent user(std::string id, std::uint64_t seq, std::string text = "hello")
{
    auto event = header<Wire::SessionEventUser>(std::move(id), seq);
    event.text = std::move(text);
    return event;
}

inline Wire::SessionEvent assistant(std::string id, std::uint64_t seq, std::string markdown = "Sure.")
{
    auto event = header<Wire::SessionEventAssistant>(std::move(id), seq);
    event.markdown = std::move(markdown);
    return event;
}

inline Wire::SessionEvent thinking(std::string id, std::uint64_t seq, std::string text)
{
    auto event = header<Wire::SessionEventThinking>(std::move(id), seq);
    event.text = std::move(text);
    return event;
}

inline Wire::ToolCallInfo call(std::string callId, std::string name, std::string summary,
                               std::optional<std::string> path = std::nullopt, std::optional<std::string> diff = std::nullopt)
{
    return Wire::ToolCallInfo{std::move(callId), std::move(name), std::move(summary), std::move(path), std::move(diff), std::nullopt};
}

inline Wire::SessionEvent toolCall(std::string id, std::uint64_t seq, Wire::ToolCallInfo info)
{
    auto event = header<Wire::SessionEventToolCall>(std::move(id), seq);
    event.call = std::move(info);
    return event;
}

inline Wire::SessionEventToolResult result(std::string id, std::uint64_t seq, std::string callId, bool ok,
                                           std::string text = {}, bool truncated = false)
{
    auto event = header<Wire::SessionEventToolResult>(std::move(id), seq);
    event.callId = std::move(callId);
    event.ok = ok;
    event.text = std::move(text);
    event.truncated = truncated;
    return event;
}

inline Wire::SessionEvent toolResult(std::string id, std::uint64_t seq, std::string callId, bool ok, std::string text = {})
{
    return result(std::move(id), seq, std::move(callId), ok, std::move(text));
}

inline Wire::PromptOption option(std::string key, std::string label, std::optional<Wire::PromptChoice> choice = std::nullopt)
{
    return Wire::PromptOption{std::move(key), std::move(label), std::move(choice)};
}

inline Wire::SessionEventPrompt promptPayload(std::string id, std::uint64_t seq, std::string text = "Run the tests?")
{
    auto event = header<Wire::SessionEventPrompt>(std::move(id), seq);
    event.text = std::move(text);
    event.options = {option("1", "Yes", Wire::PromptChoice::yes), option("2", "No", Wire::PromptChoice::no)};
    return event;
}

inline Wire::SessionEvent prompt(std::string id, std::uint64_t seq)
{
    return promptPayload(std::move(id), seq);
}

inline Wire::SessionEvent resolved(std::string id, std::uint64_t seq, std::string promptId)
{
    auto event = header<Wire::SessionEventPromptResolved>(std::move(id), seq);
    event.promptId = std::move(promptId);
    return event;
}

inline Wire::TurnUsage usage(std::uint64_t in, std::uint64_t out)
{
    Wire::TurnUsage usage;
    usage.inputTokens = in;
    usage.outputTokens = out;
    return usage;
}

inline Wire::SessionEvent turn(std::string id, std::uint64_t seq, Wire::TurnState state,
                               std::optional<Wire::TurnUsage> used = std::nullopt, std::optional<std::string> message = std::nullopt)
{
    auto event = header<Wire::SessionEventTurn>(std::move(id), seq);
    event.state = std::move(state);
    event.usage = std::move(used);
    event.message = std::move(message);
    return event;
}

inline Wire::SessionEventOther otherPayload(std::string id, std::uint64_t seq, std::string kind, std::string summary)
{
    auto event = header<Wire::SessionEventOther>(std::move(id), seq);
    event.kind = std::move(kind);
    event.summary = std::move(summary);
    return event;
}

inline Wire::SessionEvent other(std::string id, std::uint64_t seq, std::string kind, std::string summary)
{
    return otherPayload(std::move(id), seq, std::move(kind), std::move(summary));
}

inline Wire::SessionEvent unknownKind(std::string kind)
{
    return Wire::UnknownKind{std::move(kind), {}};
}

} // namespace nativetest
