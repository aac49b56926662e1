#pragma once

// A record of every change the app makes to its launcher badge and icon, written to the folder named
// by the "dockTrace" setting (headless runs included), for scripted runs to check. Tracing never
// fails visibly: whatever cannot be written is skipped.

#include <TarvoKit/Client/UserDefaults.h>

#include <QImage>
#include <QString>

#include <functional>
#include <optional>

class DockTrace {
public:
    static constexpr std::string_view folderKey = "dockTrace";
    // Seconds since 1970.
    using WallClock = std::function<double()>;

    explicit DockTrace(const UserDefaults& defaults, WallClock now = {});

    // The folder, or none when tracing is off.
    std::optional<QString> folder() const;
    // Appends "<time> <text>" to dock.log in the folder.
    void log(const QString& text) const;
    // Saves the image as dock-NNN.png (counting from 1) and logs it with its origin; returns the
    // file name, or none when tracing is off.
    std::optional<QString> snapshot(const QImage& image, bool factory);

private:
    const UserDefaults& m_defaults;
    WallClock m_now;
    int m_traced = 0;
};
