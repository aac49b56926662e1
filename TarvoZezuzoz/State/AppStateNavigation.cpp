// Where the main window is and which task is in front: the page, the full task page, the side
// panel, the keyboard list, the page remembered per factory and the palette's recent items.

#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/WindowLayout.h>

#include <QTimer>

namespace {

constexpr std::string_view lastPagePrefix = "lastPage.";
constexpr std::string_view recentPrefix = "paletteRecent.";
constexpr std::string_view panelOpenKey = "taskPanelOpen";

} // namespace

void AppState::setDestination(Destination destination)
{
    navigation().assignDestination(std::move(destination));
    navigation().setFocusedTask(std::nullopt);
    navigation().closeLiveSession();
    setComposing(false);
    setGoalSheet(std::nullopt);
    setGoalPrefill(std::nullopt);
    navigation().setKeyboardCursor(std::nullopt);
    rememberPage();
    if (navigation().destination().kind() == Destination::Kind::doc)
        rememberRecent(PaletteItem::doc(navigation().destination().payload()));
}

void AppState::setDestinationKeepingTask(Destination destination)
{
    std::optional<std::string> open = navigation().focusedTask();
    setDestination(std::move(destination));
    navigation().setFocusedTask(std::move(open));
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
    if (!isLive() || !m_client->hasSnapshot() || !m_client->server())
        return;
    std::string key(lastPagePrefix);
    key += SavedZezuzoz::key(*m_client->server());
    m_appDefaults.setString(key, navigation().destination().encoded());
}

void AppState::loadIfMissing(const std::string& id)
{
    if (isLive())
        m_client->fetchTask(id);
}

void AppState::openFocus(const std::string& id)
{
    rememberRecent(PaletteItem::task(id));
    setGoalSheet(std::nullopt);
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
    rememberRecent(PaletteItem::task(id));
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
    setComposing(false);
    setDestination(Destination(Destination::Kind::inbox));
    loadRecent();
}

void AppState::startOnboarding()
{
    m_onboardingAddress.clear();
    setOnboardingCanCancel(m_demoLaunch || isLive());
    setShowOnboarding(true);
}

void AppState::signInAgain()
{
    const std::optional<boost::urls::url> server = m_client ? m_client->server() : std::nullopt;
    startOnboarding();
    if (!server)
        return;
    m_onboardingAddress = QString::fromUtf8(server->buffer().data(), qsizetype(server->buffer().size()));
    emit onboardingChanged();
}

// Signing out may fall back to another saved factory, whose token is read asynchronously; the
// page is reset once the client has either signed in there or ended signed out. Adopting the
// fallback first empties the old factory's state, which tells a change while still signed out and
// signs in straight after it, so the outcome is read once that change is over.
void AppState::signOut()
{
    if (!m_client)
        return;
    std::vector<SavedZezuzoz> others = m_client->savedFactories();
    if (const auto current = m_client->server())
        others = SavedFactories::remove(*current, std::move(others));
    const bool fallsBack = SavedFactories::fallback(others).has_value();
    m_client->signOut();
    if (!fallsBack)
        return settleSignOut();
    auto settled = std::make_shared<QMetaObject::Connection>();
    *settled = connect(m_client, &ZezuzozClient::factoryChanged, this, [this, settled] {
        disconnect(*settled);
        QTimer::singleShot(0, this, &AppState::settleSignOut);
    });
}

void AppState::settleSignOut()
{
    if (isLive())
        return didSwitchZezuzoz();
    if (m_demoLaunch)
        return;
    didSwitchZezuzoz();
    setOnboardingCanCancel(false);
    setShowOnboarding(true);
}

// Palette recents -----------------------------------------------------------------------------------

std::string AppState::recentKey() const
{
    std::string key(recentPrefix);
    if (m_client && m_client->server())
        key += SavedZezuzoz::key(*m_client->server());
    else
        key += "mockup";
    return key;
}

void AppState::loadRecent()
{
    const std::string key = recentKey();
    m_recentLoadedKey = key;
    std::vector<PaletteItem> items;
    for (const std::string& text : m_boardDefaults.stringList(key).value_or(std::vector<std::string>{}))
        if (auto item = PaletteRecent::fromStored(text))
            items.push_back(std::move(*item));
    assign(m_recentPaletteItems, std::move(items), &AppState::recentsChanged);
}

void AppState::rememberRecent(const PaletteItem& item)
{
    if (m_recentLoadedKey != recentKey())
        loadRecent();
    assign(m_recentPaletteItems, PaletteRecent::adding(item, m_recentPaletteItems), &AppState::recentsChanged);
    std::vector<std::string> stored;
    for (const PaletteItem& recent : m_recentPaletteItems)
        if (auto text = PaletteRecent::stored(recent))
            stored.push_back(std::move(*text));
    m_boardDefaults.setStringList(recentKey(), stored);
}
