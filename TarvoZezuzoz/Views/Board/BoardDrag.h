#pragma once

// What a dragged board card carries: the task id under the app's own type, so that text dragged in
// from elsewhere is never taken for a task.

#include <QMimeData>

#include <optional>
#include <string>

namespace BoardDrag {

inline constexpr char taskType[] = "application/x-tarvo-zezuzoz-task";

// New drag data holding the id; the caller owns it.
QMimeData* carrying(const std::string& taskID);
// The id a drop carries under the app's type; none for any other data or an empty id.
std::optional<std::string> taskID(const QMimeData* data);

} // namespace BoardDrag
