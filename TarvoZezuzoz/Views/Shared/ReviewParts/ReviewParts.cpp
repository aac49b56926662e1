#include <TarvoZezuzoz/Components/Layout/BareBoxes.h>
#include <TarvoZezuzoz/Views/Shared/ReviewParts/ReviewParts.h>

#include <TarvoZezuzoz/Platform/Theme.h>

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace SymbolLiterals;
using Tone = ReviewRules::Tone;

namespace ReviewParts {

ThemeColor tone(Tone tone)
{
    switch (tone) {
    case Tone::text: return Theme::text;
    case Tone::muted: return Theme::textMuted;
    case Tone::faint: return Theme::textFaint;
    case Tone::accent: return Theme::accent;
    case Tone::merged: return Theme::State::merged;
    case Tone::awaitingApproval: return Theme::State::awaitingApproval;
    case Tone::cancelled: return Theme::State::cancelled;
    case Tone::reviewing: return Theme::State::reviewing;
    case Tone::planning: return Theme::State::planning;
    }
    return Theme::textMuted;
}

ThemeColor faded(ThemeColor color, double opacity)
{
    color.light.alpha *= opacity;
    color.dark.alpha *= opacity;
    return color;
}

Symbol symbol(std::string_view name)
{
    return Icons::find(name).value_or("questionmark"_symbol);
}

QString qt(const std::string& text)
{
    return QString::fromStdString(text);
}

CapsuleStyle pillStyle(const ReviewRules::Look& look, double height, double padding)
{
    CapsuleStyle style;
    style.symbol = symbol(look.symbol);
    style.symbolSize = 10.5;
    style.text = qt(look.text);
    style.textSize = 11.5;
    style.textWeight = QFont::DemiBold;
    style.spacing = 5;
    style.color = tone(look.tone);
    style.padding = padding;
    style.height = height;
    style.fillOpacity = 0.12;
    return style;
}

} // namespace ReviewParts
