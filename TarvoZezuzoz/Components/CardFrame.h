#pragma once

// A widget that is only a card: the rounded surface painted under what it holds, filled and
// bordered in theme colours, with the column its content is stacked in.

#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QMargins>
#include <QWidget>

#include <optional>

class QVBoxLayout;

class CardFrame final : public QWidget {
public:
    CardFrame(double radius, ThemeColor fill, std::optional<ThemeColor> border, QWidget* parent = nullptr);
    // A card washed in a state colour: the colour at 8 % under what it holds, at 25 % round its edge.
    static CardFrame* tinted(double radius, ThemeColor tint, QWidget* parent = nullptr);
    // A card whose ends are half circles at whatever height it is given.
    static CardFrame* capsule(ThemeColor fill, QWidget* parent = nullptr);

    void setFill(ThemeColor fill);
    void setBorder(std::optional<ThemeColor> border);
    ThemeColor fill() const { return m_fill; }
    const std::optional<ThemeColor>& border() const { return m_border; }

    // The card's content as a column with these margins and gaps.
    QVBoxLayout* stack(const QMargins& margins, int spacing);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_radius;
    bool m_capsule = false;
    ThemeColor m_fill;
    std::optional<ThemeColor> m_border;
};
