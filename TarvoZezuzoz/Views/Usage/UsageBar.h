#pragma once

// The thin usage meter: a track, a fill of at least a 7-point dot for any use, and an optional
// marker of even pace for this point in the window.

#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QWidget>

#include <optional>

class QPainter;

// Draws the meter in a box 12 points tall, for the bar and the cards that paint their own rows.
void paintUsageBar(QPainter& painter, const QRectF& box, double value, const QColor& fill, const QColor& track, const QColor& marker,
                   std::optional<double> pace);

class UsageBar final : public QWidget {
    Q_OBJECT

public:
    explicit UsageBar(QWidget* parent = nullptr);
    void bind(double value, ThemeColor color, std::optional<double> pace);
    double value() const { return m_value; }
    std::optional<double> pace() const { return m_pace; }
    QSize sizeHint() const override { return {200, 12}; }
    QSize minimumSizeHint() const override { return {20, 12}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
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
