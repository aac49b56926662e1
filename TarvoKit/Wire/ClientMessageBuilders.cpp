#include <TarvoKit/Wire/ClientMessageBuilders.h>

#include <TarvoKit/Wire/Coding.h>

#include <boost/json/value.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

namespace Wire {

namespace {

constexpr std::string_view spacesAndTabs = " \t";
constexpr std::string_view whitespace = " \t\n\r\v\f";

std::string trim(std::string_view text, std::string_view characters)
{
    const auto first = text.find_first_not_of(characters);
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(characters);
    return std::string(text.substr(first, last - first + 1));
}

// Every run of white space turned into one space, none left at either end.
std::string collapseWhitespace(std::string_view text)
{
    std::string result;
    bool pendingSpace = false;
    for (char c : text) {
        if (whitespace.find(c) != std::string_view::npos) {
            pendingSpace = !result.empty();
            continue;
        }
        if (pendingSpace)
            result += ' ';
        pendingSpace = false;
        result += c;
    }
    return result;
}

std::string lowerASCII(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
        [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return result;
}

const Goal* goalNamed(const std::vector<Goal>& goals, std::string_view name)
{
    const auto found = std::find_if(goals.begin(), goals.end(), [&](const Goal& goal) { return goal.name == name; });
    return found == goals.end() ? nullptr : &*found;
}

// The kinds the doc editor page may send; any other command is dropped unread.
constexpr std::array<std::string_view, 10> docCommandKinds{
    "doc.comment", "doc.resolve", "doc.reopen", "doc.suggestion", "doc.ask", "doc.agentStop",
    "decision.propose", "decision.edit", "decision.accept", "decision.reject",
};

} // namespace

std::string trimSpacesAndTabs(std::string_view text)
{
    return trim(text, spacesAndTabs);
}

std::string trimWhitespace(std::string_view text)
{
    return trim(text, whitespace);
}

std::optional<std::uint64_t> millisecondsSince1970(double seconds)
{
    const double milliseconds = std::trunc(seconds * 1000);
    // 2^64 converts exactly; anything from it up does not fit.
    if (!(milliseconds >= 0) || milliseconds >= std::ldexp(1.0, 64))
        return std::nullopt;
    return static_cast<std::uint64_t>(milliseconds);
}

Built<ClientMessageTaskCreate> createTask(const TaskDraft& draft, bool toPlanning, const std::vector<Goal>& goals)
{
    ClientMessageTaskCreate message;
    message.title = trimSpacesAndTabs(draft.title);
    if (message.title.empty())
        return Refusal{std::string(noTitleNotice)};
    const Goal* goal = goalNamed(goals, draft.goalName);
    if (!goal)
        return Refusal{std::string(noGoalNotice)};
    message.goal = goal->id;
    message.brief = trimWhitespace(draft.body);
    if (message.brief.empty())
        message.brief = message.title;
    message.shareable = draft.shareable;
    message.plan = toPlanning;
    for (const DraftTicket& ticket : draft.tickets)
        message.tickets.push_back(TicketLink{ticket.tracker == TicketTracker::jira ? "Jira" : "Linear", ticket.key,
            ticket.title, ticket.status, std::nullopt, ticket.asContext});
    message.agent = draft.agent;
    message.intake = draft.intake;
    if (draft.repo && std::find(goal->repos.begin(), goal->repos.end(), *draft.repo) != goal->repos.end())
        message.repo = draft.repo;
    return message;
}

std::optional<ClientMessageTaskEdit> renameTask(const Task& task, std::string_view title)
{
    std::string trimmed = trimWhitespace(title);
    if (trimmed.empty() || trimmed == task.title)
        return std::nullopt;
    ClientMessageTaskEdit message;
    message.id = task.id;
    message.title = std::move(trimmed);
    return message;
}

std::optional<ClientMessageTaskEdit> setTaskEffort(const Task& task, std::string_view effort)
{
    std::string normalised = collapseWhitespace(effort);
    if (normalised == task.effort.value_or(""))
        return std::nullopt;
    ClientMessageTaskEdit message;
    message.id = task.id;
    message.effort = std::move(normalised);
    return message;
}

std::optional<ClientMessageTaskEdit> setTaskAfter(const Task& task, const std::vector<std::string>& after)
{
    if (after == task.after)
        return std::nullopt;
    ClientMessageTaskEdit message;
    message.id = task.id;
    message.after = after;
    return message;
}

std::optional<ClientMessageTaskEdit> setTaskAgent(const Task& task, const std::string& agent, std::optional<std::string_view> model)
{
    std::string chosenModel = model ? trimSpacesAndTabs(*model) : std::string();
    if (agent == task.agent && chosenModel == task.model.value_or(""))
        return std::nullopt;
    ClientMessageTaskEdit message;
    message.id = task.id;
    message.agent = agent;
    message.model = std::move(chosenModel);
    return message;
}

ClientMessageTaskEdit setTaskShareable(const Task& task, bool shareable)
{
    ClientMessageTaskEdit message;
    message.id = task.id;
    message.shareable = shareable;
    return message;
}

ClientMessageSessionOpen openSession(const std::string& machine, const std::string& agent)
{
    return {machine, agent, "~", 120, 36, std::nullopt};
}

ClientMessageSessionShare shareSession(const std::string& machine, const std::string& id,
    std::vector<ShareGrant> current, const std::string& login, std::optional<bool> canType)
{
    const auto found = std::find_if(current.begin(), current.end(), [&](const ShareGrant& grant) { return grant.login == login; });
    if (!canType) {
        std::erase_if(current, [&](const ShareGrant& grant) { return grant.login == login; });
    } else if (found != current.end()) {
        found->canType = *canType;
    } else {
        current.push_back({login, *canType});
    }
    return {machine, id, std::move(current)};
}

ClientMessage answerHand(const Task& task, const std::optional<std::string>& option, const std::string& note)
{
    if (option == "Cancel it")
        return ClientMessageTaskCancel{task.id};
    if (option == "Retry" && !task.worker)
        return ClientMessageTaskRetry{task.id};
    return ClientMessageTaskResolveHand{task.id, option, note};
}

ClientMessageTaskQueue queueTask(const std::string& id, QueueAction action)
{
    ClientMessageTaskQueue message;
    message.id = id;
    switch (action) {
    case QueueAction::queue:
    case QueueAction::moveToBottom: break;
    case QueueAction::moveToTop: message.before = "top"; break;
    case QueueAction::startNow:
        message.before = "top";
        message.clearSchedule = true;
        break;
    case QueueAction::runNowSkippingSlotWait:
        message.before = "top";
        message.clearSchedule = true;
        message.force = true;
        break;
    case QueueAction::unschedule: message.clearSchedule = true; break;
    }
    return message;
}

std::optional<ClientMessageTaskQueue> scheduleTask(const std::string& id, double secondsSince1970)
{
    const auto startAt = millisecondsSince1970(secondsSince1970);
    if (!startAt)
        return std::nullopt;
    ClientMessageTaskQueue message;
    message.id = id;
    message.startAt = startAt;
    return message;
}

ClientMessageTaskRankDraft rankDraft(const std::string& id, bool toTop)
{
    return {id, toTop ? std::optional<std::string>("top") : std::nullopt};
}

std::optional<ClientMessageTaskComment> replyToComment(const std::string& id, const std::string& commentId, std::string_view text)
{
    std::string reply = trimWhitespace(text);
    if (reply.empty())
        return std::nullopt;
    return ClientMessageTaskComment{id, std::move(reply), std::nullopt, commentId};
}

ClientMessageTaskReview submitReview(const std::string& id, std::vector<ReviewNote> notes, std::string_view summary)
{
    std::string trimmed = trimWhitespace(summary);
    return {id, std::move(notes), trimmed.empty() ? std::nullopt : std::optional<std::string>(std::move(trimmed))};
}

ClientMessageTaskApprovePlan approvePlan(const std::string& id, bool keepCurrentTitle)
{
    return {id, keepCurrentTitle ? std::optional<bool>(true) : std::nullopt};
}

std::optional<ClientMessageTaskRequestReview> requestReview(const std::string& id, std::string_view focus)
{
    std::string trimmed = trimWhitespace(focus);
    if (trimmed.empty())
        return std::nullopt;
    return ClientMessageTaskRequestReview{id, std::move(trimmed)};
}

ClientMessageTaskWaiveCheck waiveCheck(const std::string& id, const std::string& command, std::string_view note)
{
    return {id, command, trimWhitespace(note)};
}

ClientMessageTaskCheckedIt attestCriterion(const std::string& id, std::uint32_t item, const std::string& text, std::string_view note)
{
    std::string trimmed = trimWhitespace(note);
    return {id, item, trimmed.empty() ? std::nullopt : std::optional<std::string>(std::move(trimmed)), text};
}

std::optional<ClientMessageTaskMockupChange> askMockupChange(const std::string& id, const std::string& mockup, std::string_view text)
{
    std::string trimmed = trimWhitespace(text);
    if (trimmed.empty())
        return std::nullopt;
    return ClientMessageTaskMockupChange{id, mockup, std::move(trimmed)};
}

ClientMessageStatsGet statsRequest(std::uint32_t days, const std::string& timeZone)
{
    return {days, std::nullopt, timeZone};
}

std::optional<ClientMessageReportGet> dayReportRequest(std::time_t moment)
{
    std::tm day{};
    if (!localtime_r(&moment, &day))
        return std::nullopt;
    day.tm_hour = day.tm_min = day.tm_sec = 0;
    day.tm_isdst = -1;
    std::tm next = day;
    const std::time_t start = std::mktime(&day);
    if (start == static_cast<std::time_t>(-1))
        return std::nullopt;
    // The calendar's next day, which is 23 or 25 hours away when the clock changes that night.
    next.tm_mday += 1;
    std::time_t end = std::mktime(&next);
    if (end == static_cast<std::time_t>(-1))
        end = start + 86400;
    const auto since = millisecondsSince1970(static_cast<double>(start));
    const auto until = millisecondsSince1970(static_cast<double>(end));
    if (!since || !until)
        return std::nullopt;
    return ClientMessageReportGet{*since, *until};
}

std::optional<ClientMessageNoteSave> saveNote(const Note& note, const std::optional<std::string>& signedInLogin)
{
    if (!signedInLogin)
        return std::nullopt;
    return ClientMessageNoteSave{Note{note.id, *signedInLogin, note.title, note.body, 0, note.taskId}};
}

std::optional<ClientMessageIntakeAsk> askIntake(const std::string& id, const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    return ClientMessageIntakeAsk{id, text};
}

std::optional<ClientMessageDocCreate> createDoc(std::string_view title, const std::optional<std::string>& goal)
{
    std::string trimmed = trimWhitespace(title);
    if (trimmed.empty())
        return std::nullopt;
    return ClientMessageDocCreate{std::move(trimmed), goal, std::nullopt};
}

std::optional<ClientMessageDocRename> renameDoc(const Doc& doc, std::string_view title)
{
    std::string trimmed = trimWhitespace(title);
    if (trimmed.empty() || trimmed == doc.title)
        return std::nullopt;
    return ClientMessageDocRename{doc.id, std::move(trimmed)};
}

std::optional<ClientMessage> readDocCommand(const boost::json::value& command)
{
    const boost::json::object* object = command.if_object();
    const boost::json::value* type = object ? object->if_contains("type") : nullptr;
    if (!type || !type->is_string())
        return std::nullopt;
    const std::string_view kind(type->get_string().data(), type->get_string().size());
    if (std::find(docCommandKinds.begin(), docCommandKinds.end(), kind) == docCommandKinds.end())
        return std::nullopt;
    auto message = decode<ClientMessage>(command);
    if (!message)
        return std::nullopt;
    return std::move(*message);
}

std::vector<std::string> memoryTags(std::string_view field)
{
    std::vector<std::string> tags;
    while (true) {
        const auto comma = field.find(',');
        std::string tag = trimSpacesAndTabs(field.substr(0, comma));
        if (!tag.empty())
            tags.push_back(std::move(tag));
        if (comma == std::string_view::npos)
            return tags;
        field.remove_prefix(comma + 1);
    }
}

ClientMessageMemoryEdit editMemory(const std::string& id, const std::string& text, MemoryKind kind, std::string_view tagsField)
{
    return {id, text, kind, memoryTags(tagsField), std::nullopt};
}

std::string newDraftId()
{
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    std::array<unsigned char, 16> bytes{};
    for (std::size_t i = 0; i < bytes.size(); i += 8) {
        const std::uint64_t word = generator();
        for (std::size_t j = 0; j < 8; ++j)
            bytes[i + j] = static_cast<unsigned char>(word >> (8 * j));
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
        text += hex;
    }
    return text;
}

Built<ClientMessageDraftStart> startDraft(std::string_view title, std::string_view body,
    const std::optional<std::string>& goal, const std::optional<std::string>& agent)
{
    const std::string trimmedTitle = trimWhitespace(title);
    const std::string trimmedBody = trimWhitespace(body);
    std::string idea = trimmedTitle;
    if (!trimmedBody.empty())
        idea += (idea.empty() ? "" : "\n\n") + trimmedBody;
    if (idea.empty())
        return Refusal{std::string(emptyIdeaNotice)};
    return ClientMessageDraftStart{newDraftId(), std::move(idea), goal, agent};
}

std::optional<ClientMessageDraftCancel> cancelDraft(const std::optional<Draft>& current)
{
    if (!current || !(current->state == DraftState::choosing || current->state == DraftState::reading))
        return std::nullopt;
    return ClientMessageDraftCancel{current->id};
}

ClientMessageRecurringPause toggleRecurringPause(const Recurring& entry)
{
    return {entry.id, !entry.paused};
}

ClientMessage repoSetupButton(const std::string& repo, const std::optional<RepoSetupRun>& run)
{
    if (run && run->state == RepoSetupState::running)
        return ClientMessageRepoSetupCancel{repo};
    return ClientMessageRepoSetupStart{repo, std::nullopt};
}

QuietHours quietHoursOn(const std::string& timeZone)
{
    return {timeZone, {}};
}

QuietHours withQuietWindowAdded(QuietHours quietHours)
{
    // The first window covers weeknights, Sunday to Thursday from 22:00 to 07:00; later ones working
    // hours, Monday to Friday from 09:00 to 17:00.
    if (quietHours.windows.empty())
        quietHours.windows.push_back({{0, 1, 2, 3, 4}, 1320, 420});
    else
        quietHours.windows.push_back({{1, 2, 3, 4, 5}, 540, 1020});
    return quietHours;
}

std::optional<ClientMessageGoalArchive> archiveGoal(const std::string& id, bool hasUnfinishedTasks,
    std::optional<UnfinishedTasks> choice)
{
    if (hasUnfinishedTasks && !choice)
        return std::nullopt;
    return ClientMessageGoalArchive{id, true, hasUnfinishedTasks ? choice : std::nullopt};
}

ClientMessageGoalArchive restoreGoal(const std::string& id)
{
    return {id, false, std::nullopt};
}

ClientMessageMachineSettings setMachineWork(const std::string& machine, MachineSettings settings, MachineWork work)
{
    // Only a pause of new work says so: a full pause or a resume leaves no word of an earlier one.
    settings.paused = work != MachineWork::resume;
    settings.pauseNew = work == MachineWork::pauseNew ? std::optional(true) : std::nullopt;
    settings.pausedUntil.reset();
    return {machine, std::move(settings), std::nullopt};
}

ClientMessageIntegrationsSave saveIntegration(const Integration& integration, bool enabled,
    const std::map<std::string, std::string>& edits)
{
    std::map<std::string, std::string> values = integration.values;
    for (const std::string& key : integration.fromEnv)
        values.erase(key);
    for (const auto& [key, value] : edits)
        values.insert_or_assign(key, value);
    return {integration.kind, enabled, std::move(values)};
}

std::optional<ClientMessageReposAdd> addRepo(std::string_view typed)
{
    std::string name = trimSpacesAndTabs(typed);
    if (name.empty())
        return std::nullopt;
    return ClientMessageReposAdd{std::move(name)};
}

std::optional<ClientMessageReposOwnersSet> approveOwner(std::vector<std::string> owners, std::string_view typed)
{
    std::string login = trimSpacesAndTabs(typed);
    if (login.empty())
        return std::nullopt;
    const std::string lowered = lowerASCII(login);
    if (std::any_of(owners.begin(), owners.end(), [&](const std::string& owner) { return lowerASCII(owner) == lowered; }))
        return std::nullopt;
    owners.push_back(std::move(login));
    return ClientMessageReposOwnersSet{std::move(owners)};
}

ClientMessageReposOwnersSet removeOwner(std::vector<std::string> owners, const std::string& login)
{
    std::erase(owners, login);
    return {std::move(owners)};
}

std::optional<ClientMessageGoalAcceptRisk> acceptRisk(const std::vector<Goal>& goals, std::string_view goalName,
    std::optional<RiskLevel> upTo, std::optional<std::string> note)
{
    const Goal* goal = goalNamed(goals, goalName);
    if (!goal)
        return std::nullopt;
    return ClientMessageGoalAcceptRisk{goal->id, std::move(upTo), std::move(note)};
}

} // namespace Wire
