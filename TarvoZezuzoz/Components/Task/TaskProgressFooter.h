#pragma once

// The one-line status at the foot of a task's card: merging, the merge countdown, the plan's bar,
// the change size with its checks, an open question, planning, or the plain detail. Painted, so a
// delegate draws it; the task list and goal rows use its compact form.

#include <TarvoZezuzoz/Models/Board/TaskProgress.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QRect>
#include <QString>

#include <chrono>
#include <optional>

class AppState;
class QPainter;

class TaskProgressFooter {
public:
    using TimePoint = ZezuzozTask::TimePoint;

    // How often a footer that moves by itself (a spinner, the countdown) is drawn again.
    static constexpr std::chrono::milliseconds redrawInterval{250};
    // The bar's width in the compact form.
    static constexpr int compactBarWidth = 60;

    // `merging`: whether a merge of the task is under way now.
    TaskProgressFooter(const ZezuzozTask& task, bool merging, bool compact = false);
    // Asks the state whether the task is merging at the state's time.
    TaskProgressFooter(const AppState& state, const ZezuzozTask& task, bool compact = false);

    TaskProgress::Reading reading() const { return m_reading; }
    bool compact() const { return m_compact; }
    int heightForWidth(int width) const;
    // The width its line needs at `now` to be drawn whole; a wider room only adds space after it.
    int naturalWidth(TimePoint now) const;
    void paint(QPainter& painter, const QRect& rect, Scheme scheme, TimePoint now) const;
    // The footer's words at `now`, as a person reads them.
    QString text(TimePoint now) const;
    bool animates() const;

private:
    int lineHeight() const;
    void paintMerging(QPainter& painter, const QRect& rect, Scheme scheme, TimePoint now, const QString& text) const;
    void paintBar(QPainter& painter, const QRectF& track, Scheme scheme) const;
    void paintProgress(QPainter& painter, const QRect& rect, Scheme scheme) const;
    void paintChangeSize(QPainter& painter, const QRect& rect, Scheme scheme) const;
    void paintLeading(QPainter& painter, const QRect& rect, Scheme scheme, TimePoint now) const;
    void paintDetail(QPainter& painter, const QRectF& rect, Scheme scheme) const;

    TaskProgress::Reading m_reading;
    bool m_compact;
    TaskState m_state;
    QString m_detail;
    std::optional<double> m_progress;
    std::optional<LineCounts> m_diff;
    bool m_checksFailing;
    std::optional<TimePoint> m_mergeAt;
    std::optional<TaskProgress::ChecksSummary> m_checks;
};
