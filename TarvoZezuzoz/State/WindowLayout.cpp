#include <TarvoZezuzoz/State/WindowLayout.h>

#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Platform/DefaultsStore.h>
#include <TarvoZezuzoz/State/Told.h>

#include <QLoggingCategory>

#include <cmath>

Q_DECLARE_LOGGING_CATEGORY(appStateLog)

namespace {

constexpr double collapsedSidebar = 68;
constexpr double expandedSidebar = 250;
constexpr double factoryRail = 60;

} // namespace

WindowLayout::WindowLayout(DefaultsStore& appDefaults, const ZezuzozClient& client)
    : m_appDefaults(appDefaults),
      m_client(client),
      m_sidebarCollapsed(appDefaults.boolValue("sidebarCollapsed")),
      m_sidebarPreference(m_sidebarCollapsed),
      m_zezuzozRailPreference(appDefaults.storedBool("zezuzozRail"))
{
}

// Narrowing writes nothing, so the wide window's choice survives a trip through a narrow one.
bool WindowLayout::windowResized(double width)
{
    if (!std::isfinite(width) || width < 0) {
        qCWarning(appStateLog) << "window width refused:" << width;
        return false;
    }
    const bool wasWide = isWide();
    assignTelling(*this, m_windowWidth, width, &WindowLayout::changed);
    if (isWide() == wasWide)
        return false;
    assignTelling(*this, m_sidebarCollapsed, isWide() ? m_sidebarPreference : true, &WindowLayout::changed);
    return true;
}

void WindowLayout::toggleSidebar()
{
    assignTelling(*this, m_sidebarCollapsed, !m_sidebarCollapsed, &WindowLayout::changed);
    if (!isWide())
        return;
    m_sidebarPreference = m_sidebarCollapsed;
    m_appDefaults.setBool("sidebarCollapsed", m_sidebarCollapsed);
}

void WindowLayout::setZezuzozRailPreference(std::optional<bool> preference)
{
    assignTelling(*this, m_zezuzozRailPreference, preference, &WindowLayout::changed);
    if (preference)
        m_appDefaults.setBool("zezuzozRail", *preference);
    else
        m_appDefaults.removeObject("zezuzozRail");
}

void WindowLayout::toggleZezuzozRail()
{
    setZezuzozRailPreference(!showsZezuzozRail());
}

bool WindowLayout::showsZezuzozRail() const
{
    if (m_zezuzozRailPreference)
        return *m_zezuzozRailPreference;
    return m_client.savedFactories().size() > 1;
}

double WindowLayout::sidebarSpace() const
{
    const double sidebar = m_sidebarCollapsed || !isWide() ? collapsedSidebar : expandedSidebar;
    return sidebar + (showsZezuzozRail() ? factoryRail : 0);
}
