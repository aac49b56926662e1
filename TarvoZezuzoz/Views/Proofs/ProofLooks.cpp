#include "ProofLooks.h"

#include <TarvoZezuzoz/Components/ThemedLabel.h>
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

ThemedLabel* plainLabel(const QString& text, ThemeColor color, const QFont& font, QWidget* parent)
{
    auto* label = new ThemedLabel(text, color, font, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

Symbol symbol(std::string_view name)
{
    return Icons::find(name).value_or("circle.dashed"_symbol);
}

} // namespace ProofLooks
