#include <TarvoZezuzoz/Models/Machines/MachineSettingsRules.h>

#include <TarvoZezuzoz/Models/CountText.h>
#include <TarvoZezuzoz/Models/ReadingPanelLabels.h>

#include <QDateTime>

#include <boost/algorithm/string/join.hpp>

#include <algorithm>
#include <cmath>

namespace MachineSettingsRules {

namespace {

const Wire::MachineSettings noSettings{};

const Wire::MachineSettings& savedOrNone(const Wire::Machine& machine)
{
    return machine.settings ? *machine.settings : noSettings;
}

bool isTagCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

bool isLetterOrDigit(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

std::string trimmedLowercase(std::string_view typed)
{
    const auto first = typed.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = typed.find_last_not_of(" \t");
    std::string text(typed.substr(first, last - first + 1));
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return text;
}

// Why a tag breaks the rules for its own characters; none when it keeps them.
std::optional<std::string> tagTextProblem(const std::string& tag)
{
    if (tag.empty())
        return "A tag can't be empty.";
    if (tag.size() > longestTag)
        return "Tags are at most " + std::to_string(longestTag) + " characters.";
    if (!isLetterOrDigit(tag.front()))
        return "Tags start with a letter or a digit.";
    if (!std::all_of(tag.begin(), tag.end(), isTagCharacter))
        return "Tags use only lowercase letters a to z, digits and dashes.";
    return std::nullopt;
}

bool isCap(std::optional<double> cap)
{
    return !cap || (std::isfinite(*cap) && *cap >= 0 && *cap <= 1);
}

std::uint64_t millisecondsSinceEpoch(TimePoint time)
{
    const auto count = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    return count < 0 ? 0 : std::uint64_t(count);
}

std::string roundedPercent(double percent)
{
    return std::to_string(static_cast<long long>(std::round(percent)));
}

} // namespace

std::string_view raw(PauseScope scope)
{
    return scope == PauseScope::newWork ? "New work" : "Everything";
}

std::string_view raw(PauseLength length)
{
    switch (length) {
    case PauseLength::hour:
        return "1 hour";
    case PauseLength::tonight:
        return "Until tomorrow";
    case PauseLength::untilResumed:
        break;
    }
    return "Until I resume";
}

std::optional<PauseScope> pauseScopeFromRaw(std::string_view text)
{
    for (const auto scope : {PauseScope::newWork, PauseScope::everything})
        if (raw(scope) == text)
            return scope;
    return std::nullopt;
}

std::optional<PauseLength> pauseLengthFromRaw(std::string_view text)
{
    for (const auto length : {PauseLength::hour, PauseLength::tonight, PauseLength::untilResumed})
        if (raw(length) == text)
            return length;
    return std::nullopt;
}

SettingsDraft seed(const Wire::Machine& machine)
{
    const auto& saved = savedOrNone(machine);
    SettingsDraft draft;
    draft.automatic = !machine.settings || !saved.capacity;
    draft.capacity = saved.capacity ? *saved.capacity : machine.capacity.value_or(2);
    if (machine.settings) {
        draft.teamSlots = saved.teamSlots;
        draft.lendIdle = saved.lendIdle;
        draft.loadCap = saved.loadCap;
        draft.paused = saved.paused;
    }
    draft.pauseScope = saved.paused && saved.pauseNew != true ? PauseScope::everything : PauseScope::newWork;
    draft.sessionCap = saved.sessionCap;
    draft.weeklyCap = saved.weeklyCap;
    for (const auto& cap : saved.agentCaps.value_or(std::vector<Wire::AgentCap>{}))
        draft.agentCaps.try_emplace(cap.agent, cap);
    for (const auto& usage : machine.usage)
        draft.agentCaps.try_emplace(usage.agent, Wire::AgentCap{usage.agent, saved.sessionCap, saved.weeklyCap});
    draft.teamOnly = saved.capsTeamOnly == true;
    const auto hidden = saved.hiddenTags.value_or(std::vector<std::string>{});
    draft.hiddenTags = std::set<std::string>(hidden.begin(), hidden.end());
    draft.extraTags = saved.extraTags.value_or(std::vector<std::string>{});
    return draft;
}

std::optional<double> machineLoad(const Wire::Machine& machine)
{
    if (!machine.health)
        return std::nullopt;
    const double load = machine.health->load1 / double(std::max<std::uint32_t>(machine.health->cores, 1));
    return std::isfinite(load) ? std::clamp(load, 0.0, 1.0) : 0.0;
}

std::uint32_t sessionBound(const SettingsDraft& draft, const Wire::Machine& machine)
{
    return draft.automatic ? machine.capacity.value_or(1) : draft.capacity;
}

std::string automaticSessionsText(const Wire::Machine& machine)
{
    return std::to_string(machine.capacity.value_or(1)) + " (from "
        + countText(std::size_t(machine.health ? machine.health->cores : 0), "core", "cores") + ")";
}

std::string teamSlotsText(std::uint32_t teamSlots)
{
    return teamSlots == 0 ? "None: only your tasks" : std::to_string(teamSlots);
}

std::string loadCapText(double loadCap)
{
    return std::to_string(wholePercent(loadCap)) + "% CPU";
}

bool loadOverCap(double load, double loadCap)
{
    return load >= loadCap;
}

std::string loadLineText(double load, double loadCap)
{
    return "Load right now: " + std::to_string(wholePercent(load)) + "%"
        + (loadOverCap(load, loadCap) ? " · not taking teammates' work" : "");
}

bool alreadyPaused(const Wire::Machine& machine)
{
    return machine.settings && machine.settings->paused;
}

bool alreadyPausedForEverything(const Wire::Machine& machine)
{
    return alreadyPaused(machine) && machine.settings->pauseNew != true;
}

std::vector<ZezuzozTask> teammatesTasks(const std::vector<ZezuzozTask>& tasks, const Wire::Machine& machine)
{
    std::vector<ZezuzozTask> teammates;
    for (const auto& task : tasks) {
        const bool here = task.worker && task.worker->machine == machine.id && task.worker->role != "reviewer";
        const bool theirs = !task.owner.github || *task.owner.github != machine.owner;
        if (here && theirs)
            teammates.push_back(task);
    }
    return teammates;
}

std::string handOffLabel(const std::vector<ZezuzozTask>& teammates)
{
    std::vector<std::string> ids;
    for (const auto& task : teammates)
        ids.push_back(task.id);
    const std::string whose = teammates.size() == 1 ? teammates.front().owner.firstName() + "'s task"
                                                    : std::to_string(teammates.size()) + " teammates' tasks";
    return "Hand off " + whose + " (" + boost::algorithm::join(ids, ", ") + ")";
}

std::string pauseHelp(const SettingsDraft& draft, const Wire::Machine& machine, bool hasTeammates)
{
    if (draft.paused && draft.pauseScope == PauseScope::newWork)
        return "No new tasks start here. Tasks already on this machine keep going through planning, building and "
               "review until they're done.";
    if (draft.paused && hasTeammates && draft.handOff && !alreadyPausedForEverything(machine))
        return "Their work so far is pushed and they carry on on another machine. Your own sessions finish what "
               "they're doing; nothing else starts here while it's paused.";
    return "Running sessions finish what they're doing; no session of any kind starts here while it's paused, not "
           "even for tasks already here.";
}

std::optional<std::uint64_t> pauseEnd(PauseLength length, TimePoint now, const QTimeZone& zone)
{
    switch (length) {
    case PauseLength::hour:
        return millisecondsSinceEpoch(now + std::chrono::hours(1));
    case PauseLength::tonight: {
        const auto nowMs = qint64(millisecondsSinceEpoch(now));
        const QDateTime local = QDateTime::fromMSecsSinceEpoch(nowMs, zone);
        // A morning that skips 08:00 for a clock change starts at the first time it has after it.
        const QDateTime morning(local.date().addDays(1), QTime(8, 0), zone);
        return morning.isValid() ? std::uint64_t(morning.toMSecsSinceEpoch()) : std::uint64_t(nowMs);
    }
    case PauseLength::untilResumed:
        break;
    }
    return std::nullopt;
}

std::optional<std::string> cleanedTag(std::string_view typed, const std::vector<std::string>& extraTags)
{
    if (extraTags.size() >= mostTags)
        return std::nullopt;
    std::string tag = trimmedLowercase(typed);
    if (tagTextProblem(tag))
        return std::nullopt;
    return tag;
}

std::optional<std::string> tagRefusal(std::string_view typed, const std::vector<std::string>& extraTags)
{
    const std::string tag = trimmedLowercase(typed);
    if (extraTags.size() >= mostTags)
        return "A machine has at most " + std::to_string(mostTags) + " own tags.";
    if (tag.empty())
        return std::nullopt;
    return tagTextProblem(tag);
}

void addTag(SettingsDraft& draft)
{
    const auto tag = cleanedTag(draft.newTag, draft.extraTags);
    if (!tag)
        return;
    if (std::find(draft.extraTags.begin(), draft.extraTags.end(), *tag) == draft.extraTags.end())
        draft.extraTags.push_back(*tag);
    draft.newTag.clear();
}

void removeTag(SettingsDraft& draft, std::string_view tag)
{
    std::erase(draft.extraTags, std::string(tag));
}

void toggleHidden(SettingsDraft& draft, const std::string& tag)
{
    if (!draft.hiddenTags.erase(tag))
        draft.hiddenTags.insert(tag);
}

std::vector<Problem> problems(const SettingsDraft& draft, const Wire::Machine& machine)
{
    using Field = Problem::Field;
    std::vector<Problem> found;
    if (!draft.automatic && draft.capacity > mostSessions)
        found.push_back({Field::sessions, "Sessions at once go from 0 to " + std::to_string(mostSessions) + "."});
    const auto bound = sessionBound(draft, machine);
    if (draft.teamSlots > bound)
        found.push_back({Field::teamSlots, "Team slots can't be more than the " + countText(std::size_t(bound), "session", "sessions")
                                               + " at once: lower the team slots or raise the sessions."});
    if (!std::isfinite(draft.loadCap) || draft.loadCap < lowestLoadCap || draft.loadCap > highestLoadCap)
        found.push_back({Field::loadCap, "The load cap goes from 30% to 100% CPU."});
    bool capsOutOfRange = !isCap(draft.sessionCap) || !isCap(draft.weeklyCap);
    for (const auto& [agent, cap] : draft.agentCaps)
        capsOutOfRange = capsOutOfRange || !isCap(cap.session) || !isCap(cap.weekly);
    if (capsOutOfRange)
        found.push_back({Field::caps, "Plan limits go from 0% to 100% of the plan."});
    if (draft.extraTags.size() > mostTags)
        found.push_back({Field::tags, "A machine has at most " + std::to_string(mostTags) + " own tags: remove "
                                          + std::to_string(draft.extraTags.size() - mostTags) + "."});
    std::set<std::string> seen;
    for (const auto& tag : draft.extraTags) {
        if (const auto problem = tagTextProblem(tag))
            found.push_back({Field::tags, "\"" + tag + "\": " + *problem});
        else if (!seen.insert(tag).second)
            found.push_back({Field::tags, "\"" + tag + "\" is there twice: remove one."});
    }
    return found;
}

bool handsOff(const SettingsDraft& draft, const Wire::Machine& machine, bool hasTeammates)
{
    const bool pausesEverythingAnew = draft.paused && draft.pauseScope == PauseScope::everything
        && !alreadyPausedForEverything(machine);
    return pausesEverythingAnew && draft.handOff && hasTeammates;
}

Wire::MachineSettings settings(const SettingsDraft& draft, const Wire::Machine& machine, TimePoint now,
                               const QTimeZone& zone)
{
    Wire::MachineSettings settings;
    if (!draft.automatic)
        settings.capacity = draft.capacity;
    settings.teamSlots = draft.teamSlots;
    settings.lendIdle = draft.lendIdle;
    settings.loadCap = draft.loadCap;
    settings.paused = draft.paused;
    if (draft.paused)
        settings.pausedUntil = alreadyPaused(machine) ? machine.settings->pausedUntil : pauseEnd(draft.pauseFor, now, zone);
    if (draft.paused && draft.pauseScope == PauseScope::newWork)
        settings.pauseNew = true;
    settings.sessionCap = draft.sessionCap;
    settings.weeklyCap = draft.weeklyCap;
    if (machine.usage.empty()) {
        settings.agentCaps = savedOrNone(machine).agentCaps;
    } else {
        std::vector<Wire::AgentCap> caps;
        for (const auto& usage : machine.usage)
            if (const auto entry = draft.agentCaps.find(usage.agent); entry != draft.agentCaps.end())
                caps.push_back(entry->second);
        settings.agentCaps = std::move(caps);
    }
    settings.capsTeamOnly = draft.teamOnly;
    settings.extraTags = draft.extraTags;
    // A std::set of std::string already runs in plain byte order.
    settings.hiddenTags = std::vector<std::string>(draft.hiddenTags.begin(), draft.hiddenTags.end());
    return settings;
}

Wire::ClientMessageMachineSettings message(const SettingsDraft& draft, const Wire::Machine& machine,
                                           bool hasTeammates, TimePoint now, const QTimeZone& zone)
{
    return {machine.id, settings(draft, machine, now, zone), handsOff(draft, machine, hasTeammates)};
}

std::optional<Wire::UsageReading> sessionReading(const Wire::AgentUsage& usage)
{
    for (const auto& reading : usage.windows)
        if (reading.label == "5h")
            return reading;
    return std::nullopt;
}

std::optional<Wire::UsageReading> weekReading(const Wire::AgentUsage& usage)
{
    for (const auto& reading : usage.windows)
        if (reading.label == "7d" && !reading.name)
            return reading;
    return std::nullopt;
}

Wire::AgentCap capsOf(const SettingsDraft& draft, const std::string& agent)
{
    const auto entry = draft.agentCaps.find(agent);
    return entry == draft.agentCaps.end() ? Wire::AgentCap{agent, std::nullopt, std::nullopt} : entry->second;
}

void setSessionCap(SettingsDraft& draft, const std::string& agent, std::optional<double> cap)
{
    auto caps = capsOf(draft, agent);
    caps.session = cap;
    draft.agentCaps.insert_or_assign(agent, caps);
}

void setWeeklyCap(SettingsDraft& draft, const std::string& agent, std::optional<double> cap)
{
    auto caps = capsOf(draft, agent);
    caps.weekly = cap;
    draft.agentCaps.insert_or_assign(agent, caps);
}

int wholePercent(double fraction)
{
    const double percent = fraction * 100;
    if (!std::isfinite(percent))
        return 0;
    // 0.29 * 100 is 28.999...; a whisker keeps such shares on their own whole percent.
    return int(std::clamp(std::trunc(percent + 1e-9), -1e9, 1e9));
}

double sliderCap(double cap)
{
    const double stepped = std::round(cap / capStep) * capStep;
    return std::isfinite(stepped) ? std::clamp(stepped, lowestSliderCap, highestSliderCap) : capSwitchedOn;
}

bool capReached(std::optional<double> cap, double used)
{
    return cap && *cap <= used;
}

std::string machineCapText(std::optional<double> cap)
{
    return cap ? std::to_string(wholePercent(*cap)) + "%" : "No cap";
}

std::string readingCapText(std::optional<double> cap)
{
    return cap ? "Stop at " + std::to_string(wholePercent(*cap)) + "%" : "No limit";
}

std::string readingStatus(std::optional<double> cap, double used, std::string_view resetsAt)
{
    const std::string percentUsed = std::to_string(wholePercent(used));
    if (capReached(cap, used))
        return "Already at " + percentUsed + "%, so no new work starts here until it resets " + std::string(resetsAt)
            + ".";
    std::string text = "Now " + percentUsed + "% · resets " + std::string(resetsAt);
    if (cap)
        text += " · leaves " + std::to_string(100 - wholePercent(*cap)) + "% for you";
    return text;
}

std::string teamOnlyFootnote(bool teamOnly)
{
    return teamOnly ? "Your own tasks keep running past the limits; only teammates' work stops."
                    : "Your own tasks and teammates' both stop at the limits. Running sessions finish their current "
                      "step.";
}

std::vector<std::string> summaryLines(const SettingsDraft& draft, const Wire::Machine& machine)
{
    std::vector<std::string> lines;
    for (const auto& usage : machine.usage) {
        const auto entry = draft.agentCaps.find(usage.agent);
        if (entry == draft.agentCaps.end())
            continue;
        std::vector<std::string> parts;
        const auto session = sessionReading(usage);
        if (entry->second.session && session)
            parts.push_back("the 5-hour session reaches " + std::to_string(wholePercent(*entry->second.session))
                            + "% (now " + roundedPercent(session->usedPercent) + "%)");
        const auto week = weekReading(usage);
        if (entry->second.weekly && week)
            parts.push_back("the week reaches " + std::to_string(wholePercent(*entry->second.weekly)) + "% (now "
                            + roundedPercent(week->usedPercent) + "%)");
        if (!parts.empty())
            lines.push_back(ReadingPanelLabels::agentTitle(usage.agent) + ": when " + boost::algorithm::join(parts, " or "));
    }
    return lines;
}

std::string summaryHeadline(const SettingsDraft& draft, const Wire::Machine& machine)
{
    if (summaryLines(draft, machine).empty())
        return "No limits: the factory can use all of your plan on " + machine.name + ".";
    return machine.name + " stops taking new " + (draft.teamOnly ? "team " : "") + "work";
}

std::vector<std::string> detectedTags(const Wire::Machine& machine)
{
    return machine.tags.value_or(std::vector<std::string>{});
}

} // namespace MachineSettingsRules
