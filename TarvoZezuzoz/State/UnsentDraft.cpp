#include <TarvoZezuzoz/State/UnsentDraft.h>

#include <algorithm>

namespace UnsentDraft {

std::optional<ComposeDraft> load(std::string_view key, const DefaultsStore& defaults)
{
    const std::optional<std::string> stored = defaults.data(key);
    if (!stored)
        return std::nullopt;
    auto draft = composeDraftFromJSON(*stored);
    if (!draft || draft->isEmpty())
        return std::nullopt;
    return std::move(*draft);
}

void store(const std::optional<ComposeDraft>& draft, std::string_view key, DefaultsStore& defaults)
{
    if (!draft || draft->isEmpty())
        return defaults.removeObject(key);
    defaults.setData(key, encodedJSON(*draft));
}

} // namespace UnsentDraft

namespace LastTaskGoal {

std::string key(std::string_view factoryKey)
{
    std::string text = "lastTaskGoal.";
    text += factoryKey;
    return text;
}

std::optional<std::string> load(std::string_view factoryKey, const DefaultsStore& defaults, const std::vector<Goal>& goals)
{
    const auto stored = defaults.string(key(factoryKey));
    return stored ? storedGoalID(goals, *stored) : std::nullopt;
}

void store(std::string_view goal, std::string_view factoryKey, DefaultsStore& defaults)
{
    defaults.setString(key(factoryKey), goal);
}

} // namespace LastTaskGoal
