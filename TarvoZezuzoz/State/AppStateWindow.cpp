// Whether the task panel shows, the task the palette is about, and switching between the factories
// a person has signed in to.

#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/Composer.h>
#include <TarvoZezuzoz/State/Sheets.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <TarvoZezuzoz/State/Navigation.h>

#include <array>

namespace {

// Pages without a task side panel.
constexpr std::array panelFreePages{Destination::Kind::scratchpad, Destination::Kind::dayReport, Destination::Kind::usage,
    Destination::Kind::statistics, Destination::Kind::needsHand, Destination::Kind::machines, Destination::Kind::intake};

} // namespace

bool AppState::isLoadingZezuzoz() const
{
    return m_taskSource->isLive() && !m_client.hasSnapshot();
}

bool AppState::taskPanelVisible() const
{
    return navigation().showInspector() && !isLoadingZezuzoz() && !navigation().focusedTask() && !composer().isComposing() && !sheets().goalSheet() &&
           std::ranges::find(panelFreePages, navigation().destination().kind()) == panelFreePages.end();
}

void AppState::switchToZezuzoz(std::int64_t shortcut)
{
    if (const auto factory = SavedFactories::zezuzoz(shortcut, m_client.savedFactories()))
        switchToZezuzoz(factory->id());
}

void AppState::switchToZezuzoz(const std::string& key)
{
    const auto& saved = m_client.savedFactories();
    const auto found = std::ranges::find(saved, key, &SavedZezuzoz::id);
    if (found == saved.end())
        return;
    if (m_client.isSignedIn() && m_client.serverKey() == key)
        return;
    const QPointer<AppState> self(this);
    m_client.switchTo(*found, [self](bool switched) {
        if (!self)
            return;
        if (switched)
            self->didSwitchZezuzoz();
        else
            self->sheets().startOnboarding();
    });
}
