#pragma once

// The command palette: whether it shows and what is typed in it, the highlighted row, the task being
// moved to another goal, the keyboard shortcuts sheet, the recent items kept per factory, and the task
// search kept across keystrokes. What an item does when run acts on the families the palette is
// handed, or is one of the state's moves.

#include <TarvoZezuzoz/Models/Palette/CommandPalette.h>
#include <TarvoZezuzoz/Models/Palette/PaletteItem.h>
#include <TarvoZezuzoz/Models/Palette/PaletteTaskSearch.h>
#include <TarvoZezuzoz/Models/Destination.h>
#include <TarvoZezuzoz/Models/TaskActions.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>
#include <TarvoZezuzoz/State/MoveTarget.h>
#include <TarvoZezuzoz/State/Toast.h>

#include <QObject>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Clock;
class Composer;
class DefaultsStore;
class LiveData;
class Navigation;
class NotesAndDocs;
class Preferences;
class Sheets;
class TaskOperations;
class TaskPopovers;
class TaskSource;
class WindowLayout;
class ZezuzozClient;
struct ListChanges;
namespace Wire {
struct Goal;
}

class CommandPalette final : public QObject {
    Q_OBJECT

public:
    // What the whole state does and tells for this family, each named as on `AppState`.
    struct Moves {
        ShowToast showToast;
        std::function<const ZezuzozTask*(std::string_view id, std::string_view action)> taskForAction;
        std::function<void(Destination)> setDestination;
        std::function<void(const std::string& id)> openFullView;
        std::function<void(const std::string& key)> switchToZezuzoz;
        std::function<void()> toggleTaskPanel;
        std::function<bool()> taskPanelVisible;
    };

    // The recent items are kept in `recentDefaults` under this factory's key; the settings item
    // names its pane in `appDefaults`. The rest of the families are those the commands act on.
    CommandPalette(const ZezuzozClient& client, const LiveData& liveData, const TaskSource& taskSource, const Clock& clock,
        DefaultsStore& recentDefaults, DefaultsStore& appDefaults, const Navigation& navigation, Preferences& preferences,
        WindowLayout& windowLayout, TaskPopovers& popovers, Sheets& sheets, NotesAndDocs& notesAndDocs, Composer& composer,
        TaskOperations& operations, Moves moves);

    bool showPalette() const { return m_showPalette; }
    // Closing empties the query and puts the highlight on the first row.
    void setShowPalette(bool show);
    const std::string& paletteQuery() const { return m_paletteQuery; }
    // A different text puts the highlight on the first row.
    void setPaletteQuery(std::string query);
    // The highlighted row in the flattened sections.
    int paletteSelection() const { return m_paletteSelection; }
    void setPaletteSelection(int index);
    // The task being moved to another goal: the palette lists goals. Entering and leaving empties
    // the query and puts the highlight on the first row.
    const std::optional<std::string>& paletteMovingTask() const { return m_paletteMovingTask; }
    void setPaletteMovingTask(std::optional<std::string> id);
    bool showsKeyboardShortcuts() const { return m_showsKeyboardShortcuts; }
    void setShowsKeyboardShortcuts(bool shows);
    // Installed by the main window; plain storage. The palette's settings items and its update
    // check call them when present.
    std::function<void()> openSettings;
    std::function<void()> checkForUpdates;

    // Recent items --------------------------------------------------------------------------------
    const std::vector<PaletteItem>& recentPaletteItems() const { return m_recentPaletteItems; }
    // "paletteRecent." and this factory's key.
    std::string recentKey() const;
    void loadRecent();
    void rememberRecent(const PaletteItem& item);

