#pragma once

// Where a task's time went: the total, working and waiting figures, a bar with one segment per
// stage (waiting time striped), and one line per stage with its duration and its waits. It counts
// again on the app's clock, every 15 seconds while the task runs and hourly once it has ended, and
// whenever the task changes.

#include <TarvoKit/Client/TaskTimes.h>

#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>

class AppState;
class QVBoxLayout;

// The segmented bar of one accounting: 8 high, corners of 3; each stage's slot has its working part
// in the stage's colour and its waiting part striped. The slots and their gaps fill the bar exactly.
class TaskTimeBar final : public QWidget {
    Q_OBJECT

public:
    explicit TaskTimeBar(TaskTimes times, QWidget* parent = nullptr);

    const TaskTimes& times() const { return m_times; }
    void setTimes(TaskTimes times);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The stage under the point, for its tooltip.
    std::optional<std::size_t> stageAt(double x) const;

    TaskTimes m_times;
};

class TaskTimeCard final : public QWidget {
    Q_OBJECT

public:
    TaskTimeCard(AppState& state, std::string taskID, QWidget* parent = nullptr);

    // "20m · 3m queued · 1m on a hand · 2m on a question": a stage's duration and its waits.
    static QString detail(const TaskTimes::Stage& stage);
    // The accounting shown, as last counted; none while the id names no task.
    const std::optional<TaskTimes>& times() const { return m_times; }

private:
    void refresh();
    void armTick();
    QWidget* header(const TaskTimes& times);
    QWidget* headlines(const TaskTimes& times);
    QWidget* stageRow(const TaskTimes::Stage& stage);

    AppState& m_state;
    std::string m_taskID;
    QVBoxLayout* m_stack = nullptr;
    std::optional<TaskTimes> m_times;
    // Only the latest armed tick counts again; older ones find their number out of date.
    std::uint64_t m_tickGeneration = 0;
};
