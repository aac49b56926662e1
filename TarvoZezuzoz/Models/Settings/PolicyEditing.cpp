#include <TarvoZezuzoz/Models/Settings/PolicyEditing.h>

#include <utility>

namespace SettingsRules {

bool sameSettings(const Wire::RiskPolicy& one, const Wire::RiskPolicy& other)
{
    const auto on = [](const std::optional<bool>& value) { return value.value_or(true); };
    return on(one.autoMerges) == on(other.autoMerges) && on(one.autoFixMerges) == on(other.autoFixMerges)
        && on(one.autoFixChecks) == on(other.autoFixChecks) && one.scoutItems.value_or(3) == other.scoutItems.value_or(3);
}

const Wire::RiskPolicy& PolicyEditing::shown(const Wire::RiskPolicy& factory) const
{
    return chosen ? *chosen : factory;
}

void PolicyEditing::send(Wire::RiskPolicy policy, Holds compare)
{
    chosen = std::move(policy);
    holds = compare;
    refusal.reset();
    saved = false;
}

void PolicyEditing::refuse(std::string reason)
{
    if (chosen && !refusal)
        refusal = std::move(reason);
}

// A refused choice that the factory comes to hold by someone else's change is no longer the
// person's to keep; it is not their save either, so it is not marked saved.
void PolicyEditing::take(const Wire::RiskPolicy& factory)
{
    if (!chosen || !holds(factory, *chosen))
        return;
    saved = !refusal;
    chosen.reset();
    refusal.reset();
}

PolicyEditing::Mark PolicyEditing::mark() const
{
    if (refusal)
        return Mark::refused;
    if (chosen)
        return Mark::pending;
    return saved ? Mark::saved : Mark::none;
}

std::optional<std::string> PolicyEditing::text() const
{
    switch (mark()) {
    case Mark::none:
        return std::nullopt;
    case Mark::pending:
        return "Saving\u2026";
    case Mark::saved:
        return "Saved";
    case Mark::refused:
        return "Not saved: " + *refusal;
    }
    return std::nullopt;
}

} // namespace SettingsRules
