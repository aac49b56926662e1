#pragma once

// The small painted parts of the live session screen: rounded controls with a symbol or a label,
// dots in one colour, the bands that fill their background, and the offline notice and status
// bar of a terminal.

#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QAbstractButton>
#include <QFont>
#include <QWidget>

#include <optional>

class QHBoxLayout;
class ThemedLabel;

// A rounded control: a fill (at an opacity), an optional inner border, an optional symbol before the
// label; the whole shape takes the click. With no label it is a square.
class LiveSessionControl final : public QAbstractButton {
    Q_OBJECT

public:
    struct Look {
        ThemeColor foreground;
        ThemeColor fill;
        double fillOpacity = 1;
        std::optional<ThemeColor> border;
    };

    static constexpr int controlHeight = 26;
    static constexpr int cornerRadius = 7;
    static constexpr int sidePadding = 10;

    LiveSessionControl(std::optional<Symbol> symbol, const QString& label, Look look, QFont font, QWidget* parent = nullptr);

    void setSymbol(std::optional<Symbol> symbol);
    void setLook(Look look);
    const std::optional<Symbol>& symbol() const { return m_symbol; }
    const Look& look() const { return m_look; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<Symbol> m_symbol;
    Look m_look;
    double m_symbolSize;
};

// A filled circle.
class LiveSessionDot final : public QWidget {
    Q_OBJECT

public:
    explicit LiveSessionDot(ThemeColor color, QWidget* parent = nullptr);
    void setColor(ThemeColor color);
    ThemeColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ThemeColor m_color;
};

// A band in one colour, optionally rounded.
class LiveSessionBand final : public QWidget {
    Q_OBJECT

public:
    LiveSessionBand(ThemeColor color, int radius = 0, QWidget* parent = nullptr);

    void setColor(ThemeColor color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ThemeColor m_color;
    int m_radius;
};

// A colour the same in both schemes.
ThemeColor fixedColor(const QColor& color);

// The grey of the status bars' texts, on the terminal's chrome.
ThemeColor terminalBarGrey();

// How a terminal's offline notice sits: the margin round it, its capsule's corner, height, spacing
// and side padding, the symbol's colour and the text's size.
struct TerminalNoticeLook {
    int margin;
    int radius;
    int height;
    int spacing;
    int sidePadding;
    ThemeColor symbolColor;
    double textSize;
};

// The notice a terminal shows while its link is down: the "wifi off" symbol, a text the view sets and
// Retry, in a capsule. Named `name`, its text `name`Text and its Retry `name`Retry; hidden until the
// view shows it.
struct TerminalNotice {
    QWidget* notice;
    LiveSessionBand* capsule;
    ThemedLabel* text;
    LiveSessionControl* retry;
};
TerminalNotice makeTerminalNotice(const TerminalNoticeLook& look, const QString& name);

// The bar along a terminal's foot, in the terminal's chrome: the " tarvo " tag (named `tagName`),
// then `line` in grey monospace (named `lineName`), then room; the view adds what ends the row.
struct TerminalStatusBar {
    LiveSessionBand* bar;
    QHBoxLayout* row;
    ThemedLabel* line;
};
TerminalStatusBar makeTerminalStatusBar(const QString& name, const QString& tagName, const QString& lineName,
    const QString& line = {});
