#include <TarvoZezuzoz/Models/Machines/AccountLimitRules.h>

#include <algorithm>
#include <cmath>

namespace AccountLimitRules {

namespace {

// Products of shares and 100 land a few units in the last place off a whole number.
constexpr double binaryRoundingSlack = 1e-9;
constexpr double stepsPerWhole = 20;

std::string percentText(double fraction)
{
    std::string text = std::to_string(percent(fraction));
    text += '%';
    return text;
}

} // namespace

int percent(double fraction)
{
    const double hundredths = fraction * 100;
    return static_cast<int>(std::trunc(hundredths + std::copysign(binaryRoundingSlack, hundredths)));
}

double roundedToStep(double value)
{
    return std::round(value * stepsPerWhole) / stepsPerWhole;
}

double sliderValue(double value, double lowest, double highest)
{
    return std::clamp(roundedToStep(value), lowest, highest);
}

int stepPosition(double fraction)
{
    return static_cast<int>(std::lround(fraction * stepsPerWhole));
}

double positionValue(int position)
{
    return position / stepsPerWhole;
}

std::string productName(UsageProduct product)
{
    return product == UsageProduct::codex ? "Codex" : "Claude Code";
}

std::optional<double> switched(bool on)
{
    return on ? std::optional<double>(switchedOnCap) : std::nullopt;
}

bool reached(const std::optional<double>& cap, double used)
{
    return cap && used >= *cap;
}

std::string capText(const std::optional<double>& cap)
{
    if (!cap)
        return "No limit";
    std::string text = "Stop at ";
    text += percentText(*cap);
    return text;
}

std::string capNote(const UsageWindow& window, double cap)
{
    std::string text;
    if (reached(cap, window.used)) {
        text = "Already at ";
        text += percentText(window.used);
        text += ", so this machine won't take new work until ";
        text += window.resetsAt;
        text += '.';
        return text;
    }
    text = "Now ";
    text += percentText(window.used);
    text += " · resets ";
    text += window.resetsAt;
    text += " · leaves ";
    text += std::to_string(100 - percent(cap));
    text += "% for you";
    return text;
}

} // namespace AccountLimitRules
