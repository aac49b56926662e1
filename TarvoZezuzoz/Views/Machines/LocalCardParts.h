#pragma once

// The small drawn pieces a local machine's card and its slot rows are made of: a dot, a switch and a
// flat button.

#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QAbstractButton>
#include <QWidget>

#include <optional>

namespace LocalCardParts {

ThemeColor faded(ThemeColor color, double opacity);

class Dot final : public QWidget {
    Q_OBJECT

public:
    Dot(ThemeColor color, double diameter, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ThemeColor m_color;
    double m_diameter;
};

// A small on and off switch in the accent colour; its text is its accessible name, never drawn.
class Switch final : public QAbstractButton {
    Q_OBJECT

public:
    explicit Switch(const QString& name, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A flat button showing a symbol or a text, on an optional rounded fill with an optional border.
// A disabled one is drawn faint.
class FlatButton final : public QAbstractButton {
    Q_OBJECT

public:
    struct Look {
        ThemeColor ink;
        QFont font;
        std::optional<ThemeColor> fill;
        std::optional<ThemeColor> border;
        double radius = 6;
        // Fixed size; none takes the content's size plus the side padding.
        std::optional<QSize> size;
        int sidePadding = 0;
        int height = 0;
        double symbolSize = 12;
        bool underline = false;
    };

    FlatButton(const QString& text, Look look, QWidget* parent = nullptr);
    FlatButton(Symbol symbol, const QString& name, Look look, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<Symbol> m_symbol;
    Look m_look;
};

} // namespace LocalCardParts
