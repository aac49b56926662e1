#include <TarvoZezuzoz/Models/Timeline/TimelineEntries.h>

#include <TarvoZezuzoz/Models/Inbox/Inbox.h>

#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <numeric>
#include <set>
#include <type_traits>

namespace TimelineEntries {

namespace {

constexpr std::array filterLabels{std::string_view("All"), std::string_view("Discussion"), std::string_view("Changes"),
                                  std::string_view("Events")};

bool keeps(Filter filter, const EntryRef& entry)
{
    switch (filter) {
    case Filter::all: return true;
    case Filter::discussion: return std::holds_alternative<const Comment*>(entry.item);
    case Filter::changes: return std::holds_alternative<const ChangeRequest*>(entry.item);
    case Filter::events: return std::holds_alternative<const ActivityItem*>(entry.item) || std::holds_alternative<Memories>(entry.item);
    }
    return true;
}

std::set<std::string> parentIDs(const std::vector<Comment>& comments)
{
    std::set<std::string> ids;
    for (const Comment& comment : comments)
        if (comment.id)
            ids.insert(*comment.id);
    return ids;
}

std::string commentKey(const Comment& comment, std::size_t index)
{
    return comment.id ? "comment:" + *comment.id : "comment#" + std::to_string(index);
}

// Activity comes newest first, so a line counts from the oldest: new lines leave the others' keys.
std::string eventKey(const ZezuzozTask& task, std::size_t index)
{
    return "event#" + std::to_string(task.activity.size() - 1 - index);
}

std::optional<Memories> memoriesMarker(const ZezuzozTask& task, bool wroteMemories)
{
    if (!wroteMemories || std::ranges::any_of(task.activity, reportsMemories))
        return std::nullopt;
    return Memories{task.activity.empty() ? std::string("now") : task.activity.back().when};
}

std::vector<EntryRef> merged(const ZezuzozTask& task, const std::vector<Comment>& comments,
                             const std::vector<ChangeRequest>& requests, bool wroteMemories)
{
    const std::set<std::string> parents = parentIDs(comments);
    std::vector<EntryRef> all;
    all.reserve(comments.size() + requests.size() + task.activity.size() + 1);
    for (std::size_t i = 0; i < comments.size(); ++i)
        if (!comments[i].replyTo || !parents.contains(*comments[i].replyTo))
            all.push_back({commentKey(comments[i], i), &comments[i]});
    for (const ChangeRequest& request : requests)
        all.push_back({"request:" + request.id.toString(QUuid::WithoutBraces).toStdString(), &request});
    for (std::size_t i = 0; i < task.activity.size(); ++i)
        if (task.activity[i].text.find("a change") == std::string::npos)
            all.push_back({eventKey(task, i), &task.activity[i]});
    if (std::optional<Memories> marker = memoriesMarker(task, wroteMemories))
        all.push_back({"memories", std::move(*marker)});
    return all;
}

} // namespace

std::string_view rawValue(Filter filter)
{
    return filterLabels[std::size_t(filter)];
}

std::optional<Filter> filterFromRaw(std::string_view raw)
{
    for (Filter filter : allFilters)
        if (rawValue(filter) == raw)
            return filter;
    return std::nullopt;
}

const std::string& Entry::when() const
{
    return std::visit([](const auto& each) -> const std::string& { return each.when; }, item);
}

const std::string& EntryRef::when() const
{
    return std::visit(
        [](const auto& each) -> const std::string& {
            if constexpr (std::is_pointer_v<std::decay_t<decltype(each)>>)
                return each->when;
            else
                return each.when;
        },
        item);
}

Entry EntryRef::entry() const
{
    return {key, std::visit(
                     [](const auto& each) -> Entry::Item {
                         if constexpr (std::is_pointer_v<std::decay_t<decltype(each)>>)
                             return *each;
                         else
                             return each;
                     },
                     item)};
}

bool EntryRef::shows(const Entry& shown) const
{
    if (shown.key != key || shown.item.index() != item.index())
        return false;
    return std::visit(
        [&shown](const auto& each) {
            using Held = std::decay_t<decltype(each)>;
            if constexpr (std::is_pointer_v<Held>)
                return *std::get_if<std::remove_const_t<std::remove_pointer_t<Held>>>(&shown.item) == *each;
            else
                return *std::get_if<Held>(&shown.item) == each;
        },
        item);
}

Replies replies(const std::vector<Comment>& comments)
{
    Replies grouped;
    for (const auto& [id, refs] : replyRefs(comments))
        for (const Comment* reply : refs)
            grouped[id].push_back(*reply);
    return grouped;
}

ReplyRefs replyRefs(const std::vector<Comment>& comments)
{
    const std::set<std::string> parents = parentIDs(comments);
    ReplyRefs grouped;
    for (const Comment& comment : comments)
        if (comment.replyTo && parents.contains(*comment.replyTo))
            grouped[*comment.replyTo].push_back(&comment);
    return grouped;
}

std::vector<Wire::Memory> written(const std::vector<Wire::Memory>& memories, const std::string& taskID)
{
    std::vector<Wire::Memory> own;
    std::ranges::copy_if(memories, std::back_inserter(own), [&](const Wire::Memory& memory) { return memory.source.task == taskID; });
    std::ranges::stable_sort(own, {}, &Wire::Memory::createdAt);
    return own;
}

bool reportsMemories(const ActivityItem& line)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("remembered \\d+ things?")),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(QString::fromStdString(line.text)).hasMatch();
}

