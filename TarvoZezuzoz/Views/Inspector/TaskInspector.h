#pragma once

// The panel at the window's right edge that shows the selected task while the person stays on the
// page they are on: a compact task page with the task's identity, origin and actions, the call to
// action of its state, its brief, one-line summaries that lead to the full page, and the composer.
// It fills the width and height it is given; only its middle scrolls. An id that names no task
// (a stale selection) shows nothing and acts on nothing.

#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/Models/Inspector/InspectorRules.h>
#include <TarvoZezuzoz/Models/TaskParts/TaskComposerRules.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <QPointer>
#include <QWidget>

#include <optional>
#include <string>

class AppState;
class QScrollArea;
class QShortcut;
class QToolButton;
class PlanDecisionCard;
class QVBoxLayout;
class TaskComposer;

class TaskInspector final : public QWidget {
    Q_OBJECT

public:
    TaskInspector(AppState& state, std::string taskID, QWidget* parent = nullptr);
    ~TaskInspector() override;

    const std::string& taskID() const { return m_taskID; }
    // The blocks of the middle column shown now, in order.
    const std::vector<InspectorRules::Block>& blocks() const { return m_blocks; }
    // The composer's mode: steering while an agent works on the task, else commenting.
    ComposerMode mode() const { return m_mode; }
    void setMode(ComposerMode mode);
    TaskComposer* composer() const { return m_composer; }
    // Whether Escape closes the panel now.
    bool escapeCloses() const;

signals:
    void modeChanged(ComposerMode mode);

protected:
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void scheduleRefresh();
    void refresh();
    void markSeenOnLeaving();
    void updateEscape();
    QWidget* header();
    QWidget* middle();
    void showViewer(const ZezuzozTask& task);
    void showBlocks(const ZezuzozTask& task);
    std::string blockKey(InspectorRules::Block block, const ZezuzozTask& task);
    QWidget* block(InspectorRules::Block block, const ZezuzozTask& task, QWidget* parent);
    QWidget* titleBlock(const ZezuzozTask& task, QWidget* parent);
    QWidget* summaries(const ZezuzozTask& task, QWidget* parent);
    QWidget* changesRequested(const ZezuzozTask& task, QWidget* parent);
    QWidget* footer();
    QWidget* decisionCard(PlanDecisionCard* card);
    void requestChanges();
    void placeComposer();

    AppState& m_state;
    QPointer<AppState> m_stateAlive;
    std::string m_taskID;
    ComposerMode m_mode = ComposerMode::comment;
    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};
    bool m_seenMarked = false;
    std::vector<InspectorRules::Block> m_blocks;
    QVBoxLayout* m_stack = nullptr;
    QWidget* m_header = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_footer = nullptr;
    std::optional<KeyedWidgets> m_viewerParts;
    std::optional<KeyedWidgets> m_blockParts;
    TaskComposer* m_composer = nullptr;
    QToolButton* m_close = nullptr;
    QShortcut* m_escape = nullptr;
};
