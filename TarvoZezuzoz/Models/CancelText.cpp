#include <TarvoZezuzoz/Models/CancelText.h>

#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

std::optional<std::string> sessionPhrase(const ZezuzozTask& task)
{
    if (task.worker)
        return "its running " + task.worker->role + " session";
    if (task.state == TaskState::planning || task.state == TaskState::building || task.liveLog)
        return "its running session";
    return std::nullopt;
}

bool prIn(const ZezuzozTask& task, std::initializer_list<PullRequest::State> states)
{
    return task.pr && std::ranges::find(states, task.pr->state) != states.end();
}

std::optional<std::string> pullRequestPhrase(const ZezuzozTask& task)
{
    if (!prIn(task, {PullRequest::State::draft, PullRequest::State::open}))
        return std::nullopt;
    return "its open PR #" + std::to_string(task.pr->number);
}

std::optional<std::string> waitingPhrase(const ZezuzozTask& task)
{
    if (task.state == TaskState::reviewing && !prIn(task, {PullRequest::State::merged}))
        return "the pending review";
    if (task.state == TaskState::awaitingApproval)
        return "the pending plan approval";
    return std::nullopt;
}

std::optional<std::string> questionPhrase(const ZezuzozTask& task)
{
    if (task.question || task.hand)
        return "the open question to you";
    return std::nullopt;
}

// "a", "a and b", "a, b and c".
std::string joined(const std::vector<std::string>& phrases)
{
    std::string text;
    for (std::size_t index = 0; index < phrases.size(); ++index) {
        if (index > 0)
            text += index + 1 == phrases.size() ? " and " : ", ";
        text += phrases[index];
    }
    return text;
}

} // namespace

namespace CancelText {

std::string stops(const ZezuzozTask& task)
{
    std::vector<std::string> phrases;
    for (const auto& phrase : {sessionPhrase(task), pullRequestPhrase(task), waitingPhrase(task), questionPhrase(task)})
        if (phrase)
            phrases.push_back(*phrase);
    std::string message;
    if (!phrases.empty())
        message = "This stops " + joined(phrases) + ". ";
    return message + "Its branch stays, and you can pick it back up with Retry.";
}

} // namespace CancelText
