#include <TarvoZezuzoz/Models/Inbox/Inbox.h>

#include <QChar>
#include <QList>
#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

namespace Inbox {
namespace {

bool hasFailedCheck(const ZezuzozTask& task)
{
    return task.pr && std::ranges::any_of(task.pr->checks, [](const CICheck& check) { return check.status == CICheck::Status::failed; });
}

bool passedAutoReview(const ZezuzozTask& task)
{
    return task.autoReview && !task.autoReview->rounds.empty() &&
           task.autoReview->rounds.back().verdict == ReviewRound::Verdict::passed;
}

InboxItem item(InboxItem::Kind kind, const ZezuzozTask& task, Agent assignee, std::string message)
{
    return InboxItem{kind, task.id, std::move(assignee), std::move(message), task.updated, std::nullopt, 0, task.goalName, task.goalID};
}

// A sample item as the inbox holds it: with the goal of the task it is about, when there is one.
InboxItem heldSample(const InboxItem& sample, const ZezuzozTask* task)
{
    InboxItem held = sample;
    held.goalName = task ? std::optional(task->goalName) : std::nullopt;
    held.goalID = task ? std::optional(task->goalID) : std::nullopt;
    return held;
}

std::string caseFolded(const std::string& text)
{
    return QString::fromStdString(text).toCaseFolded().toStdString();
}

// An "@" that starts a word (not an e-mail address), then the login, which a letter, digit or
// hyphen would continue into a longer login. Compiled once per login: the inbox asks about every
// comment of every task, always for the same person.
const QRegularExpression& mentionExpression(const std::string& login)
{
    thread_local std::optional<std::pair<std::string, QRegularExpression>> compiled;
    if (!compiled || compiled->first != login) {
        QString pattern = QStringLiteral("(?<![\\w.@])@");
        pattern += QRegularExpression::escape(QString::fromStdString(login));
        pattern += QStringLiteral("(?![A-Za-z0-9-])");
        compiled.emplace(login, QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption |
                                                                QRegularExpression::UseUnicodePropertiesOption));
    }
    return compiled->second;
}

// Eight bytes at a time: the inbox's count reads every comment of the organisation.
bool isASCII(std::string_view text)
{
    constexpr std::uint64_t highBits = 0x8080808080808080;
    std::size_t at = 0;
    for (; at + sizeof(std::uint64_t) <= text.size(); at += sizeof(std::uint64_t)) {
        std::uint64_t eight = 0;
        std::memcpy(&eight, text.data() + at, sizeof eight);
        if (eight & highBits)
            return false;
    }
    return std::ranges::all_of(text.substr(at), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringASCIICase(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

// Whether the text holds "@" and the login, in any case, as every mention of the login does. The
// expression reads every comment of every task for the one person signed in, and few name them:
// this look settles most comments without it. Only for ASCII, where ignoring case pairs ASCII
// letters alone; any other text keeps the expression's own rule.
bool mayMention(std::string_view text, std::string_view login)
{
    const std::size_t first = text.find('@');
    if (first == std::string_view::npos)
        return false;
    if (!isASCII(text) || !isASCII(login))
        return true;
    for (std::size_t at = first; at != std::string_view::npos; at = text.find('@', at + 1))
        if (equalsIgnoringASCIICase(text.substr(at + 1, login.size()), login))
            return true;
    return false;
}

bool mentions(const Comment& comment, const std::string& login)
{
    if (comment.mentions)
        return std::ranges::any_of(*comment.mentions, [&](const std::string& handle) { return caseFolded(handle) == caseFolded(login); });
    return mayMention(comment.text, login) && mentionExpression(login).match(QString::fromStdString(comment.text)).hasMatch();
}

bool isRequestedReview(const ZezuzozTask& task, const Agent& me)
{
    if (!includesMember(task.requested, me))
        return false;
    if (task.state == TaskState::awaitingApproval)
        return !includesMember(task.approvals, me);
    return task.state == TaskState::reviewing && !includesMember(task.reviews, me);
}

// Whether a sample item still describes its task.
bool stillHolds(const InboxItem& sample, const ZezuzozTask* task, const Agent& me,
                const std::set<std::string>& dismissed)
{
    if (sample.kind == InboxItem::Kind::mention)
        return !dismissed.contains(sample.id());
    if (!task)
        return false;
    switch (sample.kind) {
    case InboxItem::Kind::approval:
        return task->state == TaskState::awaitingApproval && !includesMember(task->approvals, me);
    case InboxItem::Kind::question:
        return task->question.has_value() && task->state == TaskState::planning;
    case InboxItem::Kind::failing:
        return task->state != TaskState::merged && hasFailedCheck(*task);
    case InboxItem::Kind::review:
        return task->state == TaskState::reviewing && !includesMember(task->reviews, me);
    case InboxItem::Kind::mention:
        break;
    }
    return false;
}

// One task's items: its review requests, which go first in the inbox, into `priority`, the rest
// into `main`.
void appendItems(const ZezuzozTask& task, const Agent& me, const std::set<std::string>& dismissed,
                 std::vector<InboxItem>& priority, std::vector<InboxItem>& main)
{
    const bool requested = includesMember(task.requested, me);
    const bool reviewedByMe = includesMember(task.reviews, me);
    const std::string version = std::to_string(task.planVersion);
    if (task.state == TaskState::awaitingApproval && !includesMember(task.approvals, me)) {
        if (requested)
            priority.push_back(item(InboxItem::Kind::approval, task, me, "Your review is requested · plan v" + version));
        else
            main.push_back(item(InboxItem::Kind::approval, task, me, "Plan v" + version + " is ready for your approval"));
    }
    if (task.state == TaskState::reviewing && requested && !reviewedByMe)
        priority.push_back(item(InboxItem::Kind::review, task, me, "Your review is requested"));
    if (task.question)
        main.push_back(item(InboxItem::Kind::question, task, task.owner, *task.question));
    if (task.state == TaskState::reviewing && !requested && passedAutoReview(task) && !reviewedByMe)
        main.push_back(item(InboxItem::Kind::review, task, isSameMember(task.owner, me) ? me : task.owner,
                            "Passed automatic review; ready for yours"));
    if (task.state != TaskState::merged && hasFailedCheck(task))
        main.push_back(item(InboxItem::Kind::failing, task, task.owner, "Checks are failing"));
    for (InboxItem& mention : mentionItems(task, me))
        if (!dismissed.contains(mention.id()))
            main.push_back(std::move(mention));
}

} // namespace

std::vector<InboxItem> live(const std::vector<ZezuzozTask>& tasks, const Agent& me, const std::set<std::string>& dismissed)
{
    return liveInbox(tasks, me, dismissed).items;
}

LiveInbox liveInbox(const std::vector<ZezuzozTask>& tasks, const Agent& me, const std::set<std::string>& dismissed)
{
    LiveInbox inbox;
    std::vector<InboxItem> main;
    for (const ZezuzozTask& task : tasks)
        appendItems(task, me, dismissed, inbox.items, main);
    inbox.requests = inbox.items.size();
    inbox.items.insert(inbox.items.end(), std::make_move_iterator(main.begin()), std::make_move_iterator(main.end()));
    numberRepeats(inbox.items);
    return inbox;
}

TaskItems liveTaskItems(const ZezuzozTask& task, const Agent& me, const std::set<std::string>& dismissed)
{
    TaskItems items;
    appendItems(task, me, dismissed, items.requests, items.rest);
    return items;
}

std::vector<InboxItem> liveItemsOf(const ZezuzozTask& task, const Agent& me, const std::set<std::string>& dismissed)
{
    TaskItems items = liveTaskItems(task, me, dismissed);
    items.requests.insert(items.requests.end(), std::make_move_iterator(items.rest.begin()), std::make_move_iterator(items.rest.end()));
    return std::move(items.requests);
}

std::vector<InboxItem> mentionItems(const ZezuzozTask& task, const Agent& me)
{
    std::vector<InboxItem> items;
    if (!me.github)
        return items;
    for (const Comment& comment : task.comments) {
        if (!mentions(comment, *me.github))
            continue;
        if (isSameMember(comment.author, me))
            continue;
        std::string message = comment.author.firstName();
        message += ": ";
        message += comment.text;
        items.push_back(InboxItem{InboxItem::Kind::mention, task.id, me, std::move(message), comment.when, comment.id, 0, task.goalName, task.goalID});
    }
    return items;
}

std::vector<InboxItem> demo(const std::vector<ZezuzozTask>& tasks, const std::vector<InboxItem>& samples, const Agent& me,
                            const std::set<std::string>& dismissed, DemoSwitches switches, const TaskLookup& task)
{
    std::vector<InboxItem> items;
    if (switches.teamOnly) {
        for (const InboxItem& sample : samples)
            if (sample.kind != InboxItem::Kind::mention && !isSameMember(sample.assignee, me))
                items.push_back(heldSample(sample, task(sample.taskID)));
        numberRepeats(items);
        return items;
    }
    std::set<std::string> requested;
    for (const ZezuzozTask& each : tasks) {
        if (std::optional<InboxItem> request = demoRequest(each, me)) {
            items.push_back(std::move(*request));
            requested.insert(each.id);
        }
    }
    if (!switches.empty) {
        std::vector<InboxItem> held = demoSamples(samples, me, dismissed, [&requested](const std::string& id) { return requested.contains(id); }, task);
        items.insert(items.end(), std::make_move_iterator(held.begin()), std::make_move_iterator(held.end()));
    }
    numberRepeats(items);
    return items;
}

std::optional<InboxItem> demoRequest(const ZezuzozTask& task, const Agent& me)
{
    if (!isRequestedReview(task, me))
        return std::nullopt;
    const auto kind = task.state == TaskState::reviewing ? InboxItem::Kind::review : InboxItem::Kind::approval;
    return item(kind, task, me, "Your review is requested");
}

std::vector<InboxItem> demoSamples(const std::vector<InboxItem>& samples, const Agent& me, const std::set<std::string>& dismissed,
                                   const IsRequested& requested, const TaskLookup& task)
{
    std::vector<InboxItem> items;
    for (const InboxItem& sample : samples) {
        const bool review = sample.kind == InboxItem::Kind::approval || sample.kind == InboxItem::Kind::review;
        if (review && requested(sample.taskID))
            continue;
        const ZezuzozTask* about = task(sample.taskID);
        if (stillHolds(sample, about, me, dismissed))
            items.push_back(heldSample(sample, about));
    }
    return items;
}

namespace {

// Whether the text after a run of ASCII digits begins with another numeric character (a digit of
// another script, a fraction): then the leading number is no decimal count.
bool continuesNumber(std::string_view rest)
{
    if (rest.empty() || static_cast<unsigned char>(rest.front()) < 0x80)
        return false;
    // One character is at most four bytes of UTF-8.
    const std::string_view head = rest.substr(0, 4);
    const QList<uint> points = QString::fromUtf8(head.data(), static_cast<qsizetype>(head.size())).toUcs4();
    return !points.isEmpty() && QChar::isNumber(char32_t(points.front()));
}

} // namespace

std::int64_t minutesAgo(std::string_view label)
{
    const auto digits = std::ranges::find_if_not(label, [](char c) { return c >= '0' && c <= '9'; });
    std::int64_t number = 0;
    const char* first = label.data();
    const char* last = first + (digits - label.begin());
    if (std::from_chars(first, last, number).ec != std::errc() || continuesNumber(label.substr(last - first)))
        number = 0;
    std::int64_t factor = 1;
    if (label.ends_with('h'))
        factor = 60;
    else if (label.ends_with('d'))
        factor = 1440;
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    return number > most / factor ? most : number * factor;
}

std::vector<ActivityItem> unseenChanges(const ZezuzozTask& task, std::optional<int> seenCount,
                                        std::optional<int> lastViewedMinutes, const Agent& me)
{
    std::vector<ActivityItem> recent;
    if (seenCount) {
        const auto added = static_cast<std::ptrdiff_t>(task.activity.size()) - *seenCount;
        if (added > 0)
            recent.assign(task.activity.begin(), task.activity.begin() + added);
    } else if (lastViewedMinutes) {
        std::ranges::copy_if(task.activity, std::back_inserter(recent),
                             [&](const ActivityItem& entry) { return minutesAgo(entry.when) < *lastViewedMinutes; });
    }
    std::erase_if(recent, [&](const ActivityItem& entry) { return entry.login && me.github && *entry.login == *me.github; });
    return recent;
}

} // namespace Inbox
