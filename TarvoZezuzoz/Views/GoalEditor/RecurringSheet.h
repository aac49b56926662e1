#pragma once

// The sheet of a goal's recurring and one-off scheduled runs: the runs as the factory reports them,
// each with pause or resume, run now, edit and delete, and the run editor in place of the list.
// Every change leaves as a client message; the list changes when the factory's update arrives.

#include <TarvoZezuzoz/Platform/CoalescedCall.h>
#include <TarvoZezuzoz/Views/GoalEditor/RecurringEditor.h>

#include <TarvoKit/Wire/Goals.h>
#include <TarvoKit/Wire/Planning.h>

#include <QDialog>
#include <QMessageBox>
#include <QPointer>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AppState;
class QPushButton;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;
class ThemedLabel;

class RecurringSheet final : public QDialog {
    Q_OBJECT

public:
    // `editFirst` opens the editor on the goal's first run straight away, as the scripted demo asks.
    RecurringSheet(AppState& state, std::string goalID, bool editFirst, QWidget* parent = nullptr);
    ~RecurringSheet() override;

    // The runs listed, in order.
    const std::vector<Wire::Recurring>& shownRuns() const { return m_shown; }
    RecurringEditor* editor() const { return m_editor; }
    QMessageBox* deleteQuestion() const { return m_deleteQuestion; }
    void openEditor(const Wire::Recurring& run);
    void addRun();
    // Asks before a run is deleted; the factory's removal takes the row away.
    void askToDelete(const std::string& id);
    void flush();

private:
    std::optional<Wire::Goal> goal() const;
    void refresh();
    QWidget* row(const Wire::Recurring& run, QWidget* parent);
    void editorDone(std::optional<Wire::Recurring> run);
    void closeEditor();

    AppState& m_state;
    std::string m_goalID;
    std::vector<Wire::Recurring> m_shown;
    QStackedLayout* m_pages = nullptr;
    ThemedLabel* m_explainer = nullptr;
    QWidget* m_empty = nullptr;
    QScrollArea* m_list = nullptr;
    QVBoxLayout* m_rows = nullptr;
    QPushButton* m_done = nullptr;
    QPointer<RecurringEditor> m_editor;
    QPointer<QMessageBox> m_deleteQuestion;
    CoalescedCall m_refresh;
};
