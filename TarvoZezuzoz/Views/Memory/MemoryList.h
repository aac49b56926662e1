#pragma once

// The body of a goal's memory section: pickers for scope, kind and status (with each status's count),
// then the memories that pass, newest first, as one bordered list of painted rows kept by memory id.
// A pick changes which rows the list holds, never makes widgets; an update from the factory changes
// the rows whose memory changed, and the selection, the open editors and what is typed in them stay.
// A memory the app was asked to point out is revealed (the filter moves to show it) and highlighted;
// the highlight is let go when the list goes, so a later visit starts plain. Another goal's list
// starts again in the same widgets, as a list made for it would.

#include "MemoryEditor.h"
#include "MemoryRows.h"

#include <TarvoZezuzoz/Models/Memory/MemoryFilter.h>
#include <TarvoZezuzoz/Models/Memory/MemoryRowRules.h>

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class AppState;
class MemoryListView;
class MemoryRowDelegate;
class QComboBox;
class SegmentedControl;
class ClientFollow;
class ShownAges;
class ThemedLabel;

class MemoryList final : public QWidget {
    Q_OBJECT
public:
    MemoryList(AppState& state, MemoryFilter filter, bool showsScopePicker, QWidget* parent = nullptr);
    ~MemoryList() override;

    void flush();
    // Starts again on this filter: nothing typed is kept, the highlight is let go, and the rows are
    // the filter's with the page where it is.
    void start(MemoryFilter filter);
    const MemoryFilter& filter() const { return m_filter; }
    const MemoryRows& rows() const { return *m_rows; }
    MemoryListView& list() const { return *m_list; }

    // Opens the memory's editor from its current text, kind and tags. What is typed stays while the
    // filter leaves the memory out, and shows again with it.
    void startEditing(const std::string& id);
    // Sends the editor's text, kind and tags; an edit the factory never got stays in the editor.
    void save(const std::string& id);
    void cancelEditing(const std::string& id);
    bool editing(const std::string& id) const { return m_drafts.contains(id); }
    // The memory's open editor; none while it is not edited or not shown.
    MemoryEditor* editor(const std::string& id) const;

private:
    void refresh();
    void relist(bool keepReading);
    void letGoOfHighlight();
    void revealHighlight();
    void showPickers();
    void takeMemories(const std::vector<Wire::Memory>& memories);
    void paintAgesAgain();
    std::vector<MemoryLine> lines(const std::vector<Wire::Memory>& memories, const std::vector<const Wire::Memory*>& shown) const;
    void closeEditors(const std::vector<const Wire::Memory*>& shown);
    void openEditors();
    void fitHeight();
    int editorRoom(const std::string& id) const;
    void fitEditor(const std::string& id, int height);
    QWidget* makeEditor(QWidget* parent, const std::string& id);
    void act(const std::string& id, MemoryRowRules::Action action);

    AppState& m_state;
    MemoryFilter m_filter;
    ClientFollow* m_schedule;
    std::optional<std::string> m_revealed;
    SegmentedControl* m_scopes;
    QComboBox* m_kind;
    QComboBox* m_status;
    ThemedLabel* m_empty;
    MemoryRows* m_rows;
    MemoryRowDelegate* m_delegate;
    MemoryListView* m_list;
    // The factory's memories as the rows show them, by id, each with the pass that last saw it.
    struct Kept {
        std::shared_ptr<const ShownMemory> shown;
        std::uint64_t pass = 0;
    };
    std::unordered_map<std::string, Kept> m_memories;
    // The same, in the factory's order: what a memory the filter picks shows by its place in the list.
    std::vector<std::shared_ptr<const ShownMemory>> m_inOrder;
    std::uint64_t m_pass = 0;
    bool m_memoriesChanged = true;
    // What is typed in the editor of each memory being edited, shown or not.
    std::map<std::string, MemoryDraft> m_drafts;
    std::map<std::string, QPointer<MemoryEditor>> m_editors;
    // The height each open editor last asked for, kept while the filter leaves its row out.
    std::map<std::string, int> m_editorRooms;
    // The rows paint their ages at the moment they paint; these say when to paint them again.
    ShownAges* m_ages;
};
