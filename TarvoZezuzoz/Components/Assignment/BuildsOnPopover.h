#pragma once

// The popover in which a person adds a task that this one builds on: the open tasks of its goal
// that it does not wait on yet and that do not wait on it (no circle), those at work first, each
// group in id order; typing filters by id or title. A pick adds the task at the end of the list
// through the app state, checked again against the tasks as they are then, and closes. While open it
// follows the tasks and the state's linking request, keeping what was typed and the row under the
// keyboard. The scripted demo names the task in `linkingTask`, types into `linkQuery` and posts
// "BuildsOnPopover.demoPick".

#include <TarvoZezuzoz/Components/Assignment/FilterPopover.h>
#include <TarvoZezuzoz/Models/TaskState.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <QStringList>

#include <cstdint>
#include <optional>

#include <string>
#include <utility>
#include <vector>

class AppState;

class BuildsOnPopover final : public FilterPopover {
    Q_OBJECT

public:
    static constexpr int popoverWidth = 320;
    static constexpr const char* demoPick = "BuildsOnPopover.demoPick";

    BuildsOnPopover(AppState& state, std::string taskID, QWidget* parent = nullptr);
    ~BuildsOnPopover() override;

    const std::string& taskID() const { return m_taskID; }
    void setFilter(const QString& text) { setQuery(text); }
    // The ids offered, in order.
    QStringList offered() const;
    // Adds the task `id` when it may still be built on, then closes; refused (the popover stays and
    // shows the tasks as they are) when it would now close a circle or is gone.
    void pick(const std::string& id);
    void refresh();

private:
    void pickAt(std::size_t index);
    FilterRow* makeRow(std::size_t index, QWidget* parent) const;
    void followRequest();
    void demoPosted(const QString& name, const QVariant& object);
    void leaveRequest();

    // What a row shows of an offered task, kept apart from the task list, which may be replaced
    // before the rows follow it.
    struct Offered {
        std::string id;
        std::string title;
        TaskState state = TaskState::backlog;
        // The id and title as the query meets them.
        QString shownID;
        QString shownTitle;
    };
    // The tasks that may be offered, worked out again only when the tasks change, so a keystroke
    // only filters them.
    const std::vector<Offered>& candidates();

    AppState& m_state;
    std::string m_taskID;
    std::vector<Offered> m_matches;
    std::vector<Offered> m_candidates;
    // The tasks the candidates were worked out from: the mode and the revision.
    std::optional<std::pair<bool, std::uint64_t>> m_candidatesOf;
    // Closed, and the request it answered ended with it.
    bool m_closed = false;
    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};
};
