#include <TarvoZezuzoz/Models/Sessions/LiveSessionRules.h>

#include <TarvoZezuzoz/Models/MachineOwnership.h>
#include <TarvoZezuzoz/Models/Palette.h>

#include <algorithm>

namespace LiveSessionRules {

namespace {

constexpr std::string_view socketFolder = "~/.config/tarvo/tmux/";

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isPlainShellCharacter(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_' || c == '.';
}

bool hasControlCharacter(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

bool isUsableSocketName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos && !hasControlCharacter(name);
}

std::size_t shareCount(const std::optional<std::vector<Wire::SessionShare>>& shares)
{
    return shares ? shares->size() : 0;
}

} // namespace

Tinted activityPill(const Wire::AgentState& state)
{
    switch (state.knownCase().value_or(Wire::AgentStateCase::idle)) {
    case Wire::AgentState::working:
        return {"Working", Palette::building};
    case Wire::AgentState::waiting:
        return {"Waiting for someone", Palette::awaitingApproval};
    case Wire::AgentState::done:
        return {"Finished its turn", Palette::merged};
    case Wire::AgentState::idle:
        break;
    }
    return {state.knownCase() ? "Ready" : "Busy", Palette::drafting};
}

OfflineSession offlineSession(const std::string& machineName)
{
    return {"Machine offline", machineName + " is offline: nothing reaches the session until its runner is back.",
            {"Offline", Palette::textMuted}};
}

std::string homeAbbreviated(std::string_view path, std::string_view home)
{
    while (home.size() > 1 && home.back() == '/')
        home.remove_suffix(1);
    if (home.empty() || home == "/" || !path.starts_with(home))
        return std::string(path);
    const std::string_view rest = path.substr(home.size());
    if (!rest.empty() && rest.front() != '/')
        return std::string(path);
    return "~" + std::string(rest);
}

bool isUuid(std::string_view text)
{
    if (text.size() != 36)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !isHexDigit(text[i]))
            return false;
    }
    return true;
}

