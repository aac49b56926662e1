#pragma once

// The capsule that tells when a scheduled task starts: a clock and "Starts 3:00 PM", or the month
// and day too when the start is a day or more away. Painted by delegates through the functions, or
// shown as a widget where a page is built of widgets.

#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QDateTime>
#include <QLocale>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <chrono>

class QPainter;

namespace ScheduleBadge {

using TimePoint = std::chrono::system_clock::time_point;

inline constexpr double height = 18;

// A time point of the app's clocks in the computer's time zone.
QDateTime localTime(TimePoint moment);

// "Starts " and the start time, worked out against `now`.
QString text(TimePoint at, TimePoint now, const QLocale& locale = QLocale());
// The complete date and the short time of the start.
QString helpText(TimePoint at, const QLocale& locale = QLocale());

QSizeF size(const QString& text);
void paint(QPainter& painter, QPointF topLeft, const QString& text, Scheme scheme);

} // namespace ScheduleBadge

class ScheduleBadgeView final : public QWidget {
    Q_OBJECT

public:
    ScheduleBadgeView(ScheduleBadge::TimePoint at, ScheduleBadge::TimePoint now, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};
