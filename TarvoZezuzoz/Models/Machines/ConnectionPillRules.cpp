#include <TarvoZezuzoz/Models/Machines/ConnectionPillRules.h>

namespace ConnectionPillRules {

namespace {

std::string retrying(const LiveConnection::Status& status)
{
    std::string text = status.reason + " Retrying";
    if (status.attempt >= 2)
        text += " (" + std::to_string(status.attempt) + ")";
    return text + "\u2026";
}

} // namespace

Pill pill(const LiveConnection::Status& status, const std::optional<std::string>& host)
{
    using Phase = LiveConnection::Phase;
    switch (status.phase) {
    case Phase::signedOut: return {"Signed out", Tone::faint};
    case Phase::connecting:
    case Phase::awaitingSnapshot: return {"Connecting\u2026", Tone::muted};
    case Phase::live: return {"Live \u00B7 " + host.value_or(std::string()), Tone::live};
    case Phase::tooNew: return {"Update needed", Tone::warning};
    case Phase::reconnecting: return {retrying(status), Tone::warning};
    case Phase::signInNeeded: return {"Sign in again", Tone::failed};
    }
    return {"Signed out", Tone::faint};
}

CheckButton checkButton(bool available, bool canCheck)
{
    if (!available)
        return {true, CheckAction::openWebSite};
    return {canCheck, CheckAction::startDemo};
}

} // namespace ConnectionPillRules
