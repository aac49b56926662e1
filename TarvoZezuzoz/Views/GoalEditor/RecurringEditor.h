#pragma once

// The form for one recurring or one-off scheduled run of a goal: its title, the prompt each run's
// task starts from, the repository when the goal has several, the agent, how often it repeats and
// when it runs first. It sends nothing: Save hands the finished run back, Cancel hands back none.

#include <TarvoZezuzoz/Models/GoalEditor/RecurringRuns.h>

#include <QDateTime>
#include <QTimeZone>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

class QComboBox;
class QDateTimeEdit;
class QFormLayout;
class QLayout;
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

    const RecurringRuns::Draft& draft() const { return m_editing.draft; }
    // The run as the factory reports it now, or none once it was deleted there: the fields the
    // person has not edited follow; a change under an edited one is said.
    void follow(const std::optional<Wire::Recurring>& latest);
    void save();
    void cancel();

private:
    // The form's parts, top to bottom.
    QLayout* buildHeading();
    void buildTask(QFormLayout& form);
    void buildRepoAndAgent(QFormLayout& form);
    void buildSchedule(QFormLayout& form);
    QLayout* buildFooter();
    // Sets what follows from the draft: the heading, the rows the schedule shows, the notes, Save.
    void bind();
    void showValues();
    // The pickers show and take times on the clocks of the run's zone, in which its later runs keep
    // their time of day.
    QTimeZone zone() const;
    QDateTime shownTime(std::int64_t millis) const;

    Wire::Goal m_goal;
    RecurringRuns::RunEditing m_editing;
    RecurringRuns::Draft& m_draft = m_editing.draft;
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
    ThemedLabel* m_elsewhere = nullptr;
    QPushButton* m_confirm = nullptr;
};
