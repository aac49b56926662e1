#include "ProofLooks.h"

#include <TarvoZezuzoz/Platform/Theme.h>

namespace ProofLooks {

using namespace SymbolLiterals;

ThemeColor color(ProofRules::Tone tone)
{
    switch (tone) {
    case ProofRules::Tone::faint: return Theme::textFaint;
    case ProofRules::Tone::muted: return Theme::textMuted;
    case ProofRules::Tone::text: return Theme::text;
    case ProofRules::Tone::building: return Theme::State::building;
    case ProofRules::Tone::merged: return Theme::State::merged;
    case ProofRules::Tone::cancelled: return Theme::State::cancelled;
    }
    return Theme::textFaint;
}

Symbol symbol(std::string_view name)
{
    return Icons::find(name).value_or("circle.dashed"_symbol);
}

} // namespace ProofLooks
