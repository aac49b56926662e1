#pragma once

// Three small views of the task page: the stage track (one column per stage of the task's pipeline,
// the current one noted), the row of tasks a task builds on with its "Add…" picker, and the wrapping
// row of chips both that row and the details card lay their chips out in.

#include <QString>
#include <QWidget>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class AppState;
class FlowLayout;
class QHBoxLayout;
class QPushButton;
class BuildsOnPopover;

class StageTrack final : public QWidget {
    Q_OBJECT

public:
    StageTrack(AppState& state, std::string taskID, QWidget* parent = nullptr);

    // The notes shown under the columns, by column, empty where none shows.
    QStringList notes() const;

private:
    void refresh();

    AppState& m_state;
    std::string m_taskID;
    QHBoxLayout* m_row = nullptr;
};

// Chips laid out left to right, wrapping onto new lines, 5 apart both ways. A chip is known by its
// place in the row, so the same id may stand twice.
class FlowChips final : public QWidget {
    Q_OBJECT

public:
    using MakeChip = std::function<QWidget*(std::size_t index, const std::string& id, QWidget* parent)>;

    FlowChips(std::vector<std::string> ids, MakeChip makeChip, QWidget* parent = nullptr);

    // The chips in order; each was made by `makeChip` with its index.
    std::vector<QWidget*> chips() const;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

private:
    FlowLayout* m_flow;
};

// The tasks this task builds on, each opened by a click and, while `editable`, taken off by its
// cross; "Add…" opens the picker of another task to wait on. Edits go through the app state, which
// shows them at once and takes them back when the factory refuses them.
class BuildsOnChips final : public QWidget {
    Q_OBJECT

public:
    BuildsOnChips(AppState& state, std::string taskID, bool editable, QWidget* parent = nullptr);
    ~BuildsOnChips() override;

    bool editable() const { return m_editable; }
    void setEditable(bool editable);
    // Whether the picker is open.
    bool pickerOpen() const;
    // Opens the picker as the "Add…" button does.
    void setAdding(bool adding);

signals:
    void editableChanged(bool editable);

private:
    void refresh();
    void followLinkingTask();
    void pickerClosed();
    QWidget* dependencyChip(std::size_t index, const std::string& id, QWidget* parent);
    QWidget* addButton(QWidget* parent);
    void openPicker();

    AppState& m_state;
    std::string m_taskID;
    bool m_editable;
    bool m_adding = false;
    QWidget* m_content = nullptr;
    QPushButton* m_addButton = nullptr;
    BuildsOnPopover* m_picker = nullptr;
};
