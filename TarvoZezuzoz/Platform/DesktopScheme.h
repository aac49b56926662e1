#pragma once

// The desktop's light or dark preference and its wish for less motion, read from the settings
// portal over the session bus and followed while the app runs. Without a portal, or when the desktop
// states no preference, there is none: the theme falls back to the platform's palette and motion
// stays on.

#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>

#include <optional>

class DesktopScheme final : public QObject {
    Q_OBJECT

public:
    static constexpr const char* portalService = "org.freedesktop.portal.Desktop";
    static constexpr const char* portalPath = "/org/freedesktop/portal/desktop";
    static constexpr const char* settingsInterface = "org.freedesktop.portal.Settings";
    static constexpr const char* appearanceNamespace = "org.freedesktop.appearance";
    static constexpr const char* colorSchemeKey = "color-scheme";
    static constexpr const char* interfaceNamespace = "org.gnome.desktop.interface";
    static constexpr const char* animationsKey = "enable-animations";

    // Asks the portal at once (the answer arrives later) and listens for changes.
    explicit DesktopScheme(QDBusConnection bus, QObject* parent = nullptr);

    std::optional<Scheme> preference() const { return m_preference; }
    // The desktop has animations switched off.
    bool reducesMotion() const { return m_reducesMotion; }

    // The portal's value: 1 prefers dark, 2 prefers light, anything else states no preference.
    static std::optional<Scheme> fromPortalValue(const QVariant& value);
    // Only a stated false reduces motion; anything else leaves it on.
    static bool reducesMotionFromPortalValue(const QVariant& value);

signals:
    void changed();
    void motionChanged();

private slots:
    void settingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);

private:
    void read(const char* nameSpace, const char* key);
    void take(const QString& nameSpace, const QString& key, const QVariant& value);
    void setPreference(std::optional<Scheme> preference);
    void setReducesMotion(bool reduces);

    QDBusConnection m_bus;
    std::optional<Scheme> m_preference;
    bool m_reducesMotion = false;
};