std::string shellWord(std::string_view text)
{
    if (!text.empty() && std::all_of(text.begin(), text.end(), isPlainShellCharacter))
        return std::string(text);
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::optional<std::string> attachCommand(const std::optional<std::string>& socketName, std::string_view sessionID)
{
    if (!socketName || !isUsableSocketName(*socketName) || sessionID.empty() || hasControlCharacter(sessionID))
        return std::nullopt;
    const std::string target = "tarvo-" + std::string(sessionID);
    return "tmux -S " + std::string(socketFolder) + shellWord(*socketName + ".sock") + " attach -t " +
           (isUuid(sessionID) ? target : shellWord(target));
}

std::string shortTmuxName(std::string_view sessionID)
{
    return "tarvo-" + std::string(sessionID.substr(0, 8));
}

bool canShare(const std::optional<Wire::Member>& me, const Wire::Machine* machine)
{
    return machine ? managesMachine(me, *machine) : isAdmin(me);
}

bool canKill(const std::optional<Wire::Member>& me, const Wire::Machine* machine)
{
    return machine && ownsMachine(me, *machine);
}

std::optional<Wire::SessionShare> myShare(const std::optional<Wire::Member>& me, const Wire::Machine* machine,
                                          const Wire::LiveSession* shown)
{
    if (!me || canShare(me, machine) || !shown || !shown->shares)
        return std::nullopt;
    const auto& shares = *shown->shares;
    const auto found = std::find_if(shares.begin(), shares.end(), [&](const Wire::SessionShare& share) { return share.login == me->login; });
    if (found == shares.end())
        return std::nullopt;
    return *found;
}

bool isReadOnly(SessionViewMode mode, const std::optional<Wire::SessionShare>& mine, bool ended)
{
    const bool watching = mine && !mine->canType;
    return watching || (mode == SessionViewMode::native && ended);
}

Controls controls(const std::optional<Wire::Member>& me, const Wire::Machine* machine, const Wire::LiveSession* current,
                  bool hasActivity, bool ended)
{
    if (ended)
        return {};
    return {.pill = hasActivity, .share = current && machine && canShare(me, machine), .kill = canKill(me, machine)};
}

std::string shareLabel(const std::optional<std::vector<Wire::SessionShare>>& shares)
{
    const std::size_t count = shareCount(shares);
    if (count == 0)
        return "Share";
    if (count == 1)
        return "Shared with @" + shares->front().login;
    return "Shared with " + std::to_string(count);
}

std::string shareHelp(const std::optional<std::vector<Wire::SessionShare>>& shares)
{
    if (shareCount(shares) == 0)
        return "Let teammates watch or type into this session";
    std::string help;
    for (const Wire::SessionShare& share : *shares) {
        if (!help.empty())
            help += ", ";
        help += "@" + share.login + (share.canType ? " can type" : " can watch");
    }
    return help;
}

Tinted shareLine(const Wire::SessionShare& mine)
{
    return {std::string(mine.canType ? "Typing" : "Watching") + " \u00B7 shared by @" + mine.by,
            mine.canType ? Palette::awaitingApproval : Palette::accent};
}

std::string shareLineHelp(const Wire::SessionShare& mine)
{
    return mine.canType ? "You can type into this session." : "You can watch this session; what you type isn't sent.";
}

Tinted linkLine(SessionViewMode mode, Link link, const std::optional<std::string>& host)
{
    const std::string relay = host && !host->empty() ? *host : "the factory";
    if (mode == SessionViewMode::native)
        return {"Native \u00B7 events relayed through " + relay, Palette::merged};
    switch (link) {
    case Link::live:
        return {"Attached \u00B7 relayed through " + relay, Palette::merged};
    case Link::closed:
        return {"Detached", Palette::awaitingApproval};
    case Link::connecting:
        break;
    }
    return {"Attaching\u2026", Palette::textMuted};
}

std::string endTitle(const Wire::SessionEnd& end, const std::optional<std::string>& me)
{
    if (end.cause == Wire::EndCause::killed && end.by)
        return end.by == me ? "You ended it" : "Ended by " + *end.by;
    switch (end.cause.knownCase().value_or(Wire::EndCause::unknown)) {
    case Wire::EndCause::exited: return "Exited";
    case Wire::EndCause::killed: return "Ended by someone";
    case Wire::EndCause::signaled: return "Killed by a signal";
    case Wire::EndCause::outOfMemory: return "Out of memory";
    case Wire::EndCause::machineSlept: return "Machine slept";
    case Wire::EndCause::tmuxLost: return "tmux went away";
    case Wire::EndCause::runnerUpdated: return "Runner restarted";
    case Wire::EndCause::authExpired: return "Login expired";
    case Wire::EndCause::usageLimit: return "Usage limit";
    case Wire::EndCause::unknown: break;
    }
    return "Ended, cause unknown";
}

std::string_view endIcon(const Wire::EndCause& cause)
{
    switch (cause.knownCase().value_or(Wire::EndCause::unknown)) {
    case Wire::EndCause::exited: return "checkmark";
    case Wire::EndCause::killed: return "xmark";
    case Wire::EndCause::signaled: return "bolt.fill";
    case Wire::EndCause::outOfMemory: return "memorychip";
    case Wire::EndCause::machineSlept: return "moon.zzz.fill";
    case Wire::EndCause::tmuxLost: return "rectangle.on.rectangle.slash";
    case Wire::EndCause::runnerUpdated: return "arrow.triangle.2.circlepath";
    case Wire::EndCause::authExpired: return "key.fill";
    case Wire::EndCause::usageLimit: return "gauge.with.dots.needle.100percent";
    case Wire::EndCause::unknown: break;
    }
    return "questionmark";
}

namespace {

std::string causeExplanation(const Wire::EndCause& cause)
{
    if (!cause.knownCase())
        return "It ended for a reason this version of the app doesn't know.";
    switch (*cause.knownCase()) {
    case Wire::EndCause::exited: return "The agent exited on its own.";
    case Wire::EndCause::killed: return "Someone pressed Kill or cancelled the task.";
    case Wire::EndCause::signaled: return "The process died from a signal nobody here sent.";
    case Wire::EndCause::outOfMemory: return "The OS reclaimed it while memory was short.";
    case Wire::EndCause::machineSlept: return "The machine went to sleep and the session didn't survive it.";
    case Wire::EndCause::tmuxLost: return "The runner's tmux server stopped, taking its sessions with it.";
    case Wire::EndCause::runnerUpdated: return "The runner restarted for an update.";
    case Wire::EndCause::authExpired: return "The agent's login needs renewing on that machine.";
    case Wire::EndCause::usageLimit: return "The account hit its session or weekly limit.";
    case Wire::EndCause::unknown: break;
    }
    return "The runner couldn't tell what ended it.";
}

} // namespace

std::string endExplanation(const Wire::SessionEnd& end)
{
    if (end.detail)
        return *end.detail;
    if (end.by)
        return "Its tmux pane is gone; the last screen is kept with the session's history.";
    return causeExplanation(end.cause);
}

ColorPair endColor(const Wire::EndCause& cause)
{
    switch (cause.knownCase().value_or(Wire::EndCause::unknown)) {
    case Wire::EndCause::exited:
        return Palette::merged;
    case Wire::EndCause::killed:
    case Wire::EndCause::runnerUpdated:
        return Palette::drafting;
    case Wire::EndCause::machineSlept:
    case Wire::EndCause::authExpired:
    case Wire::EndCause::usageLimit:
        return Palette::awaitingApproval;
    default:
        return Palette::cancelled;
    }
}

} // namespace LiveSessionRules
