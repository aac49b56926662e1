#pragma once

// A circular progress ring: a faint full track and over it the arc from the top, clockwise, for the
// fraction done. The fraction is drawn as given, not clamped.

#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QWidget>

class ProgressRing final : public QWidget {
    Q_OBJECT

public:
    static constexpr double lineWidth = 2;
    static constexpr double trackOpacity = 0.4;

    ProgressRing(double progress, ThemeColor color, double size, QWidget* parent = nullptr);

    double progress() const { return m_progress; }
    void setProgress(double progress);
    void setColor(ThemeColor color);
    QSize sizeHint() const override;

    // The arc's span in Qt's sixteenths of a degree, negative for clockwise.
    static int arcSpan(double progress);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_progress;
    ThemeColor m_color;
    double m_size;
};