std::int64_t minutesAgo(std::string_view when)
{
    return when == "now" ? 0 : Inbox::minutesAgo(when);
}

std::vector<Entry> entries(const ZezuzozTask& task, const std::vector<Comment>& comments,
                           const std::vector<ChangeRequest>& requests, bool wroteMemories, Filter filter)
{
    std::vector<Entry> copied;
    for (const EntryRef& entry : entryRefs(task, comments, requests, wroteMemories, filter))
        copied.push_back(entry.entry());
    return copied;
}

std::vector<EntryRef> entryRefs(const ZezuzozTask& task, const std::vector<Comment>& comments,
                                const std::vector<ChangeRequest>& requests, bool wroteMemories, Filter filter)
{
    std::vector<EntryRef> kept;
    for (EntryRef& entry : merged(task, comments, requests, wroteMemories))
        if (keeps(filter, entry))
            kept.push_back(std::move(entry));
    std::vector<std::int64_t> minutes;
    minutes.reserve(kept.size());
    for (const EntryRef& entry : kept)
        minutes.push_back(minutesAgo(entry.when()));
    std::vector<std::size_t> order(kept.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::ranges::sort(order, [&](std::size_t a, std::size_t b) { return minutes[a] != minutes[b] ? minutes[a] > minutes[b] : a > b; });
    std::vector<EntryRef> sorted;
    sorted.reserve(kept.size());
    for (std::size_t index : order)
        sorted.push_back(std::move(kept[index]));
    return sorted;
}

std::string_view eventIcon(const ActivityItem& line)
{
    const QString text = QString::fromStdString(line.text).toLower();
    const auto has = [&](const char* word) { return text.contains(QLatin1String(word)); };
    if (has("approved"))
        return "checkmark";
    if (has("merged"))
        return "arrow.triangle.merge";
    if (has("pr") && has("open"))
        return "arrow.triangle.pull";
    if (has("proof"))
        return "checkmark.seal";
    if (has("plan"))
        return "list.bullet";
    if (has("question") || has("answered"))
        return "questionmark";
    if (has("step"))
        return "hammer";
    if (has("moved"))
        return "arrow.right";
    return "circle.fill";
}

std::optional<std::string> demoReplyTarget(const std::vector<Comment>& comments, const Replies& replies,
                                           const std::string& text)
{
    for (const Comment& comment : comments) {
        if (!comment.id)
            continue;
        if (text == "open" ? replies.contains(*comment.id) : comment.id->starts_with(text))
            return comment.id;
    }
    return std::nullopt;
}

} // namespace TimelineEntries

namespace GitHubComment {

std::string verb(const std::optional<std::string>& anchor)
{
    if (!anchor || !anchor->starts_with("Review"))
        return "commented on GitHub";
    if (*anchor == "Review \u00B7 approved")
        return "approved on GitHub";
    if (*anchor == "Review \u00B7 requested changes")
        return "requested changes on GitHub";
    return "reviewed on GitHub";
}

std::optional<DiffReview::Anchor> file(std::string_view anchor)
{
    if (anchor.empty() || anchor.starts_with("Review"))
        return std::nullopt;
    if (std::optional<DiffReview::Anchor> parsed = DiffReview::parseAnchor(anchor))
        return parsed;
    const QString whole = QString::fromUtf8(anchor.data(), qsizetype(anchor.size()));
    const qsizetype colon = whole.lastIndexOf(QLatin1Char(':'));
    const QString range = colon < 0 ? QString() : whole.mid(colon + 1);
    const bool readable = !range.isEmpty() && range.front().isNumber() &&
                          std::ranges::all_of(range, [](QChar c) { return c.isNumber() || c == u'-' || c == u'\u2013'; });
    if (!readable)
        return DiffReview::Anchor{std::string(anchor), {}};
    QString lines = range;
    lines.replace(QLatin1Char('-'), QChar(u'\u2013'));
    return DiffReview::Anchor{whole.left(colon).toStdString(), "L" + lines.toStdString()};
}

} // namespace GitHubComment
