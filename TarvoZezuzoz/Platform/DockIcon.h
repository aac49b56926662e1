#pragma once

// The launcher icon: the current factory's own icon, drawn as launcher icons are, when the person
// wants it and the factory has one; else the app's mark. A factory icon is composed once per source
// image and reused while the same image is applied again.

#include <TarvoZezuzoz/Platform/DockTrace.h>

#include <QIcon>
#include <QImage>

#include <functional>
#include <optional>

class DockIcon {
public:
    static constexpr std::string_view enabledKey = "dockShowsZezuzozIcon";

    struct Options {
        const UserDefaults& defaults;
        bool headless = false;
        // Where the icon goes; none sets the application's window icon.
        std::function<void(const QIcon&)> show;
        DockTrace::WallClock now;
    };

    explicit DockIcon(Options options);

    // "dockShowsZezuzozIcon": true unless stored as false.
    static bool isEnabled(const UserDefaults& defaults);

    QImage image(const std::optional<QImage>& icon, bool enabled);
    // Sets the icon (unless headless) and traces it every time, also when it is unchanged.
    void apply(const std::optional<QImage>& icon, bool enabled);
    // How many factory icons have been composed.
    int composed() const { return m_composed; }

private:
    bool m_headless;
    std::function<void(const QIcon&)> m_show;
    DockTrace m_trace;
    std::optional<std::pair<qint64, QImage>> m_drawn;
    int m_composed = 0;
};
