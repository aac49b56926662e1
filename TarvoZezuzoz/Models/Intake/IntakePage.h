#pragma once

// The Requests page's rules: how wide its list column is, when the detail stands its two columns
// one under the other, what a request's status pill says, what the detail side says with no
// request to show, and how the selection, the filter and a kept request move together.

#include <TarvoZezuzoz/Models/ColorPair.h>
#include <TarvoZezuzoz/Models/IntakeRequest.h>
#include <TarvoZezuzoz/Models/TaskState.h>

#include <TarvoKit/Client/IntakeFilter.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace IntakePage {

// The width the page has: the window less the sidebar, and less the task panel on a wide window.
double freeWidth(double windowWidth, double sidebarSpace, bool taskPanelVisible);
// 260 under 900 free points, else 320.
int listWidth(double freeWidth);
// The detail stacks its conversation over its reading column below 1100 free points.
bool narrow(double freeWidth);

using TaskStateOf = std::function<std::optional<TaskState>(const std::string& taskID)>;

struct Pill {
    std::string text;
    // None is the theme's faint text colour.
    std::optional<ColorPair> color;

    friend bool operator==(const Pill&, const Pill&) = default;
};
// "New", "Waiting on requester", "Declined", "Became ATL-9", or the task's id and state once known.
Pill statusPill(const IntakeStatus& status, const TaskStateOf& taskState);

struct EmptyDetail {
    std::string title;
    std::string detail;
};
EmptyDetail emptyDetail(bool anyRequests, bool anyVisible);

// What the page holds of the selection: the filter, and a selected request kept listed after it
// stopped matching the filter.
struct Selection {
    IntakeFilter filter = IntakeFilter::all;
    std::optional<std::string> kept;
    std::optional<std::string> selected;

    friend bool operator==(const Selection&, const Selection&) = default;
};

// The ids the filter shows, without the kept one, in list order.
std::vector<std::string> matching(const std::vector<IntakeRequest>& requests, IntakeFilter filter, const TaskStateOf& taskState);
// The requests listed: the matching ones and the kept one.
std::vector<IntakeRequest> visible(const std::vector<IntakeRequest>& requests, const Selection& selection, const TaskStateOf& taskState);

// The page came on screen or the selection changed: the filter reveals the selection, and a
// selection that names no request falls to the first listed one.
Selection selectionChanged(Selection selection, const std::vector<IntakeRequest>& requests, const TaskStateOf& taskState);
// The filter changed: nothing is kept, and a selection the filter hides falls to its first request.
Selection filterChanged(Selection selection, const std::vector<IntakeRequest>& requests, const TaskStateOf& taskState);
// The requests changed: a selected request that stopped matching stays listed; one that is gone
// gives way to the first matching request.
Selection requestsChanged(Selection selection, const std::vector<IntakeRequest>& requests, const TaskStateOf& taskState);

} // namespace IntakePage
