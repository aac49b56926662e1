#pragma once

// A button that is one symbol and nothing else: no bezel, its whole square takes clicks.

#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QAbstractButton>

class SymbolButton final : public QAbstractButton {
    Q_OBJECT

public:
    SymbolButton(Symbol symbol, ThemeColor color, double glyphSize, int side, QWidget* parent = nullptr);

    ThemeColor color() const { return m_color; }
    void setColor(ThemeColor color);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Symbol m_symbol;
    ThemeColor m_color;
    double m_glyphSize;
    int m_side;
};
