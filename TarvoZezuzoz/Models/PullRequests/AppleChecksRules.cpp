#include "AppleChecksRules.h"

#include <TarvoZezuzoz/Models/ListText.h>

#include <array>
#include <cstdio>

namespace AppleChecksRules {

namespace {

std::string shortHead(const std::string& head)
{
    return head.substr(0, 7);
}

} // namespace

std::string text(const Wire::AppleChecks& apple)
{
    const std::string machine = apple.machine.value_or("a Mac");
    if (apple.state == Wire::AppleChecksState::waiting)
        return apple.reason ? *apple.reason : "Waiting for a machine with " + commaJoined(apple.needs);
    if (apple.state == Wire::AppleChecksState::running)
        return "Waiting for " + machine;
    if (apple.state == Wire::AppleChecksState::passed)
        return "Passed on " + machine + " · " + shortHead(apple.head);
    return "Failed on " + machine + " · " + shortHead(apple.head);
}

CICheck::Status discStatus(const Wire::AppleChecksState& state)
{
    if (state == Wire::AppleChecksState::running)
        return CICheck::Status::running;
    if (state == Wire::AppleChecksState::passed)
        return CICheck::Status::passed;
    if (state == Wire::AppleChecksState::failed)
        return CICheck::Status::failed;
    return CICheck::Status::queued;
}

bool failed(const Wire::AppleChecks& apple)
{
    return apple.state == Wire::AppleChecksState::failed;
}

std::string headLine(const Wire::AppleChecks& apple)
{
    std::string line = "Head " + shortHead(apple.head);
    if (apple.message)
        line += " · " + *apple.message;
    return line;
}

bool succeeded(const Wire::CheckRun& run)
{
    return run.code == 0 && !run.timedOut;
}

std::string result(const Wire::CheckRun& run)
{
    if (run.timedOut)
        return "timed out";
    std::array<char, 32> seconds{};
    std::snprintf(seconds.data(), seconds.size(), "%.1fs", static_cast<double>(run.ms) / 1000.0);
    return (run.code ? "exit " + std::to_string(*run.code) : std::string("killed")) + " · " + seconds.data();
}

} // namespace AppleChecksRules
