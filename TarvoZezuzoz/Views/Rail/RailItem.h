#pragma once

// One tile of the collapsed sidebar rail: 40 by 36 points, its content centred, a rounded fill
// when selected, an optional status dot at the bottom trailing corner, and the item's tip. Each
// caller decides what a click does. The rail keeps its items and changes them in place.

#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QString>
#include <QWidget>

#include <optional>

class Clock;
class RailTooltip;

class RailItem final : public QWidget {
    Q_OBJECT

public:
    static constexpr int tileWidth = 40;
    static constexpr int tileHeight = 36;
    static constexpr double cornerRadius = 9;
    static constexpr double dotSide = 7;

    // The content becomes the item's child; the item's object name is "rail.item:" and the title.
    RailItem(const QString& title, std::optional<QString> detail, QWidget* content, Clock& clock, QWidget* parent = nullptr);

    const QString& title() const { return m_title; }
    QWidget* content() const { return m_content; }
    // Replaces the content, deleting the old one.
    void setContent(QWidget* content);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    const std::optional<ThemeColor>& dot() const { return m_dot; }
    void setDot(std::optional<ThemeColor> dot);
    const std::optional<QString>& detail() const { return m_detail; }
    void setDetail(std::optional<QString> detail);
    RailTooltip& tooltip() const { return *m_tooltip; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_title;
    std::optional<QString> m_detail;
    QWidget* m_content = nullptr;
    QWidget* m_dotLayer = nullptr;
    RailTooltip* m_tooltip = nullptr;
    bool m_selected = false;
    std::optional<ThemeColor> m_dot;
};

// A theme colour at a share of its opacity.
ThemeColor railFaded(ThemeColor color, double opacity);

// A page item's content: its symbol, filled while selected, and the count on a capsule at its
// top trailing corner.
class RailPageIcon final : public QWidget {
    Q_OBJECT

public:
    static constexpr double symbolSize = 14;
    static constexpr double badgeMinimum = 15;

    explicit RailPageIcon(std::string_view symbol, QWidget* parent = nullptr);

    int badge() const { return m_badge; }
    void setBadge(int count, ThemeColor color);
    void setSelected(bool selected);
    // The symbol drawn now: the ".fill" form while selected when the icon set has one.
    std::string_view shownSymbol() const;
    // Where the badge capsule lies; empty without a badge.
    QRectF badgeRect() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF symbolRect() const;

    std::string m_symbol;
    bool m_selected = false;
    int m_badge = 0;
    ThemeColor m_badgeColor;
};
