#pragma once

// The popover in which a person sets, changes or clears the earliest time a queued task may start:
// three quick picks, a date and time field that offers nothing in the past, "Clear" when the task
// has a start, and "Schedule". A top-level popup placed beside its anchor; it sends through the
// app's state and closes itself after either button. Escape or a click outside closes it unsent.

#include <TarvoZezuzoz/Models/SchedulePicks.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <QDateTime>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class AppState;
class QDateTimeEdit;
class QHBoxLayout;
class QPushButton;

class SchedulePopover final : public QWidget {
    Q_OBJECT

public:
    static constexpr int popoverWidth = 340;

    SchedulePopover(AppState& state, const ZezuzozTask& task, QWidget* parent = nullptr);

    // Opens beside the trailing edge of `anchor` (global coordinates), on the screen.
    void showBeside(const QRect& anchor);

    // The start being chosen.
    const QDateTime& chosen() const { return m_chosen; }
    // The picks as last drawn, and whether each shows as chosen.
    const std::vector<SchedulePick>& picks() const { return m_picks; }
    bool isChosen(const std::string& label) const;
    // Reads the time again and redraws the picks and the field's earliest time, as each drawing does.
    void refresh();
    // The pick with this label, as last drawn, becomes the chosen start.
    void choosePick(const std::string& label);
    void schedule();
    void clear();

signals:
    // Closed in any way; the popover deletes itself afterwards.
    void closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QDateTime now() const;
    void buildPicks(QHBoxLayout* row);
    void setChosen(const QDateTime& chosen);

    AppState& m_state;
    std::string m_taskID;
    QDateTime m_chosen;
    std::vector<SchedulePick> m_picks;
    std::vector<QPushButton*> m_pickButtons;
    QDateTimeEdit* m_field = nullptr;
    QPushButton* m_schedule = nullptr;
    bool m_settingField = false;
};
