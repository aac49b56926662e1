#pragma once

// What the screen of one live session shows and allows, worked out from the live records: the title
// block's texts, the attach command, who may share or end the session, who is read-only, the share
// and status bar texts, and how an ended session is told.

#include <TarvoZezuzoz/Models/ColorPair.h>
#include <TarvoZezuzoz/Models/Sessions/SessionViewMode.h>

#include <TarvoKit/Wire/Machines.h>
#include <TarvoKit/Wire/Members.h>
#include <TarvoKit/Wire/Sessions.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace LiveSessionRules {

struct Tinted {
    std::string text;
    ColorPair color;
    friend bool operator==(const Tinted&, const Tinted&) = default;
};

// The pill beside the title; an unknown state reads "Busy".
Tinted activityPill(const Wire::AgentState& state);
// What a session's panel says while the factory reports its machine offline: the runner is not
// connected, so nothing typed reaches the agent and its last activity may be long gone.
struct OfflineSession {
    std::string status;
    std::string notice;
    Tinted chip;
};
OfflineSession offlineSession(const std::string& machineName);

// The path with the home folder shown as "~". Only whole folders count: "/home/anna/x" is not in
// "/home/ann".
std::string homeAbbreviated(std::string_view path, std::string_view home);

// A hyphenated UUID of hex digits, either case.
bool isUuid(std::string_view text);
// The text as one shell word: unchanged when it holds only characters no shell reads specially,
// else in single quotes.
std::string shellWord(std::string_view text);
// The command that attaches to the session's tmux from a shell on its machine, with the socket the
// machine's runner reported. None when the runner did not say, or its socket name or the session id
// could point the command elsewhere (a "/" in the name, control characters); an id that is no UUID
// is quoted.
std::optional<std::string> attachCommand(const std::optional<std::string>& socketName, std::string_view sessionID);
// "tarvo-" and the first 8 characters of the id: the session's tmux name, shortened.
std::string shortTmuxName(std::string_view sessionID);

// Who may share: the machine's owner, or an admin. These only decide what is offered; the factory
// decides what it accepts.
bool canShare(const std::optional<Wire::Member>& me, const Wire::Machine* machine);
// Who may end the session: the machine's owner only.
bool canKill(const std::optional<Wire::Member>& me, const Wire::Machine* machine);
// The share given to the signed-in member; none for those who may share, or without one.
std::optional<Wire::SessionShare> myShare(const std::optional<Wire::Member>& me, const Wire::Machine* machine,
                                          const Wire::LiveSession* shown);
// Typing is not sent from a watching share, nor, in the chat, once the session ended.
bool isReadOnly(SessionViewMode mode, const std::optional<Wire::SessionShare>& mine, bool ended);

// What the toolbar offers while the session runs on a known machine.
struct Controls {
    bool pill = false;
    bool share = false;
    bool kill = false;
    friend bool operator==(const Controls&, const Controls&) = default;
};
Controls controls(const std::optional<Wire::Member>& me, const Wire::Machine* machine, const Wire::LiveSession* current,
                  bool hasActivity, bool ended);

// The share control's label and help.
std::string shareLabel(const std::optional<std::vector<Wire::SessionShare>>& shares);
std::string shareHelp(const std::optional<std::vector<Wire::SessionShare>>& shares);
// The status bar's line about the member's own share, and its help.
Tinted shareLine(const Wire::SessionShare& mine);
std::string shareLineHelp(const Wire::SessionShare& mine);

// How the screen is attached, in the status bar.
enum class Link { closed, connecting, live };
// `host` is the factory's host as written in its address; none or empty reads "the factory".
Tinted linkLine(SessionViewMode mode, Link link, const std::optional<std::string>& host);

// How a session ended, for the banner.
std::string endTitle(const Wire::SessionEnd& end, const std::optional<std::string>& me);
std::string_view endIcon(const Wire::EndCause& cause);
std::string endExplanation(const Wire::SessionEnd& end);
ColorPair endColor(const Wire::EndCause& cause);

} // namespace LiveSessionRules
