#pragma once

// What the Apple checks row says of a run of the repository's checks on a Mac: its one line, the
// state its disc shows, and each command's result.

#include <TarvoZezuzoz/Models/PullRequest.h>

#include <TarvoKit/Wire/Checks.h>

#include <string>

namespace AppleChecksRules {

// "Waiting for a machine with A, B", "Passed on m · 0123456", ...
std::string text(const Wire::AppleChecks& apple);
// The check state whose glyph and colour the row's disc takes.
CICheck::Status discStatus(const Wire::AppleChecksState& state);
bool failed(const Wire::AppleChecks& apple);
// "Head 0123456 · message".
std::string headLine(const Wire::AppleChecks& apple);
// A run succeeded with exit code 0 in time.
bool succeeded(const Wire::CheckRun& run);
// "timed out", "exit 2 · 1.5s", "killed · 0.3s".
std::string result(const Wire::CheckRun& run);

} // namespace AppleChecksRules
