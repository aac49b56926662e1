#include <TarvoZezuzoz/Models/Machines/ShareableChipRules.h>

namespace ShareableChipRules {

std::string text(const Facts& facts)
{
    if (facts.shareable)
        return "Shareable";
    return facts.mine ? "Your machines" : facts.ownerFirstName + "'s machines";
}

std::string tooltip(const Facts& facts)
{
    if (facts.mine)
        return facts.shareable ? "Can run in teammates' team slots. Click to keep it on your machines."
                               : "Only runs on your machines. Click to let it use team slots.";
    return facts.ownerFirstName + (facts.shareable ? " lets this run in team slots." : " keeps this on their own machines.");
}

std::optional<bool> clicked(const Facts& facts)
{
    if (!facts.mine)
        return std::nullopt;
    return !facts.shareable;
}

} // namespace ShareableChipRules
