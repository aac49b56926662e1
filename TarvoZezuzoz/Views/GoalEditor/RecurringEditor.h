#pragma once

// The form for one recurring or one-off scheduled run of a goal: its title, the prompt each run's
// task starts from, the repository when the goal has several, the agent, how often it repeats and
// when it runs first. It sends nothing: Save hands the finished run back, Cancel hands back none.

#include <TarvoZezuzoz/Models/GoalEditor/RecurringRuns.h>

#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QWidget;
class ThemedLabel;

class RecurringEditor final : public QWidget {
    Q_OBJECT

public:
    using Done = std::function<void(std::optional<Wire::Recurring>)>;

    // `now` bounds a one-off run's time from below.
    RecurringEditor(Wire::Goal goal, const Wire::Recurring& item, QDateTime now, Done done, QWidget* parent = nullptr);

    const RecurringRuns::Draft& draft() const { return m_draft; }
    void save();
    void cancel();

private:
    void bind();

    Wire::Goal m_goal;
    RecurringRuns::Draft m_draft;
    QDateTime m_now;
    Done m_done;

    QLabel* m_heading = nullptr;
    QLineEdit* m_title = nullptr;
    QPlainTextEdit* m_brief = nullptr;
    QComboBox* m_repo = nullptr;
    QComboBox* m_agent = nullptr;
    QComboBox* m_repeats = nullptr;
    QWidget* m_everyRow = nullptr;
    QSpinBox* m_count = nullptr;
    QComboBox* m_unit = nullptr;
    QLabel* m_whenLabel = nullptr;
    QDateTimeEdit* m_when = nullptr;
    ThemedLabel* m_whenNote = nullptr;
    QPushButton* m_confirm = nullptr;
};
