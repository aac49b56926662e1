#include <TarvoZezuzoz/State/WindowLayout.h>

#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/Told.h>

#include <QLoggingCategory>

#include <cmath>

Q_DECLARE_LOGGING_CATEGORY(appStateLog)

namespace {

constexpr double collapsedSidebar = 68;
constexpr double expandedSidebar = 250;
constexpr double factoryRail = 60;

} // namespace

WindowLayout::WindowLayout(AppState& state)
    : m_state(state),
      m_sidebarCollapsed(state.appDefaults().boolValue("sidebarCollapsed")),
      m_sidebarPreference(m_sidebarCollapsed),
      m_zezuzozRailPreference(state.appDefaults().storedBool("zezuzozRail"))
{
}

void WindowLayout::windowResized(double width)
{
    if (!std::isfinite(width) || width < 0) {
        qCWarning(appStateLog) << "window width refused:" << width;
        return;
    }
    const bool wasWide = isWide();
    assignTelling(*this, m_windowWidth, width, &WindowLayout::changed);
    if (isWide() != wasWide)
        applyWindowClass(isWide());
}

// Narrowing writes nothing, so the wide window's choices survive a trip through a narrow one.
void WindowLayout::applyWindowClass(bool wide)
{
    if (!wide) {
        assignTelling(*this, m_sidebarCollapsed, true, &WindowLayout::changed);
        m_state.navigation().setShowInspector(false);
        return;
    }
    assignTelling(*this, m_sidebarCollapsed, m_sidebarPreference, &WindowLayout::changed);
    m_state.navigation().setShowInspector(m_state.navigation().taskOpening() == Navigation::TaskOpening::panel &&
                             m_state.boardDefaults().boolValue("taskPanelOpen"));
}

void WindowLayout::toggleSidebar()
{
    assignTelling(*this, m_sidebarCollapsed, !m_sidebarCollapsed, &WindowLayout::changed);
    if (!isWide())
        return;
    m_sidebarPreference = m_sidebarCollapsed;
    m_state.appDefaults().setBool("sidebarCollapsed", m_sidebarCollapsed);
}

void WindowLayout::setZezuzozRailPreference(std::optional<bool> preference)
{
    assignTelling(*this, m_zezuzozRailPreference, preference, &WindowLayout::changed);
    if (preference)
        m_state.appDefaults().setBool("zezuzozRail", *preference);
    else
        m_state.appDefaults().removeObject("zezuzozRail");
}

void WindowLayout::toggleZezuzozRail()
{
    setZezuzozRailPreference(!showsZezuzozRail());
}

bool WindowLayout::showsZezuzozRail() const
{
    if (m_zezuzozRailPreference)
        return *m_zezuzozRailPreference;
    return m_state.client() && m_state.client()->savedFactories().size() > 1;
}

double WindowLayout::sidebarSpace() const
{
    const double sidebar = m_sidebarCollapsed || !isWide() ? collapsedSidebar : expandedSidebar;
    return sidebar + (showsZezuzozRail() ? factoryRail : 0);
}
