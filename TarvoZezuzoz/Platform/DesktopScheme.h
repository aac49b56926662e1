#pragma once

// The desktop's light or dark preference, read from the settings portal over the session bus and
// followed while the app runs. Without a portal, or when the desktop states no preference, there is
// none and the theme falls back to the platform's palette.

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

    // Asks the portal at once (the answer arrives later) and listens for changes.
    explicit DesktopScheme(QDBusConnection bus, QObject* parent = nullptr);

    std::optional<Scheme> preference() const { return m_preference; }

    // The portal's value: 1 prefers dark, 2 prefers light, anything else states no preference.
    static std::optional<Scheme> fromPortalValue(const QVariant& value);

signals:
    void changed();

private slots:
    void settingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);

private:
    void read();
    void setPreference(std::optional<Scheme> preference);

    QDBusConnection m_bus;
    std::optional<Scheme> m_preference;
};
