#pragma once

// What the usage limit of one agent account on one machine reads like, and how its controls store
// it: a cap per window, the share of the window at which the machine stops taking new work. Shares
// are shown as whole percents cut toward zero; values set with a slider land on steps of 0.05.

#include <TarvoZezuzoz/Models/UsageAccount.h>

#include <optional>
#include <string>

namespace AccountLimitRules {

inline constexpr double step = 0.05;
// A cap switched on starts here, whatever it was before it was switched off.
inline constexpr double switchedOnCap = 0.8;
inline constexpr double lowestCap = 0.3;
inline constexpr double highestCap = 1.0;

// The share as a whole percent, cut toward zero: 0.85 gives 85, 0.999 gives 99. A share that is a
// whole percent short of its binary form (0.57 is a hair below 57 hundredths) still gives it.
int percent(double fraction);
// The nearest multiple of the step, halves away from zero: 0.872 gives 0.85, 0.875 gives 0.9.
double roundedToStep(double value);
// The value rounded to the step and kept within the bounds a slider offers.
double sliderValue(double value, double lowest, double highest);

// The slider position of a share on a slider of whole steps, and the share a position stands for.
int stepPosition(double fraction);
double positionValue(int position);

// "Codex" for Codex, "Claude Code" for every other product.
std::string productName(UsageProduct product);

// What a cap's switch stores.
std::optional<double> switched(bool on);
// At or above the cap, as fractions before any rounding; never without a cap.
bool reached(const std::optional<double>& cap, double used);

// "Stop at 80%" for a cap, "No limit" without one.
std::string capText(const std::optional<double>& cap);
// Under a cap that is set: how far the window is and when it resets, or, once reached, until when
// the machine takes no new work.
std::string capNote(const UsageWindow& window, double cap);

} // namespace AccountLimitRules
