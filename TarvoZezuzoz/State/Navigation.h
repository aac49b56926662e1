#pragma once

// Where the person is: the page in front, the task open in full or in the side panel, the task
// the keyboard cursor is on and the list it moves through, a live session open in full, and the
// task page's folded sections. Views follow `changed`, the task page `foldsChanged` too; moving to
// another page goes through `AppState::setDestination`, which also closes what a new page closes.

#include <TarvoZezuzoz/Models/Destination.h>
#include <TarvoZezuzoz/Models/KeyNav/TaskKeyNav.h>
#include <TarvoZezuzoz/Models/TaskPage/TaskPageSection.h>
#include <TarvoZezuzoz/State/LiveSessionShown.h>

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class DefaultsStore;

class Navigation final : public QObject {
    Q_OBJECT

public:
    enum class TaskOpening { fullView, panel };

    // The page and the task shown at launch.
    static constexpr std::string_view startGoal = "goal-auth";
    static constexpr std::string_view startTask = "ATL-147";

    // What the whole state does and tells for this family, each named as on `AppState`.
    struct Moves {
        std::function<void(const std::string&)> loadIfMissing;
        std::function<void()> closeTaskPanel;
    };

    // Reads how tasks open and whether the side panel was left open from the goal page's store, and
    // forgets the panel key of earlier versions.
    Navigation(DefaultsStore& boardDefaults, Moves moves);

    const Destination& destination() const { return m_destination; }
    // The page alone, for `AppState::setDestination`.
    void assignDestination(Destination destination);
    const std::optional<std::string>& focusedTask() const { return m_focusedTask; }
    void setFocusedTask(std::optional<std::string> id);
    // A live session open in full on the machines page; any new destination closes it.
    const std::optional<LiveSessionShown>& liveSessionShown() const { return m_liveSessionShown; }
    void showLiveSession(LiveSessionShown session);
    void closeLiveSession();
    const std::string& selectedTask() const { return m_selectedTask; }
    void setSelectedTask(std::string id);
    TaskOpening taskOpening() const { return m_taskOpening; }
    void setTaskOpening(TaskOpening opening);
    bool showInspector() const { return m_showInspector; }
    void setShowInspector(bool show);
    const std::optional<std::string>& keyboardCursor() const { return m_keyboardCursor; }
    void setKeyboardCursor(std::optional<std::string> id);
    const TaskKeyNav::Layout& navLayout() const { return *m_navLayout; }
    void setNavLayout(TaskKeyNav::Layout layout);
    // A view's layout of thousands of ids is shared with the view that keeps it, not copied.
    void setNavLayout(std::shared_ptr<const TaskKeyNav::Layout> layout);
    const std::vector<std::string>& navList() const { return m_navList; }
    void setNavList(std::vector<std::string> ids);
    // The primary action of the list or board on screen; plain storage.
    std::function<void(const std::string&)> navPrimary;
    bool pageRestored() const { return m_pageRestored; }
    void setPageRestored(bool restored);
    // The task page's folds, for this run, signed in or not: each a task's section the person opened
    // or folded.
    const std::set<std::string>& sectionFolds() const { return m_sectionFolds; }
    bool isFolded(std::string_view taskId, TaskPageSection section, bool byDefault) const;
    void setFolded(std::string_view taskId, TaskPageSection section, bool folded);

signals:
    void changed();
    void foldsChanged();

private:
    DefaultsStore& m_boardDefaults;
    Moves m_moves;
    Destination m_destination;
    std::optional<std::string> m_keyboardCursor;
    std::shared_ptr<const TaskKeyNav::Layout> m_navLayout = std::make_shared<const TaskKeyNav::Layout>(TaskKeyNav::Layout::empty());
    std::vector<std::string> m_navList;
    bool m_pageRestored = false;
    std::optional<std::string> m_focusedTask;
    std::optional<LiveSessionShown> m_liveSessionShown;
    bool m_showInspector = false;
    std::string m_selectedTask;
    TaskOpening m_taskOpening = TaskOpening::fullView;
    std::set<std::string> m_sectionFolds;
};