    // What the palette shows now; computed on every read.
    std::vector<PaletteSection> paletteSections() const;
    // The task the palette's "This task" section is about.
    std::optional<std::string> paletteTask() const;
    // The palette's task search follows the list as it is now, so an open indexes no task again.
    bool paletteSearchPrepared() const;
    // How many tasks one pass of the event loop copies for the search's worker.
    static constexpr std::size_t paletteCopySlice = 2000;
    // The task search follows a change of the tasks before any view hears of it.
    void followTasks(const ListChanges& changes);
    // The goals the task may move to, each with the reason it cannot when it cannot.
    std::vector<MoveTarget> moveTargets(const std::string& taskID) const;
    // The docs and the other factories the palette offers.
    std::vector<PaletteDoc> paletteDocs() const;
    std::vector<PaletteZezuzoz> paletteFactories() const;
    // The facts about the task and the person that decide which task actions are offered.
    TaskActions::Context taskActionContext(const ZezuzozTask& task, bool canSchedule, bool canAssign) const;
    // Opening reloads this factory's recent items and leaves move mode.
    void togglePalette();
    // Leaves move mode, else closes.
    void paletteEscape();
    // Wraps around at both ends.
    void movePaletteSelection(int delta);
    void runPaletteSelection();
    // Closes the palette and runs the item; moving a task to a goal keeps it open, and a goal the
    // task cannot move to does nothing.
    void perform(const PaletteItem& item);
    void perform(TaskAction action, const std::string& taskID);

signals:
    void changed();
    // The search indexed the tasks while the palette showed: an answer given without the index
    // fills in.
    void tasksIndexed();
    // Apart from `changed`, so that opening a task, which the recent items remember, repaints nothing.
    void recentsChanged();

private:
    std::vector<CommandPaletteModel::PaletteGoal> paletteGoals() const;
    std::vector<PalettePage> palettePages() const;
    std::vector<PaletteAction> paletteActions() const;
    // The recent items whose task or doc is still there.
    std::vector<PaletteItem> paletteRecents(const std::vector<PaletteDoc>& docs) const;
    std::optional<std::string> moveBlocked(const std::optional<std::string>& repository, const Wire::Goal* current,
                                           const Wire::Goal* goal) const;
    void runItem(const PaletteItem& item);
    std::vector<PaletteSection> answer() const;
    std::optional<PaletteItem> selectedItem() const;
    // Rows that change under an unchanged query keep the highlight on its item, or put it on the
    // first row when the item left the answer, as a new query does. The item is the one of the rows
    // last read, which are the rows the person saw.
    void holdHighlight();
    void keepHighlight();
    void runAction(PaletteAction action);
    void copyBranch(const std::string& id);
    void schedulePaletteSearch();
    void buildPaletteSearch();

    const ZezuzozClient& m_client;
    const LiveData& m_liveData;
    const TaskSource& m_taskSource;
    const Clock& m_clock;
    DefaultsStore& m_recentDefaults;
    DefaultsStore& m_appDefaults;
    const Navigation& m_navigation;
    Preferences& m_preferences;
    WindowLayout& m_windowLayout;
    TaskPopovers& m_popovers;
    Sheets& m_sheets;
    NotesAndDocs& m_notesAndDocs;
    Composer& m_composer;
    TaskOperations& m_operations;
    Moves m_moves;
    bool m_showPalette = false;
    std::string m_paletteQuery;
    int m_paletteSelection = 0;
    std::optional<std::string> m_paletteMovingTask;
    bool m_showsKeyboardShortcuts = false;
    std::vector<PaletteItem> m_recentPaletteItems;
    // The recent key the list was last loaded from; plain storage.
    std::optional<std::string> m_recentLoadedKey;
    // The palette's task search, kept across keystrokes.
    mutable PaletteTaskSearch m_paletteSearch;
    // Indexing every task again waits for a worker; one build at a time.
    bool m_paletteSearchBuilding = false;
    // What the tasks show, copied a slice a turn for the worker, and the list it is copied from.
    struct PaletteCopy {
        std::uint64_t revision = 0;
        bool live = false;
        std::vector<PaletteTaskSearch::Shown> shown;
    };
    std::optional<PaletteCopy> m_paletteCopy;
    // Once the changes of a turn are in, so that a burst of them copies the list once.
    CoalescedCall m_paletteSearchCall{*this, [this] { buildPaletteSearch(); }};
    // The keys of the rows of the answer last read, for the query it answered.
    mutable std::vector<std::string> m_answerKeys;
    // The item highlighted before the rows changed, until the highlight is found again.
    std::optional<std::string> m_heldKey;
    CoalescedCall m_keepHighlightCall{*this, [this] { keepHighlight(); }};
};
