#include <TarvoZezuzoz/Models/Banners/StrandedBannerRules.h>

namespace StrandedBannerRules {

namespace {

constexpr std::size_t shortCommit = 7;

} // namespace

std::optional<std::string> unpushedLabel(const Stranded& stranded)
{
    if (!stranded.unpushed)
        return std::nullopt;
    return *stranded.unpushed + " not pushed";
}

std::string outlook(const OutlookFacts& facts)
{
    if (facts.shareable) {
        std::string text = "Shareable: resumes on another free slot in ";
        text += facts.autoResumeIn.value_or(std::string(defaultAutoResume));
        text += " unless ";
        text += facts.machineID;
        text += " comes back.";
        return text;
    }
    std::string text = "Not shareable: waits for ";
    text += facts.ownMachine ? std::string("one of your machines") : "one of " + facts.ownerFirstName + "'s machines";
    text += ".";
    return text;
}

bool offersResumeElsewhere(Session::Kind kind, bool ownMachine)
{
    return kind != Session::Kind::personal || ownMachine;
}

std::string offlineFor(const Machine::Status& status)
{
    const auto* offline = std::get_if<Machine::Offline>(&status);
    if (!offline)
        return {};
    if (offline->since == "now")
        return "just now";
    return offline->since + " ago";
}

std::string offlineDetail(const Machine::Status& status, std::size_t strandedCount)
{
    std::string text;
    if (const std::string since = offlineFor(status); !since.empty()) {
        text += " ";
        text += since;
    }
    text += " with ";
    text += std::to_string(strandedCount);
    text += strandedCount == 1 ? " session" : " sessions";
    text += " on it";
    return text;
}

std::string offlineTitle(std::string_view machineID)
{
    std::string text(machineID);
    text += " went offline";
    return text;
}

std::string taskBannerTitle(std::string_view machineID)
{
    std::string text(machineID);
    text += " went offline mid-build";
    return text;
}

std::string taskBannerLastSeen(const std::optional<Stranded>& stranded)
{
    std::string text = "last seen ";
    if (stranded)
        text += stranded->lastSeen;
    return text;
}

std::string_view stageWord(TaskState state)
{
    switch (state) {
    case TaskState::reviewing: return "review";
    case TaskState::planning: return "plan";
    default: return "build";
    }
}

bool showsPauseIcon(std::string_view why)
{
    return why == "was paused";
}

std::string liveTitle(std::string_view name, std::string_view why, TaskState state)
{
    std::string text(name);
    text += " ";
    text += why;
    text += " mid-";
    text += stageWord(state);
    return text;
}

std::optional<std::string> liveLastSeen(const std::optional<std::string>& age)
{
    if (!age)
        return std::nullopt;
    if (*age == "now")
        return std::string("just now");
    return "last seen " + *age + " ago";
}

PushLine livePushLine(const std::optional<std::string>& pushed, TaskState state)
{
    if (pushed)
        return {"Last push " + pushed->substr(0, shortCommit) + " is safe on the remote", true};
    std::string text = "Nothing pushed yet: elsewhere it starts again from ";
    text += state == TaskState::planning ? "the brief" : "its plan";
    return {std::move(text), false};
}

std::string liveWaitLine(std::string_view name)
{
    std::string text = "It waits for ";
    text += name;
    text += " unless you move it. Work that was only on ";
    text += name;
    text += " stays there.";
    return text;
}

} // namespace StrandedBannerRules
