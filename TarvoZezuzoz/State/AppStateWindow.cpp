// The main window's layout by width, the sidebar and factory rail choices, and switching between
// the factories a person has signed in to.

#include <TarvoZezuzoz/State/AppState.h>

#include <TarvoZezuzoz/State/Composer.h>
#include <TarvoZezuzoz/State/Sheets.h>

#include <QLoggingCategory>

#include <array>
#include <cmath>

Q_DECLARE_LOGGING_CATEGORY(appStateLog)

namespace {

constexpr double collapsedSidebar = 68;
constexpr double expandedSidebar = 250;
constexpr double factoryRail = 60;

// Pages without a task side panel.
constexpr std::array panelFreePages{Destination::Kind::scratchpad, Destination::Kind::dayReport, Destination::Kind::usage,
    Destination::Kind::statistics, Destination::Kind::needsHand, Destination::Kind::machines, Destination::Kind::intake};

} // namespace

void AppState::windowResized(double width)
{
    if (!std::isfinite(width) || width < 0) {
        qCWarning(appStateLog) << "window width refused:" << width;
        return;
    }
    const bool wasWide = isWide();
    assign(m_windowWidth, width, &AppState::windowChanged);
    if (isWide() != wasWide)
        applyWindowClass(isWide());
}

// Narrowing writes nothing, so the wide window's choices survive a trip through a narrow one.
void AppState::applyWindowClass(bool wide)
{
    if (!wide) {
        assign(m_sidebarCollapsed, true, &AppState::windowChanged);
        setShowInspector(false);
        return;
    }
    assign(m_sidebarCollapsed, m_sidebarPreference, &AppState::windowChanged);
    setShowInspector(m_taskOpening == TaskOpening::panel && m_boardDefaults.boolValue("taskPanelOpen"));
}

void AppState::toggleSidebar()
{
    assign(m_sidebarCollapsed, !m_sidebarCollapsed, &AppState::windowChanged);
    if (!isWide())
        return;
    m_sidebarPreference = m_sidebarCollapsed;
    m_appDefaults.setBool("sidebarCollapsed", m_sidebarCollapsed);
}

void AppState::setZezuzozRailPreference(std::optional<bool> preference)
{
    assign(m_zezuzozRailPreference, preference, &AppState::windowChanged);
    if (preference)
        m_appDefaults.setBool("zezuzozRail", *preference);
    else
        m_appDefaults.removeObject("zezuzozRail");
}

void AppState::toggleZezuzozRail()
{
    setZezuzozRailPreference(!showsZezuzozRail());
}

bool AppState::showsZezuzozRail() const
{
    if (m_zezuzozRailPreference)
        return *m_zezuzozRailPreference;
    return m_client && m_client->savedFactories().size() > 1;
}

double AppState::sidebarSpace() const
{
    const double sidebar = m_sidebarCollapsed || !isWide() ? collapsedSidebar : expandedSidebar;
    return sidebar + (showsZezuzozRail() ? factoryRail : 0);
}

bool AppState::isLoadingZezuzoz() const
{
    return isLive() && !m_client->hasSnapshot();
}

bool AppState::taskPanelVisible() const
{
    return m_showInspector && !isLoadingZezuzoz() && !m_focusedTask && !composer().isComposing() && !sheets().goalSheet() &&
           std::ranges::find(panelFreePages, m_destination.kind()) == panelFreePages.end();
}

void AppState::switchToZezuzoz(std::int64_t shortcut)
{
    if (!m_client)
        return;
    if (const auto factory = SavedFactories::zezuzoz(shortcut, m_client->savedFactories()))
        switchToZezuzoz(factory->id());
}

void AppState::switchToZezuzoz(const std::string& key)
{
    if (!m_client)
        return;
    const auto& saved = m_client->savedFactories();
    const auto found = std::ranges::find(saved, key, &SavedZezuzoz::id);
    if (found == saved.end())
        return;
    if (m_client->isSignedIn() && m_client->serverKey() == key)
        return;
    const QPointer<AppState> self(this);
    m_client->switchTo(*found, [self](bool switched) {
        if (!self)
            return;
        if (switched)
            self->didSwitchZezuzoz();
        else
            self->sheets().startOnboarding();
    });
}
