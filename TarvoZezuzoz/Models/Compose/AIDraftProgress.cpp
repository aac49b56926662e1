#include <TarvoZezuzoz/Models/Compose/AIDraftProgress.h>

#include <QString>

#include <algorithm>

namespace AIDraftProgress {

bool isRunning(const Wire::Draft& draft)
{
    return draft.state == Wire::DraftState::choosing || draft.state == Wire::DraftState::reading;
}

View view(const Wire::Draft* draft)
{
    if (!draft)
        return View::working;
    if (draft->state == Wire::DraftState::needsGoal)
        return View::needsGoal;
    if (draft->state == Wire::DraftState::ready)
        return View::ready;
    if (draft->state == Wire::DraftState::failed)
        return View::failed;
    return View::working;
}

std::string agentName(const Wire::Draft* draft)
{
    if (!draft || draft->agent == "claude")
        return "Claude Code";
    if (draft->agent == "codex")
        return "Codex";
    return draft->agent;
}

std::string workingHeadline(const Wire::Draft* draft)
{
    const bool reading = draft && draft->state == Wire::DraftState::reading;
    return agentName(draft) + (reading ? " is reading the code" : " is picking a goal");
}

std::optional<std::string> reason(const Wire::Draft* draft)
{
    if (!draft || draft->state != Wire::DraftState::reading)
        return std::nullopt;
    return draft->why;
}

std::string needsGoalText(const Wire::Draft& draft)
{
    return "None of your goals fits this. " + agentName(&draft) + " suggests a new one:";
}

std::string readyText(const Wire::Draft& draft)
{
    return "Drafted by " + agentName(&draft) + " from the code. Read it over before you send it.";
}

std::string failureText(const Wire::Draft& draft)
{
    return draft.error.value_or("It didn't work.");
}

std::vector<GoalChip> alsoFits(const Wire::Draft& draft, const std::vector<Wire::Goal>& goals)
{
    std::vector<GoalChip> chips;
    for (const std::string& id : draft.also) {
        const auto found = std::ranges::find(goals, id, &Wire::Goal::id);
        if (found != goals.end())
            chips.push_back({found->id, found->name});
    }
    return chips;
}

std::string chipTooltip(const std::string& goalName)
{
    return "Draft it again for " + goalName;
}

std::optional<TranscriptButton> transcriptButton(const Wire::Draft* draft, bool open)
{
    if (!draft)
        return std::nullopt;
    const bool running = isRunning(*draft);
    if (!running && draft->log.empty())
        return std::nullopt;
    TranscriptButton button;
    button.title = open ? "Hide" : "Watch";
    if (!open && !draft->log.empty()) {
        const std::size_t lines = draft->log.size();
        button.count = "\u00B7 " + std::to_string(lines) + (lines == 1 ? " line" : " lines");
    }
    button.tooltip = "See what " + agentName(draft) + (running ? " is thinking and reading" : " thought and read");
    return button;
}

std::string stateKey(const Wire::Draft* draft)
{
    if (!draft)
        return "|";
    return std::string(draft->state.rawValue()) + "|" + draft->goal.value_or("");
}

std::optional<std::string> suggestedGoalCreated(const Wire::Draft* draft, const std::vector<Wire::Goal>& goals)
{
    if (!draft || draft->state != Wire::DraftState::needsGoal || !draft->newGoal)
        return std::nullopt;
    const QString suggested = QString::fromStdString(draft->newGoal->name);
    const auto found = std::ranges::find_if(goals, [&suggested](const Wire::Goal& goal) {
        return QString::fromStdString(goal.name).compare(suggested, Qt::CaseInsensitive) == 0;
    });
    if (found == goals.end())
        return std::nullopt;
    return found->id;
}

} // namespace AIDraftProgress
