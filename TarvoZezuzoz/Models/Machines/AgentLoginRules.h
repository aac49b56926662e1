#pragma once

// What the panel of one agent sign-in shows for the status the machine last reported: which stage
// it is in, which header control it offers, the outcome's text, the link it may open, and when the
// code runs out. The link comes from the machine's runner, so only an https address is offered.

#include <TarvoKit/Wire/Machines.h>

#include <QLocale>
#include <QString>
#include <QUrl>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace AgentLoginRules {

// How long the copy button reads "Copied" after a copy.
inline constexpr std::chrono::milliseconds copiedShown{2'000};
// How long a finished sign-in stays on screen.
inline constexpr std::chrono::milliseconds doneShown{4'000};

inline constexpr std::string_view askingText = "Asking the machine for a code\u2026";
inline constexpr std::string_view linkStep = "1. Open this link and sign in to your account";
inline constexpr std::string_view codeStep = "2. Enter this one-time code";
inline constexpr std::string_view waitingText = "Waiting for you to finish in the browser\u2026";
inline constexpr std::string_view warningText =
    "Only use this code if you started this sign-in. Anyone who enters it signs this machine into their account.";
inline constexpr std::string_view doneText = "Signed in";

// An unrecognised state reads as the machine still asking.
enum class Stage { asking, waiting, done, failed, cancelled };
Stage stage(const Wire::AgentLoginState& state);
// Starting and waiting offer "Cancel"; every other state the close button.
bool offersCancel(const Wire::AgentLoginState& state);
// The failed or cancelled status's message, else the stage's own words.
std::string outcomeText(const Wire::AgentLoginStatus& status);
// The sign-in page when the address is an https address with a host; none otherwise.
std::optional<QUrl> signInLink(const std::optional<std::string>& url);
// "· expires " and the moment's time of day in the locale's short format, without a date; none for
// a moment no date can hold.
std::optional<QString> expiryText(std::uint64_t expiresAt, const QLocale& locale = QLocale());

} // namespace AgentLoginRules
