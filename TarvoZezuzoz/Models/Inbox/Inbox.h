#pragma once

// What waits on one person, read from a task list: plans to approve, reviews asked of them,
// questions, failing checks and mentions; and what happened on a task since they last looked.
// People are the same person when their names are equal; mentions compare GitHub logins.

#include <TarvoZezuzoz/Models/InboxItem.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Inbox {

// The task an inbox item is about; none for an id no task has.
using TaskLookup = std::function<const ZezuzozTask*(const std::string& id)>;

// A factory's inbox for `me`: review requests first, then approvals, questions, automatic reviews
// passed, failing checks and the mentions not dismissed, each group in task order.
std::vector<InboxItem> live(const std::vector<ZezuzozTask>& tasks, const Agent& me, const std::set<std::string>& dismissed);
// The items of `live` that one task gives, before repeats are numbered: its review requests, which
// lead the inbox, and the rest, which follow all requests.
struct TaskItems {
    std::vector<InboxItem> requests;
    std::vector<InboxItem> rest;
};
TaskItems liveTaskItems(const ZezuzozTask& task, const Agent& me, const std::set<std::string>& dismissed);
// `live` and how many review requests lead it.
struct LiveInbox {
    std::vector<InboxItem> items;
    std::size_t requests = 0;
};
LiveInbox liveInbox(const std::vector<ZezuzozTask>& tasks, const Agent& me, const std::set<std::string>& dismissed);
// The items of `live` that one task gives, before repeats are numbered: review requests first.
std::vector<InboxItem> liveItemsOf(const ZezuzozTask& task, const Agent& me, const std::set<std::string>& dismissed);
// The task's comments by others that mention `me`'s login; none when `me` has no login.
std::vector<InboxItem> mentionItems(const ZezuzozTask& task, const Agent& me);

// The sample organisation's inbox: review requests made of `me`, then the sample items that still
// hold for their task. An item about a task that is gone holds only when it is a mention.
struct DemoSwitches {
    // Only the review requests.
    bool empty = false;
    // Only the sample items assigned to others, mentions left out.
    bool teamOnly = false;

    friend bool operator==(const DemoSwitches&, const DemoSwitches&) = default;
};
std::vector<InboxItem> demo(const std::vector<ZezuzozTask>& tasks, const std::vector<InboxItem>& samples, const Agent& me,
                            const std::set<std::string>& dismissed, DemoSwitches switches, const TaskLookup& task);
// The review request a task makes of `me` in the sample organisation's inbox, when it makes one.
std::optional<InboxItem> demoRequest(const ZezuzozTask& task, const Agent& me);
// Whether a task with this id asks `me` for a review.
using IsRequested = std::function<bool(const std::string& taskID)>;
// The sample items of `demo` after the review requests, not yet numbered: a sample plan or review
// of a task whose review is requested gives way to the request.
std::vector<InboxItem> demoSamples(const std::vector<InboxItem>& samples, const Agent& me, const std::set<std::string>& dismissed,
                                   const IsRequested& requested, const TaskLookup& task);

// Minutes in a relative age: "now" 0, "45" or "45m" 45, "3h" 180, "2d" 2880. A number that does not
// fit counts as 0, and a product too large for the result as the largest minutes there are.
std::int64_t minutesAgo(std::string_view label);

// The activity by others added since the person last looked: after `seenCount` entries when the
// task was marked seen, else the entries younger than `lastViewedMinutes`; none with neither.
std::vector<ActivityItem> unseenChanges(const ZezuzozTask& task, std::optional<int> seenCount,
                                        std::optional<int> lastViewedMinutes, const Agent& me);

} // namespace Inbox
