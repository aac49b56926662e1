#pragma once

// The thin usage meter: a track, a fill of at least a 7-point dot for any use, and an optional
// marker across it. The plan usage cards mark the even pace for this point in the window; the
// machines' meters mark the cap their owner set, which the meter around the bar explains.

#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QWidget>

#include <optional>

class QPainter;

struct UsageBarLook {
    enum class Marker { pace, cap };
    double thickness = 7;
    Marker marker = Marker::pace;
    // The marker overhangs the track by 2.5 points above and below; the bar's box holds both.
    double height() const { return thickness + 5; }
};

// Draws the meter centred in a box as tall as the look's height, for the bar and the cards that
// paint their own rows.
void paintUsageBar(QPainter& painter, const QRectF& box, double value, const QColor& fill, const QColor& track, const QColor& marker,
                   std::optional<double> pace, double thickness = UsageBarLook{}.thickness);

class UsageBar final : public QWidget {
    Q_OBJECT

public:
    explicit UsageBar(QWidget* parent = nullptr);
    explicit UsageBar(UsageBarLook look, QWidget* parent = nullptr);
    void bind(double value, ThemeColor color, std::optional<double> pace);
    double value() const { return m_value; }
    const ThemeColor& color() const { return m_color; }
    std::optional<double> pace() const { return m_pace; }
    const UsageBarLook& look() const { return m_look; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    UsageBarLook m_look;
    double m_value = 0;
    ThemeColor m_color;
    std::optional<double> m_pace;
};

// The mark of a plan's product, 24 points square.
class ProductMark final : public QWidget {
    Q_OBJECT

public:
    // The Claude Code mark's tint, and the default meter colour of its accounts.
    static constexpr ThemeColor claude{Rgba{217 / 255.0, 119 / 255.0, 87 / 255.0, 1}, Rgba{217 / 255.0, 119 / 255.0, 87 / 255.0, 1}};
    explicit ProductMark(bool codex, QWidget* parent = nullptr);
    void setCodex(bool codex);
    QSize sizeHint() const override { return {24, 24}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_codex;
};
