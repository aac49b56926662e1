#include <TarvoZezuzoz/Models/Sessions/NativeStatusLine.h>

#include <charconv>
#include <vector>

namespace NativeStatusLine {

namespace {

// Rounded to nearest with "." as the decimal point: to_chars never reads the person's locale.
std::string fixed(double value, int decimals)
{
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, written.ptr);
}

} // namespace

Activity activity(const std::optional<Wire::TurnState>& state)
{
    if (state && *state == Wire::TurnState::running)
        return Activity::working;
    if (state && *state == Wire::TurnState::waiting)
        return Activity::waiting;
    return Activity::idle;
}

const char* word(Activity activity)
{
    switch (activity) {
    case Activity::working:
        return "Working…";
    case Activity::waiting:
        return "Waiting on you";
    case Activity::idle:
        break;
    }
    return "Idle";
}

std::string tokens(std::uint64_t count)
{
    if (count < 1000)
        return std::to_string(count);
    return fixed(double(count) / 1000.0, 1) + "k";
}

std::string duration(std::uint64_t milliseconds)
{
    if (milliseconds < 60000)
        return fixed(double(milliseconds) / 1000.0, 1) + "s";
    return std::to_string(milliseconds / 60000) + "m " + std::to_string(milliseconds % 60000 / 1000) + "s";
}

std::string cost(double dollars)
{
    return "$" + fixed(dollars, 2);
}

std::string describe(const Wire::TurnUsage& usage)
{
    const std::uint64_t in = usage.inputTokens + usage.cacheReadTokens.value_or(0) + usage.cacheWriteTokens.value_or(0);
    std::vector<std::string> parts{tokens(in) + " in", tokens(usage.outputTokens) + " out"};
    if (usage.costUsd)
        parts.push_back(cost(*usage.costUsd));
    if (usage.durationMs)
        parts.push_back(duration(*usage.durationMs));
    std::string text = "Last turn";
    for (const std::string& part : parts)
        text += " · " + part;
    return text;
}

} // namespace NativeStatusLine
