#pragma once

// One symbol of the icon set drawn in a theme colour, at a given size, centred in its own box;
// optionally turning about its centre, once a second, while it is shown.

#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QWidget>

class ShownTurn;

class SymbolView final : public QWidget {
    Q_OBJECT

public:
    // `pixelSize` is the glyph's side; the box is that square unless given larger.
    SymbolView(Symbol symbol, ThemeColor color, double pixelSize, QWidget* parent = nullptr);

    const Symbol& symbol() const { return m_symbol; }
    const ThemeColor& color() const { return m_color; }
    void setSymbol(Symbol symbol);
    void setColor(ThemeColor color);
    void setTurning(bool turning);
    bool isTurning() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Symbol m_symbol;
    ThemeColor m_color;
    double m_pixelSize;
    ShownTurn* m_turn;
};
