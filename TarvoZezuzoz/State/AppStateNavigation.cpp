// Where the main window is and which task is in front: the page, the full task page, the side
// panel, the keyboard list and the page remembered per factory.

#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/WindowLayout.h>

#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Models/Palette.h>
#include <TarvoZezuzoz/State/CommandPalette.h>
#include <TarvoZezuzoz/State/Composer.h>
#include <TarvoZezuzoz/State/NotesAndDocs.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/State/Sheets.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <QTimer>

namespace {

constexpr std::string_view lastPagePrefix = "lastPage.";
constexpr std::string_view panelOpenKey = "taskPanelOpen";

} // namespace

void AppState::setDestination(Destination destination)
{
    navigation().assignDestination(std::move(destination));
    navigation().setFocusedTask(std::nullopt);
    navigation().closeLiveSession();
    composer().setComposing(false);
    sheets().setGoalSheet(std::nullopt);
    sheets().setGoalPrefill(std::nullopt);
    navigation().setKeyboardCursor(std::nullopt);
    rememberPage();
    if (navigation().destination().kind() == Destination::Kind::doc)
        m_palette->rememberRecent(PaletteItem::doc(navigation().destination().payload()));
}

void AppState::setDestinationKeepingTask(Destination destination)
{
    std::optional<std::string> open = navigation().focusedTask();
    setDestination(std::move(destination));
    navigation().setFocusedTask(std::move(open));
}

// A narrow window closes the task panel and writes nothing, so the wide window's choice survives a
// trip through a narrow one; widening shows it again where tasks open in the panel and it was left open.
void AppState::resizeWindow(double width)
{
    if (!windowLayout().windowResized(width))
        return;
    navigation().setShowInspector(windowLayout().isWide() && navigation().taskOpening() == Navigation::TaskOpening::panel &&
                                  m_boardDefaults.boolValue(panelOpenKey));
}

void AppState::setGoalLayout(GoalLayout layout)
{
    preferences().setLayout(layout);
    navigation().setFocusedTask(std::nullopt);
}

void AppState::openCreatedDoc(const std::string& id)
{
    notesAndDocs().setFocusDoc(id);
    navigation().setFocusedTask(std::nullopt);
    setDestination(Destination::doc(id));
}

void AppState::openLiveSession(std::string machine, std::string session)
{
    setDestination(Destination(Destination::Kind::machines));
    navigation().showLiveSession(LiveSessionShown{std::move(machine), std::move(session)});
}

// The page is remembered only once the factory's own remembered page has been applied, so the
// start page never overwrites it, and never for the sample organisation.
void AppState::rememberPage()
{
    if (!navigation().pageRestored() || m_demoLaunch)
        return;
    if (!m_taskSource->isLive() || !m_client.hasSnapshot() || !m_client.server())
        return;
    std::string key(lastPagePrefix);
    key += SavedZezuzoz::key(*m_client.server());
    m_appDefaults.setString(key, navigation().destination().encoded());
}

void AppState::loadIfMissing(const std::string& id)
{
    if (m_taskSource->isLive())
        m_client.fetchTask(id);
}

void AppState::openFocus(const std::string& id)
{
    m_palette->rememberRecent(PaletteItem::task(id));
    sheets().setGoalSheet(std::nullopt);
    if (const auto ids = navigation().navLayout().flat(); std::ranges::find(ids, id) != ids.end()) {
        navigation().setNavList(ids);
        navigation().setKeyboardCursor(id);
    }
    navigation().setSelectedTask(id);
    navigation().setFocusedTask(id);
}

void AppState::openTask(const std::string& id)
{
    if (navigation().taskOpening() == Navigation::TaskOpening::fullView)
        return openFocus(id);
    m_palette->rememberRecent(PaletteItem::task(id));
    if (const auto ids = navigation().navLayout().flat(); std::ranges::find(ids, id) != ids.end()) {
        navigation().setNavList(ids);
        navigation().setKeyboardCursor(id);
    }
    navigation().setSelectedTask(id);
    navigation().setShowInspector(true);
}

void AppState::toggleTask(const std::string& id)
{
    const Navigation& shown = navigation();
    if (shown.taskOpening() == Navigation::TaskOpening::panel && shown.showInspector() && shown.selectedTask() == id)
        return closeTaskPanel();
    openTask(id);
}

void AppState::closeTaskPanel()
{
    navigation().setShowInspector(false);
    if (windowLayout().isWide())
        m_boardDefaults.setBool(panelOpenKey, false);
}

void AppState::toggleTaskPanel()
{
    if (navigation().taskOpening() != Navigation::TaskOpening::panel)
        return;
    navigation().setShowInspector(!navigation().showInspector());
    if (windowLayout().isWide())
        m_boardDefaults.setBool(panelOpenKey, navigation().showInspector());
}

void AppState::didSwitchZezuzoz()
{
    navigation().setPageRestored(false);
    navigation().setFocusedTask(std::nullopt);
    composer().setComposing(false);
    setDestination(Destination(Destination::Kind::inbox));
    m_palette->loadRecent();
}

// Any sign-in can move the connection to another factory (the onboarding's address or saved list,
// a sign-in another launch handed over), and a task page of the old one would then name a task the
// new one does not have. A move to no factory is settled by signing out.
void AppState::followFactoryMove()
{
    const std::string key = m_client.serverKey();
    if (key.empty())
        return;
    const bool moved = !m_pageFactory.empty() && key != m_pageFactory;
    m_pageFactory = key;
    if (moved)
        didSwitchZezuzoz();
}

// Signing out may fall back to another saved factory, whose token is read asynchronously; the
// page is reset once the client has either signed in there or ended signed out. Adopting the
// fallback first empties the old factory's state, which tells a change while still signed out and
// signs in straight after it, so the outcome is read once that change is over. With no factory at
// all there is nothing to sign out of.
void AppState::signOut()
{
    const std::optional<boost::urls::url> current = m_client.server();
    if (!current && !m_client.isSignedIn())
        return;
    std::vector<SavedZezuzoz> others = m_client.savedFactories();
    if (current)
        others = SavedFactories::remove(*current, std::move(others));
    const bool fallsBack = SavedFactories::fallback(others).has_value();
    m_client.signOut();
    if (!fallsBack)
        return settleSignOut();
    auto settled = std::make_shared<QMetaObject::Connection>();
    *settled = connect(&m_factory, &ZezuzozRecords::factoryChanged, this, [this, settled] {
        disconnect(*settled);
        QTimer::singleShot(0, this, &AppState::settleSignOut);
    });
}

void AppState::settleSignOut()
{
    if (m_taskSource->isLive())
        return didSwitchZezuzoz();
    if (m_demoLaunch)
        return;
    didSwitchZezuzoz();
    sheets().setOnboardingCanCancel(false);
    sheets().setShowOnboarding(true);
}
