#pragma once

// Keeps the app drawn in one scheme: the stored appearance when it pins light or dark, else the
// desktop's preference, else the platform palette's. Every change repaints the whole app at once:
// the scheme's palette is set on the application, and each widget resolves the theme's pairs from it.

#include <TarvoZezuzoz/Platform/Appearance.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QObject>

#include <optional>

class DesktopScheme;

class ThemeSwitcher final : public QObject {
    Q_OBJECT

public:
    // Applies the scheme at once. Without a desktop, only the stored choice and the palette count.
    ThemeSwitcher(AppearanceSetting& appearance, DesktopScheme* desktop, QObject* parent = nullptr);

    Scheme scheme() const { return m_scheme; }

    static Scheme resolve(Appearance appearance, std::optional<Scheme> desktop, Scheme platform);

signals:
    void schemeChanged(Scheme scheme);

private:
    void update();
    void apply();

    AppearanceSetting& m_appearance;
    DesktopScheme* m_desktop;
    Scheme m_platform;
    Scheme m_scheme;
};
