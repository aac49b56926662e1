#include "ActivityRows.h"

#include <TarvoZezuzoz/Live/LiveAdapter.h>
#include <TarvoZezuzoz/Models/Activity/ActivityFeedRules.h>

#include <map>

std::vector<ActivityLine> activityLines(const std::vector<const ActivityLog::Entry*>& entries, const ActivityLook& look)
{
    std::vector<ActivityLine> lines;
    std::string day;
    std::map<std::string, int> runs;
    const auto ago = [&look](std::uint64_t at) { return LiveAdapter::ago(at, look.now); };
    for (const ActivityLog::Entry* entry : entries) {
        const std::string title = ActivityFeed::dayTitle(entry->at, look.now);
        if (lines.empty() || title != day) {
            if (!lines.empty())
                lines.back().last = true;
            ActivityLine header;
            header.header = true;
            // Two runs of one title (a gap of timeless entries) stay two headers.
            header.title = title + "\n" + std::to_string(runs[title]++);
            header.top = lines.empty();
            lines.push_back(std::move(header));
            day = title;
        }
        ActivityLine line;
        line.title = entry->id;
        line.actor = entry->who.isHuman && isSameMember(entry->who, look.me) ? "You" : entry->who.firstName();
        line.text = entry->text;
        line.who = entry->who;
        line.taskID = entry->task->id;
        line.taskTitle = entry->task->title;
        line.goalID = entry->task->goalID;
        line.goalName = entry->task->goalName;
        line.goalColor = look.goalColor(entry->task->goalID);
        line.age = entry->timeText(ago);
        line.first = lines.back().header;
        lines.push_back(std::move(line));
    }
    if (!lines.empty())
        lines.back().last = true;
    return lines;
}

QVariant ActivityRows::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const ActivityLine& shown = line(index.row());
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return QString::fromStdString(shown.header ? shown.title.substr(0, shown.title.find('\n')) : shown.actor + " " + shown.text);
    return {};
}
