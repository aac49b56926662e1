#pragma once

// Pictures of widgets for a person to look at: each is drawn offscreen in the scheme asked for and
// saved as a PNG in the build's renders folder. They are artefacts, never compared pixel by pixel.

#include <TarvoZezuzoz/Platform/Theme.h>

#include <QDir>
#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>

inline QString renderPath(const QString& name)
{
    QDir().mkpath(QStringLiteral(TARVO_RENDER_DIR));
    return QDir(QStringLiteral(TARVO_RENDER_DIR)).filePath(name + QStringLiteral(".png"));
}

inline const char* schemeName(Scheme scheme)
{
    return scheme == Scheme::dark ? "dark" : "light";
}

// Gives the widget the scheme's palette and a background, lays it out and draws it.
inline QImage drawInScheme(QWidget& widget, Scheme scheme)
{
    widget.setPalette(Theme::palette(scheme));
    widget.setAutoFillBackground(true);
    widget.ensurePolished();
    if (widget.size().isEmpty() || !widget.testAttribute(Qt::WA_Resized))
        widget.adjustSize();
    return widget.grab().toImage();
}

// Draws a widget made fresh for each scheme and saves "<name>-light.png" and "<name>-dark.png".
// Returns whether both were written.
inline bool renderBothSchemes(const QString& name, const std::function<std::unique_ptr<QWidget>()>& make)
{
    bool written = true;
    for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
        const std::unique_ptr<QWidget> widget = make();
        QString file = name;
        file += QLatin1Char('-');
        file += QLatin1String(schemeName(scheme));
        written = drawInScheme(*widget, scheme).save(renderPath(file)) && written;
    }
    return written;
}
