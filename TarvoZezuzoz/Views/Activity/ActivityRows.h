#pragma once

// The activity page's lines as an item model: a day's header, then its entries on one card. Kept
// by key, so a new entry inserts one line and the rest stay where they are.

#include <TarvoZezuzoz/Components/KeyedListModel.h>
#include <TarvoZezuzoz/Models/Activity/ActivityLog.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

struct ActivityLine {
    bool header = false;
    // The day's title on a header; the entry's id on an entry.
    std::string title;
    // What an entry shows.
    std::string actor;
    std::string text;
    Agent who;
    std::string taskID;
    std::string taskTitle;
    std::string goalID;
    std::string goalName;
    ColorPair goalColor;
    std::string age;
    // Where the entry stands on its day's card.
    bool first = false;
    bool last = false;
    // The first header of the page has no gap above it.
    bool top = false;

    std::string key() const { return (header ? "day:" : "entry:") + title; }
    friend bool operator==(const ActivityLine&, const ActivityLine&) = default;
};

struct ActivityLook {
    // The person the app stands for, who reads "You".
    Agent me;
    std::chrono::system_clock::time_point now;
    std::function<ColorPair(const std::string& goalID)> goalColor;
};

// The day groups of the entries, in order; a header per run of entries of the same day.
std::vector<ActivityLine> activityLines(const std::vector<const ActivityLog::Entry*>& entries, const ActivityLook& look);

class ActivityRows final : public KeyedListModel<ActivityLine> {
    Q_OBJECT

public:
    using KeyedListModel::KeyedListModel;

    QVariant data(const QModelIndex& index, int role) const override;
};
