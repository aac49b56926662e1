#include <TarvoKit/Wire/Sessions.h>

#include <TarvoKit/Wire/CodingImpl.h>

WIRE_CODING_INSTANTIATE(Wire::SessionInfo)
WIRE_CODING_INSTANTIATE(Wire::Activity)
WIRE_CODING_INSTANTIATE(Wire::SessionShare)
WIRE_CODING_INSTANTIATE(Wire::ShareGrant)
WIRE_CODING_INSTANTIATE(Wire::LiveSession)
WIRE_CODING_INSTANTIATE(Wire::SessionEnd)

namespace Wire {
namespace {

// A member that is a non-empty string, else none: other kinds count as missing.
std::optional<std::string> nonEmptyString(const JSONValue& object, const std::string& key)
{
    const JSONValue* member = object.member(key);
    const std::string* text = member ? member->asString() : nullptr;
    if (!text || text->empty())
        return std::nullopt;
    return *text;
}

} // namespace

std::optional<PermissionPrompt> Activity::permission() const
{
    if (state != AgentState::waiting || !question)
        return std::nullopt;
    const JSONValue* request = question->member("permission");
    if (!request || !request->asObject())
        return std::nullopt;
    const JSONValue* tool = request->member("tool");
    if (!tool || !tool->asString())
        return std::nullopt;
    PermissionPrompt prompt{*tool->asString(), *tool->asString(), std::nullopt, std::nullopt};
    if (auto summary = nonEmptyString(*request, "summary"))
        prompt.summary = std::move(*summary);
    prompt.detail = nonEmptyString(*request, "detail");
    prompt.warning = nonEmptyString(*request, "warning");
    return prompt;
}

} // namespace Wire
