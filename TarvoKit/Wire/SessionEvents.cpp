#include <TarvoKit/Wire/SessionEvents.h>

#include <TarvoKit/Wire/CodingImpl.h>

WIRE_CODING_INSTANTIATE(Wire::SessionEventCursor)
WIRE_CODING_INSTANTIATE(Wire::ToolCallInfo)
WIRE_CODING_INSTANTIATE(Wire::PromptOption)
WIRE_CODING_INSTANTIATE(Wire::TurnUsage)
WIRE_CODING_INSTANTIATE(Wire::SessionEventUser)
WIRE_CODING_INSTANTIATE(Wire::SessionEventAssistant)
WIRE_CODING_INSTANTIATE(Wire::SessionEventThinking)
WIRE_CODING_INSTANTIATE(Wire::SessionEventToolCall)
WIRE_CODING_INSTANTIATE(Wire::SessionEventToolResult)
WIRE_CODING_INSTANTIATE(Wire::SessionEventPrompt)
WIRE_CODING_INSTANTIATE(Wire::SessionEventPromptResolved)
WIRE_CODING_INSTANTIATE(Wire::SessionEventTurn)
WIRE_CODING_INSTANTIATE(Wire::SessionEventOther)
WIRE_CODING_INSTANTIATE(Wire::SessionEvent)
WIRE_CODING_INSTANTIATE(Wire::SessionInputText)
WIRE_CODING_INSTANTIATE(Wire::SessionInputSlash)
WIRE_CODING_INSTANTIATE(Wire::SessionInputKey)
WIRE_CODING_INSTANTIATE(Wire::SessionInput)
