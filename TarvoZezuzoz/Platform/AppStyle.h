#pragma once

// The app's widget style: Fusion everywhere, whatever the desktop's own style, since the app brings
// its own palette; with check box and radio button marks drawn from the palette's text colour (Fusion
// outlines them in a shade of the window colour, which all but vanishes on a dark window), and a tool
// button that opens its menu at once keeping room for its arrow beside its text (Fusion draws the
// arrow over the text's last letters).

#include <QColor>
#include <QPalette>
#include <QProxyStyle>
#include <QStyle>

struct IndicatorColors {
    QColor border;
    QColor fill;
    QColor mark;
};

// The colours of a check box or radio mark in STATE, drawn over PALETTE's base colour.
IndicatorColors indicatorColors(const QPalette& palette, QStyle::State state);

class AppStyle : public QProxyStyle {
public:
    AppStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
        const QWidget* widget = nullptr) const override;

    // The room a menu button's arrow takes after its text.
    static constexpr int menuArrowRoom = 14;
    // A tool button with this property true draws no menu arrow: its own look says it opens a menu.
    static constexpr const char* hidesMenuArrow = "hidesMenuArrow";
};
