#include <TarvoZezuzoz/Models/Machines/LiveSessionRowRules.h>

#include <TarvoZezuzoz/Models/Palette.h>
#include <TarvoZezuzoz/Models/ReadingPanelLabels.h>

#include <QString>

namespace LiveSessionRowRules {
namespace {

std::string stateDetail(const Wire::AgentState& state)
{
    if (state == Wire::AgentState::working)
        return "Working";
    if (state == Wire::AgentState::waiting)
        return "Waiting for someone";
    if (state == Wire::AgentState::done)
        return "Finished its turn";
    if (state == Wire::AgentState::idle)
        return "Ready";
    return "Busy";
}

std::string detail(const Wire::LiveSession& live)
{
    if (live.activity && live.activity->message)
        return *live.activity->message;
    if (live.activity && live.activity->step)
        return *live.activity->step;
    if (live.session.agent == "shell")
        return "Interactive shell";
    return stateDetail(state(live));
}

} // namespace

std::optional<std::string> taskTitle(const ZezuzozTask* task)
{
    if (!task)
        return std::nullopt;
    const QString trimmed = QString::fromStdString(task->title).trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed.toStdString();
}

Headline headline(const ZezuzozTask* task, const Wire::LiveSession& live)
{
    return Headline{taskTitle(task).value_or(ReadingPanelLabels::agentTitle(live.session.agent)), detail(live)};
}

Wire::AgentState state(const Wire::LiveSession& live)
{
    return live.activity ? live.activity->state : Wire::AgentState(Wire::AgentState::idle);
}

ColorPair statusColor(const Wire::AgentState& state)
{
    if (state == Wire::AgentState::working)
        return Palette::building;
    if (state == Wire::AgentState::waiting)
        return Palette::awaitingApproval;
    if (state == Wire::AgentState::done)
        return Palette::merged;
    return Palette::drafting;
}

bool hasHalo(const Wire::AgentState& state)
{
    return state == Wire::AgentState::working;
}

bool detailWaits(const Wire::AgentState& state)
{
    return state == Wire::AgentState::waiting;
}

std::string shareBadge(const Wire::SessionShare& share)
{
    return share.canType ? "Shared with you \u00B7 can type" : "Shared with you";
}

std::string shareBadgeTooltip(const Wire::SessionShare& share)
{
    return "Shared by @" + share.by;
}

std::string relative(std::uint64_t moment, std::uint64_t now)
{
    const std::uint64_t minutes = moment < now ? (now - moment) / 60'000 : 0;
    if (minutes < 1)
        return "now";
    if (minutes < 60)
        return std::to_string(minutes) + "m";
    if (minutes < 60 * 24)
        return std::to_string(minutes / 60) + "h";
    return std::to_string(minutes / (60 * 24)) + "d";
}

} // namespace LiveSessionRowRules
