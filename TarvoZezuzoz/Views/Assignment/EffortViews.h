#pragma once

// The views of an effort, the name a task shares with others of its goal:
// - `EffortPicker`, the value of the "Effort" detail: a pop-up of the goal's efforts, "New effort…"
//   and "None"; "New effort…" turns it in place into a name field, whose mode and text are the app
//   state's (`namingEffort`, `effortDraft`), so they survive leaving the page and the demo drives them.
// - `EffortSection`, the task page's card of the effort: its progress, its name and a row per task.
// - `EffortRow`, one task of the section; a click opens that task's page.
// Each follows the tasks in place; an open menu or a typed name stays.

#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <string>

class AppState;
class EqualDigitsLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class ThemedLabel;
struct ZezuzozTask;

class EffortPicker final : public QWidget {
    Q_OBJECT

public:
    EffortPicker(AppState& state, std::string taskID, QWidget* parent = nullptr);

    bool isNaming() const;
    QPushButton* menuButton() const { return m_button; }
    QLineEdit* nameField() const { return m_field; }
    // The open menu; none while closed.
    QMenu* menu() const { return m_menu; }
    // Opens the menu under the label, as a press does.
    void openMenu();
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void submit();

    AppState& m_state;
    std::string m_taskID;
    QPushButton* m_button;
    ThemedLabel* m_label;
    QWidget* m_nameBox;
    QLineEdit* m_field;
    QPointer<QMenu> m_menu;
    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};
};

class EffortRow final : public QWidget {
    Q_OBJECT

public:
    EffortRow(AppState& state, const ZezuzozTask& task, bool current, QWidget* parent = nullptr);

    bool isCurrent() const { return m_current; }
    bool isHovering() const { return m_hovering; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    AppState& m_state;
    std::string m_taskID;
    bool m_current;
    bool m_hovering = false;
};

class EffortSection final : public QWidget {
    Q_OBJECT

public:
    // How far the rows' backgrounds reach past the section's texts on either side: the section
    // insets its heading and name by this much, and whoever places it leaves it that room.
    static constexpr int rowOverhang = 6;

    EffortSection(AppState& state, std::string taskID, std::string effort, QWidget* parent = nullptr);

    const std::string& effort() const { return m_effort; }
    QString progressText() const;
    // The rows' task ids, in order.
    std::vector<std::string> rowIDs() const;
    void refresh();

private:
    AppState& m_state;
    std::string m_taskID;
    std::string m_effort;
    EqualDigitsLabel* m_progress;
    std::optional<KeyedWidgets> m_rows;
    std::vector<std::string> m_ids;
    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};
};
