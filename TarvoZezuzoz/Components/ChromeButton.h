#pragma once

// The flat buttons of the window's chrome: a symbol and a label on a rounded, filled face, with an
// optional key cap and an optional accent dot. They draw no platform bezel; the whole face takes
// clicks. Colours are theme pairs, resolved in the scheme the button is drawn in.

#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QAbstractButton>

#include <optional>

class ChromeButton final : public QAbstractButton {
    Q_OBJECT

public:
    struct Face {
        std::optional<Symbol> symbol;
        double symbolSize = 11;
        std::optional<ThemeColor> symbolColor;
        QString label;
        QFont font;
        ThemeColor textColor;
        std::optional<ThemeColor> fill;
        bool stroked = false;
        // The edge's colour; the theme's stroke when none.
        std::optional<ThemeColor> strokeColor;
        QString keyCap;
        bool dot = false;
        int leftPadding = 10;
        int rightPadding = 10;
        int height = 30;
        int spacing = 6;
        double cornerRadius = 7;
        // A fixed square face, the symbol centred: for icon buttons.
        int square = 0;
    };

    // A segment of a small switch set in a well: the chosen one raised on the card's colour.
    static Face segment(QString label, bool selected);

    explicit ChromeButton(Face face, QWidget* parent = nullptr);

    const Face& face() const { return m_face; }
    void setFace(Face face);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int keyCapWidth() const;

    Face m_face;
};
