#pragma once

// The dark palette and font of the session views: terminal screens, the boxes around them and the
// scripted session lines. A terminal is always dark, whatever the app's own scheme.

#include <QColor>
#include <QFont>
#include <QStringList>

struct Term {
    static constexpr QColor bg{18, 16, 23};
    static constexpr QColor chrome{27, 24, 33};
    // The terminal view's own background, text and caret; the same components as `bg` and `text`,
    // so a terminal and the box around it meet without an edge.
    static constexpr QColor nsBG{18, 16, 23};
    static constexpr QColor nsText{216, 220, 227};
    static constexpr QColor nsCaret{255, 122, 72};
    static constexpr QColor border{255, 255, 255, 23};
    static constexpr QColor text{216, 220, 227};
    static constexpr QColor dim{125, 133, 144};
    static constexpr QColor green{78, 211, 139};
    static constexpr QColor red{244, 124, 124};
    static constexpr QColor orange{227, 139, 94};
    static constexpr QColor violet{164, 139, 250};

    // The scripted session lines and the prompt line.
    static constexpr double fontPointSize = 13;
    // The live terminal's text, a little smaller to fit a pane's width.
    static constexpr double terminalFontPointSize = 12.5;

    // The monospaced family at `fontPointSize`, regular weight.
    static QFont font();
    // The monospaced family at `terminalFontPointSize`, regular weight.
    static QFont terminalFont();

    // The family the session views draw in: of `preferred`, the first that is installed and that Qt
    // draws fixed-pitch, else the first installed family that it does, else the system's fixed font.
    // The system's fixed font is not always fixed-pitch to Qt (Noto Sans Mono, where installed, is
    // not), and a terminal's columns need every character one width.
    static QString fixedPitchFamily(const QStringList& preferred);
    // DejaVu Sans Mono, which the app's packages bring, then the system's fixed font.
    static QStringList preferredFamilies();
};
