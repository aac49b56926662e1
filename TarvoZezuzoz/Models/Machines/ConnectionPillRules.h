#pragma once

// How the live connection is told in a small pill, and what the too-new banner's update button
// does. No update framework runs here: where the scripted update is set up it stands in for one
// (and has no updater of its own to ask), else the button opens the product's web site.

#include <TarvoKit/Client/LiveConnection.h>

#include <optional>
#include <string>

namespace ConnectionPillRules {

enum class Tone { faint, muted, live, warning, failed };

struct Pill {
    std::string text;
    Tone tone = Tone::faint;
    friend bool operator==(const Pill&, const Pill&) = default;
};

// `host` is the factory's host in its percent-encoded form; none or empty leaves "Live · " alone.
Pill pill(const LiveConnection::Status& status, const std::optional<std::string>& host);

// What "Check for Updates" does, given whether the scripted update stands in for an update
// framework and whether a check may start now.
enum class CheckAction { startDemo, openWebSite };
struct CheckButton {
    bool enabled = false;
    CheckAction action = CheckAction::openWebSite;
    friend bool operator==(const CheckButton&, const CheckButton&) = default;
};
CheckButton checkButton(bool available, bool canCheck);

} // namespace ConnectionPillRules
