#pragma once

// The small painted parts of the live session screen: rounded controls with a symbol or a label,
// dots in one colour, and the bands that fill their background.

#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QAbstractButton>
#include <QFont>
#include <QWidget>

#include <optional>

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

// The Retry of a terminal's notice, which attaches the terminal again at once.
LiveSessionControl* terminalRetryControl(const QString& objectName);

// The status bars' " tarvo " tag: its own two spaces are all its padding, on a plain ground of the
// accent, the text in the terminal's dark.
QWidget* tarvoTag(const QString& objectName);
