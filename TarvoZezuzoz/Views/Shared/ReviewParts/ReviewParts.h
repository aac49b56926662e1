#pragma once

// The small pieces the review views (and the findings explorer and the inspector) share: the theme
// colour of a tone, the symbol of a name, the plain row and column, and the style of a review pill.
// The widgets beside this file are the rest of the kit: the rounded frame a card sits on (`Frame`), a
// clickable row (`ClickArea`), a painted button (`CardButton`), a bar (`CapsuleBar`) and the three
// views of a review round (`VerdictPill`, `RoundTrack`, `FindingRow`).

#include <TarvoZezuzoz/Components/CapsuleBadge.h>
#include <TarvoZezuzoz/Models/Review/ReviewRules.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QString>

#include <string>
#include <string_view>

class QBoxLayout;
class QWidget;

namespace ReviewParts {

ThemeColor tone(ReviewRules::Tone tone);
// The colour at a share of its opacity.
ThemeColor faded(ThemeColor color, double opacity);
// A symbol of the icon map by name; a name it lacks draws the question symbol.
Symbol symbol(std::string_view name);
QString qt(const std::string& text);

CapsuleStyle pillStyle(const ReviewRules::Look& look, double height, double padding);

} // namespace ReviewParts
