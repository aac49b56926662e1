#pragma once

// A task's timeline: its top-level comments, change requests, activity lines and one marker for the
// memories it wrote, merged into one list, oldest first, under four filters. Replies stay out of the
// list and hang under the comment they answer. Pure functions of the task's values.

#include <TarvoZezuzoz/Models/Diff/DiffReview.h>
#include <TarvoZezuzoz/Models/TaskCompanions.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <TarvoKit/Wire/Memories.h>

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace TimelineEntries {

enum class Filter { all, discussion, changes, events };
inline constexpr std::array allFilters{Filter::all, Filter::discussion, Filter::changes, Filter::events};

// The chip's label, which is also the filter's stored text.
std::string_view rawValue(Filter filter);
// None unless the text is one of the labels, exactly as written.
std::optional<Filter> filterFromRaw(std::string_view raw);

// The marker that stands for the memories the task wrote; `when` is its time text.
struct Memories {
    std::string when;
    friend bool operator==(const Memories&, const Memories&) = default;
};

struct Entry {
    using Item = std::variant<Comment, ChangeRequest, ActivityItem, Memories>;

    // Names the entry across refreshes, so a view changes only the rows whose entry changed.
    std::string key;
    Item item;

    const Comment* comment() const { return std::get_if<Comment>(&item); }
    const ChangeRequest* request() const { return std::get_if<ChangeRequest>(&item); }
    const ActivityItem* event() const { return std::get_if<ActivityItem>(&item); }
    const Memories* memories() const { return std::get_if<Memories>(&item); }
    const std::string& when() const;

    friend bool operator==(const Entry&, const Entry&) = default;
};

// An entry as the task holds it, by pointer, so a timeline compares what it shows with the task's
// entries before it copies any: only new and changed entries are copied. Valid while the task and
// the comments it was made from stay as they are.
struct EntryRef {
    using Item = std::variant<const Comment*, const ChangeRequest*, const ActivityItem*, Memories>;

    std::string key;
    Item item;

    const std::string& when() const;
    Entry entry() const;
    // Whether `shown` is this entry, key and value.
    bool shows(const Entry& shown) const;
};

// The replies under each comment id that has any, in the comments' order; a reply to a reply hangs
// under that reply.
using Replies = std::map<std::string, std::vector<Comment>>;
Replies replies(const std::vector<Comment>& comments);
// The same, by pointer into `comments`.
using ReplyRefs = std::map<std::string, std::vector<const Comment*>>;
ReplyRefs replyRefs(const std::vector<Comment>& comments);

// The memories this task wrote, oldest first; equal times keep the client's order.
std::vector<Wire::Memory> written(const std::vector<Wire::Memory>& memories, const std::string& taskID);

// The activity line reports the memories itself ("Remembered 3 things").
bool reportsMemories(const ActivityItem& line);

// Minutes ago of a time text: "now" 0, else as the app reads age labels.
std::int64_t minutesAgo(std::string_view when);

// The rows of the timeline under the filter, oldest first. Of two equally old entries the one that
// came later in the merged list goes first, so the order never depends on how the sort runs.
std::vector<Entry> entries(const ZezuzozTask& task, const std::vector<Comment>& comments,
                           const std::vector<ChangeRequest>& requests, bool wroteMemories, Filter filter);
// The same rows by pointer into the task, `comments` and `requests`.
std::vector<EntryRef> entryRefs(const ZezuzozTask& task, const std::vector<Comment>& comments,
                                const std::vector<ChangeRequest>& requests, bool wroteMemories, Filter filter);

// The symbol of an activity line, from the words it holds.
std::string_view eventIcon(const ActivityItem& line);

// The comment whose reply box the scripted demo opens: "open" picks the first with replies, any other
// text the first id that begins with it; none closes the box.
std::optional<std::string> demoReplyTarget(const std::vector<Comment>& comments, const Replies& replies,
                                           const std::string& text);

} // namespace TimelineEntries

// Comments taken from a pull request's review on GitHub.
namespace GitHubComment {

// "approved on GitHub", "requested changes on GitHub", "reviewed on GitHub" or "commented on GitHub".
std::string verb(const std::optional<std::string>& anchor);
// The file and lines a review comment is on; the whole anchor as the path when it names no lines;
// none for an empty anchor or a review's own.
std::optional<DiffReview::Anchor> file(std::string_view anchor);

} // namespace GitHubComment
