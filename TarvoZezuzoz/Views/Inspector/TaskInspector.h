#pragma once

// The panel at the window's right edge that shows the selected task while the person stays on the
// page they are on: a compact task page with the task's identity, origin and actions, the call to
// action of its state, its brief, one-line summaries that lead to the full page, and the composer.
// It fills the width and height it is given; only its middle scrolls. An id that names no task
// (a stale selection) shows nothing and acts on nothing.

#include <TarvoZezuzoz/Models/InspectorRules.h>

#include <QPointer>
#include <QWidget>

#include <string>

class AppState;
class QScrollArea;
class QShortcut;
class QToolButton;
class QVBoxLayout;

class TaskInspector final : public QWidget {
    Q_OBJECT

public:
    TaskInspector(AppState& state, std::string taskID, QWidget* parent = nullptr);
    ~TaskInspector() override;

    const std::string& taskID() const { return m_taskID; }
    // The blocks of the middle column shown now, in order.
    const std::vector<InspectorRules::Block>& blocks() const { return m_blocks; }
    // Whether the composer is in steering mode (else commenting).
    bool steering() const { return m_steering; }
    void setSteering(bool steering);
    // Whether Escape closes the panel now.
    bool escapeCloses() const;

signals:
    void steeringChanged(bool steering);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void scheduleRefresh();
    void refresh();
    void markSeenOnLeaving();
    void updateEscape();
    QWidget* header(const ZezuzozTask& task);
    QWidget* middle(const ZezuzozTask& task);
    QWidget* block(InspectorRules::Block block, const ZezuzozTask& task, QWidget* parent);
    QWidget* titleBlock(const ZezuzozTask& task, QWidget* parent);
    QWidget* summaries(const ZezuzozTask& task, QWidget* parent);
    QWidget* footer();
    void requestChanges();

    AppState& m_state;
    QPointer<AppState> m_stateAlive;
    std::string m_taskID;
    bool m_steering = false;
    bool m_refreshDue = false;
    bool m_seenMarked = false;
    std::vector<InspectorRules::Block> m_blocks;
    QVBoxLayout* m_stack = nullptr;
    QWidget* m_header = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_footer = nullptr;
    QWidget* m_composer = nullptr;
    QToolButton* m_close = nullptr;
    QShortcut* m_escape = nullptr;
};
