#include <TarvoZezuzoz/Platform/ThemeSwitcher.h>

#include <TarvoZezuzoz/Platform/DesktopScheme.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QApplication>

ThemeSwitcher::ThemeSwitcher(AppearanceSetting& appearance, DesktopScheme* desktop, QObject* parent)
    : QObject(parent), m_appearance(appearance), m_desktop(desktop), m_platform(schemeOf(QApplication::palette()))
{
    m_scheme = resolve(m_appearance.value(), m_desktop ? m_desktop->preference() : std::nullopt, m_platform);
    apply();
    connect(&m_appearance, &AppearanceSetting::changed, this, &ThemeSwitcher::update);
    if (m_desktop)
        connect(m_desktop, &DesktopScheme::changed, this, &ThemeSwitcher::update);
}

Scheme ThemeSwitcher::resolve(Appearance appearance, std::optional<Scheme> desktop, Scheme platform)
{
    switch (appearance) {
    case Appearance::light:
        return Scheme::light;
    case Appearance::dark:
        return Scheme::dark;
    case Appearance::system:
        break;
    }
    return desktop.value_or(platform);
}

void ThemeSwitcher::update()
{
    const Scheme scheme = resolve(m_appearance.value(), m_desktop ? m_desktop->preference() : std::nullopt, m_platform);
    if (scheme == m_scheme)
        return;
    m_scheme = scheme;
    apply();
    emit schemeChanged(m_scheme);
}

void ThemeSwitcher::apply()
{
    QApplication::setPalette(Theme::palette(m_scheme));
    Theme::schemeChanged();
}
