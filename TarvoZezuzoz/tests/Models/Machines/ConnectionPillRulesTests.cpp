// How the connection pill tells each state of the live link, and what the too-new banner's
// update button does.

#include <TarvoZezuzoz/Models/Machines/ConnectionPillRules.h>

#include <gtest/gtest.h>

namespace connectionpillrulestest {

using namespace ConnectionPillRules;
using Phase = LiveConnection::Phase;

TEST(ConnectionPillText, OneLinePerState)
{
    struct Row {
        const char* name;
        LiveConnection::Status status;
        std::optional<std::string> host;
        Pill pill;
    };
    const std::vector<Row> rows = {
        {"signed out", {Phase::signedOut, 0, ""}, std::nullopt, {"Signed out", Tone::faint}},
        {"connecting", {Phase::connecting, 0, ""}, "f.example", {"Connecting\u2026", Tone::muted}},
        {"waiting for the snapshot", {Phase::awaitingSnapshot, 0, ""}, "f.example", {"Connecting\u2026", Tone::muted}},
        {"live with a host", {Phase::live, 0, ""}, "f.example", {"Live \u00B7 f.example", Tone::live}},
        {"live, host percent-encoded", {Phase::live, 0, ""}, "my%20box", {"Live \u00B7 my%20box", Tone::live}},
        {"live without a server", {Phase::live, 0, ""}, std::nullopt, {"Live \u00B7 ", Tone::live}},
        {"live with an empty host", {Phase::live, 0, ""}, "", {"Live \u00B7 ", Tone::live}},
        {"too new", {Phase::tooNew, 0, ""}, "f.example", {"Update needed", Tone::warning}},
        {"first retry", {Phase::reconnecting, 1, "Lost the connection."}, "f.example", {"Lost the connection. Retrying\u2026", Tone::warning}},
        {"second retry", {Phase::reconnecting, 2, "Lost the connection."}, "f.example", {"Lost the connection. Retrying (2)\u2026", Tone::warning}},
        {"empty reason", {Phase::reconnecting, 1, ""}, "f.example", {" Retrying\u2026", Tone::warning}},
        {"sign-in needed", {Phase::signInNeeded, 3, "The factory refused the token."}, "f.example", {"Sign in again", Tone::failed}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(pill(row.status, row.host), row.pill) << row.name;
}

TEST(TooNewCheckButton, WebSiteWithoutTheScriptedUpdateElseItsOwnState)
{
    const std::vector<std::tuple<const char*, bool, bool, CheckButton>> rows = {
        {"no updater, can check", false, true, {true, CheckAction::openWebSite}},
        {"no updater, cannot check", false, false, {true, CheckAction::openWebSite}},
        {"scripted update, can check", true, true, {true, CheckAction::startDemo}},
        {"scripted update under way", true, false, {false, CheckAction::startDemo}},
    };
    for (const auto& [name, available, canCheck, button] : rows)
        EXPECT_EQ(checkButton(available, canCheck), button) << name;
}

} // namespace connectionpillrulestest
