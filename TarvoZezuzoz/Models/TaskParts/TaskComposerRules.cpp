#include <TarvoZezuzoz/Models/TaskParts/TaskComposerRules.h>

#include <TarvoZezuzoz/Models/SteeringRules.h>

namespace TaskComposerRules {

namespace {

std::string composerAgentName(const ZezuzozTask& task)
{
    return task.agent ? task.agent->name : std::string();
}

} // namespace

bool isSteerable(const ZezuzozTask& task)
{
    return Steering::isSteerable(task);
}

bool isSteering(ComposerMode mode, const ZezuzozTask& task)
{
    return mode == ComposerMode::steer && isSteerable(task);
}

bool revisesPlan(const ZezuzozTask& task)
{
    return task.state == TaskState::awaitingApproval || task.state == TaskState::backlog;
}

std::string steerTabTitle(const ZezuzozTask& task)
{
    return revisesPlan(task) ? "Revise plan" : "Steer " + composerAgentName(task);
}

std::string placeholder(ComposerMode mode, const ZezuzozTask& task)
{
    const std::string name = composerAgentName(task);
    if (isSteering(mode, task)) {
        switch (task.state) {
        case TaskState::awaitingApproval:
        case TaskState::backlog:
            return "What should " + name + " change for plan v" + std::to_string(task.planVersion + 1) + "?";
        case TaskState::building:
            return "Tell " + name + " what to change mid-build…";
        case TaskState::reviewing:
            return "What should " + name + " fix before merge?";
        default:
            return "Tell " + name + " what to change in the plan…";
        }
    }
    if (isSteerable(task) && revisesPlan(task))
        return "Comment for teammates; doesn't send the plan back to " + name + "…";
    return "Comment or @mention someone…";
}

std::string submitLabel(ComposerMode mode, const ZezuzozTask& task)
{
    if (!isSteering(mode, task))
        return "Send Comment";
    return revisesPlan(task) ? "Revise Plan" : "Steer " + composerAgentName(task);
}

bool offersSuggestions(ComposerMode mode, const ZezuzozTask& task, bool live)
{
    return !live && isSteering(mode, task);
}

std::vector<std::string> suggestions(TaskState state)
{
    switch (state) {
    case TaskState::building:
        return {"Add a test for this", "Smaller commits", "Explain the last change"};
    case TaskState::reviewing:
        return {"Record a longer video", "Re-run the flaky test", "Add a screenshot"};
    default:
        return {"Smaller steps", "Add a done-when check", "What's the riskiest step?"};
    }
}

bool offersTiming(ComposerMode mode, const ZezuzozTask& task)
{
    return isSteering(mode, task) && task.state == TaskState::building;
}

std::string steerHint(const ZezuzozTask& task, bool interruptNow)
{
    if (interruptNow && task.state == TaskState::building)
        return "Interrupts after the current edit";
    return Steering::steerTiming(task);
}

QString sendableText(const QString& draft)
{
    return draft.trimmed();
}

std::string draft(const std::map<std::string, std::string>& drafts, const std::string& taskID)
{
    const auto found = drafts.find(taskID);
    return found == drafts.end() ? std::string() : found->second;
}

std::map<std::string, std::string> withDraft(std::map<std::string, std::string> drafts, const std::string& taskID,
                                             const std::string& text)
{
    if (text.empty())
        drafts.erase(taskID);
    else
        drafts[taskID] = text;
    return drafts;
}

std::map<std::string, std::string> withTextBack(std::map<std::string, std::string> drafts, const std::string& taskID,
    const std::string& text)
{
    const std::string typed = draft(drafts, taskID);
    return withDraft(std::move(drafts), taskID, typed.empty() ? text : text + "\n\n" + typed);
}

} // namespace TaskComposerRules

namespace {

std::optional<MentionKey> composerPickerKey(ComposerKey key)
{
    switch (key) {
    case ComposerKey::up:
        return MentionKey::up;
    case ComposerKey::down:
        return MentionKey::down;
    case ComposerKey::tab:
    case ComposerKey::enter:
        return MentionKey::pick;
    case ComposerKey::escape:
        return MentionKey::close;
    }
    return std::nullopt;
}

template <class Query>
std::optional<qsizetype> composerTrigger(const std::optional<Query>& query)
{
    return query ? std::optional(query->range.location) : std::nullopt;
}

ComposerKeyResult composerUnusedKey(ComposerKey key)
{
    switch (key) {
    case ComposerKey::enter:
        return {ComposerKeyAction::send, 0};
    case ComposerKey::escape:
        return {ComposerKeyAction::releaseFocus, 0};
    default:
        return {ComposerKeyAction::ordinary, 0};
    }
}

} // namespace

std::optional<MentionQuery> ComposerPickers::mentionQuery(const QString& draft) const
{
    return MentionQuery::find(draft, draft.size(), m_mention.dismissedAt);
}

std::optional<TaskRefQuery> ComposerPickers::taskQuery(const QString& draft) const
{
    return TaskRefQuery::find(draft, draft.size(), m_taskRef.dismissedAt);
}

void ComposerPickers::follow(const ComposerQueries& queries)
{
    if (const auto at = composerTrigger(queries.mention); at != m_mentionAt) {
        m_mentionAt = at;
        m_mention.highlighted = 0;
    }
    if (const auto at = composerTrigger(queries.task); at != m_taskAt) {
        m_taskAt = at;
        m_taskRef.highlighted = 0;
    }
}

ComposerKeyResult ComposerPickers::route(ComposerKey key, const ComposerQueries& queries)
{
    follow(queries);
    const std::optional<MentionKey> offered = composerPickerKey(key);
    if (!offered)
        return composerUnusedKey(key);
    if (m_mention.handle(*offered, queries.mention, queries.people)) {
        if (*offered == MentionKey::pick)
            return {ComposerKeyAction::pickPerson, m_mention.row(queries.people)};
        return {ComposerKeyAction::taken, 0};
    }
    if (m_taskRef.handle(*offered, queries.task, queries.tasks)) {
        if (*offered == MentionKey::pick)
            return {ComposerKeyAction::pickTask, m_taskRef.row(queries.tasks)};
        return {ComposerKeyAction::taken, 0};
    }
    return composerUnusedKey(key);
}
