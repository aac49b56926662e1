#include <TarvoZezuzoz/Platform/DockIcon.h>

#include <TarvoZezuzoz/Platform/TarvoIcon.h>

#include <QApplication>

DockIcon::DockIcon(Options options)
    : m_headless(options.headless), m_show(std::move(options.show)), m_trace(options.defaults, std::move(options.now))
{
    if (!m_show)
        m_show = [](const QIcon& icon) { QApplication::setWindowIcon(icon); };
}

bool DockIcon::isEnabled(const UserDefaults& defaults)
{
    return defaults.data(enabledKey) != std::optional<std::string>("false");
}

QImage DockIcon::image(const std::optional<QImage>& icon, bool enabled)
{
    if (!enabled || !icon || icon->isNull())
        return TarvoIcon::dockImage();
    // The same image object (its cache key), not equal pixels, reuses the composed one.
    if (m_drawn && m_drawn->first == icon->cacheKey())
        return m_drawn->second;
    QImage composed = TarvoIcon::dockImage(*icon);
    ++m_composed;
    m_drawn = std::make_pair(icon->cacheKey(), composed);
    return composed;
}

void DockIcon::apply(const std::optional<QImage>& icon, bool enabled)
{
    const QImage shown = image(icon, enabled);
    m_trace.snapshot(shown, enabled && icon && !icon->isNull());
    if (!m_headless)
        m_show(QIcon(QPixmap::fromImage(shown)));
}
