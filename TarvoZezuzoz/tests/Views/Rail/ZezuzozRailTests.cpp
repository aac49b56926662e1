// The factory rail: one tile per saved factory and the add tile, switching with a click, a tile's
// menu and Ctrl+1…9, against two fake factories over real sockets.

#include "ZezuzozRailFixture.h"

#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/State/WindowLayout.h>
#include <TarvoZezuzoz/Views/Rail/RailTooltip.h>
#include <TarvoZezuzoz/Views/Rail/ZezuzozRail.h>
#include <TarvoZezuzoz/Views/Rail/ZezuzozRailTile.h>
#include <TarvoZezuzoz/Views/Shared/ZezuzozIconView.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>
#include <TarvoZezuzoz/State/Sheets.h>

#include <QMenu>

namespace railtest {
namespace {

class ZezuzozRailTest : public TwoFactories {
protected:
    ZezuzozRail* rail()
    {
        settle();
        return find<ZezuzozRail>(QStringLiteral("ZezuzozRail"));
    }

    ZezuzozRailTile* tile(int number) { return find<ZezuzozRailTile>(QStringLiteral("zezuzozRail.tile.") + QString::number(number)); }

    QStringList menuTitles(int number)
    {
        QStringList titles;
        if (const std::unique_ptr<QMenu> menu = rail()->tileMenu(number))
            for (const QAction* action : menu->actions())
                titles << action->text();
        return titles;
    }

    void render(const QString& name, QSize size)
    {
        window().resize(size);
        for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
            window().setPalette(Theme::palette(scheme));
            settle();
            QString file = name;
            file += QLatin1Char('-');
            file += QLatin1String(schemeName(scheme));
            EXPECT_TRUE(window().grab().toImage().save(renderPath(file)));
        }
        window().setPalette(Theme::palette(Scheme::light));
    }
};

TEST_F(ZezuzozRailTest, ShowsEverySavedFactoryInOrderWithTheCurrentOneRingedAndNumbered)
{
    liveWithTwo();
    window({1400, 900});
    ASSERT_NE(rail(), nullptr) << "two saved factories show the rail";
    const std::vector<ZezuzozRailTile*> tiles = rail()->tiles();
    ASSERT_EQ(tiles.size(), 3u);
    EXPECT_EQ(tiles[0], tile(1));
    EXPECT_EQ(tiles[1], tile(2));
    EXPECT_EQ(tiles[2], rail()->addTile());
    EXPECT_EQ(tile(1)->title(), QStringLiteral("beta"));
    EXPECT_EQ(tile(1)->detail(), QString::fromStdString(keyOf(other)) + QStringLiteral(" \u00b7 Ctrl+1"));
    EXPECT_EQ(tile(2)->title(), QStringLiteral("acme"));
    EXPECT_EQ(tile(2)->detail(), QString::fromStdString(keyOf(factory)) + QStringLiteral(" \u00b7 Ctrl+2"));
    EXPECT_EQ(rail()->addTile()->title(), QStringLiteral("Add a factory"));
    EXPECT_TRUE(rail()->addTile()->detail().isEmpty());

    EXPECT_FALSE(tile(1)->current());
    EXPECT_DOUBLE_EQ(tile(1)->strength(), ZezuzozRailTile::dimmed);
    EXPECT_TRUE(tile(2)->current());
    EXPECT_DOUBLE_EQ(tile(2)->strength(), 1.0);
    EXPECT_EQ(tile(1)->size(), QSize(38, 38)) << "a 32-point icon makes a 38-point tile";
    const auto* icon = qobject_cast<ZezuzozIconView*>(tile(1)->content());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->name(), QStringLiteral("beta"));
    EXPECT_TRUE(icon->image().isNull()) << "no icon file saved: the monogram";

    EXPECT_EQ(menuTitles(1), QStringList{QStringLiteral("Switch to beta")});
    EXPECT_EQ(menuTitles(2), QStringList{QStringLiteral("Sign out of acme")});

    render(QStringLiteral("zezuzoz-rail-wide"), {1400, 900});
    render(QStringLiteral("zezuzoz-rail-narrow"), {1000, 800});
    state().windowLayout().toggleSidebar();
    settle();
    ASSERT_SOON(shows(QStringLiteral("sidebar.floating")));
    render(QStringLiteral("zezuzoz-rail-narrow-sidebar"), {1000, 800});
}

TEST_F(ZezuzozRailTest, ATileStaysItsFactorysWhileOthersComeAndGo)
{
    liveWithTwo();
    window({1400, 900});
    ASSERT_NE(rail(), nullptr);
    ZezuzozRailTile* acme = tile(2);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(acme, &enter);
    std::vector<SavedZezuzoz> saved = client().savedFactories();
    saved.erase(saved.begin());
    client().setSavedFactories(saved);
    state().windowLayout().setZezuzozRailPreference(true);
    settle();
    ASSERT_EQ_SOON(rail()->tiles().size(), 2u);
    EXPECT_EQ_SOON(rail()->tiles().front(), acme) << "the same tile, now first";
    EXPECT_EQ_SOON(tile(1), acme);
    EXPECT_SOON(acme->hovering());
    EXPECT_EQ_SOON(acme->detail(), QString::fromStdString(keyOf(factory)) + QStringLiteral(" \u00b7 Ctrl+1")) << "renumbered";
}

TEST_F(ZezuzozRailTest, AClickOnAnotherFactorySwitchesToItAndTheCurrentOneChangesNothing)
{
    liveWithTwo();
    window({1400, 900});
    ASSERT_NE(rail(), nullptr);
    const std::size_t ownBefore = factory.connections(Endpoint::Client).size();
    QTest::mouseClick(tile(2), Qt::LeftButton);
    settle();
    EXPECT_FALSE(waitUntil([&] { return factory.connections(Endpoint::Client).size() > ownBefore; }, 300ms))
        << "the current factory's tile opened a new connection";
    EXPECT_EQ_SOON(client().serverKey(), keyOf(factory));

    state().setDestination(Destination(Destination::Kind::machines));
    const std::size_t before = otherConnections();
    QTest::mouseClick(tile(1), Qt::LeftButton);
    ASSERT_TRUE(switchedTo(other, before));
    settle();
    EXPECT_EQ_SOON(state().navigation().destination(), Destination(Destination::Kind::inbox)) << "navigation starts afresh in the new factory";
    EXPECT_SOON(tile(1)->current());
    EXPECT_SOON(!tile(2)->current());
    EXPECT_EQ_SOON(menuTitles(1), QStringList{QStringLiteral("Sign out of beta")});
    EXPECT_EQ_SOON(menuTitles(2), QStringList{QStringLiteral("Switch to acme")});
}

TEST_F(ZezuzozRailTest, ControlAndANumberPicksThatFactory)
{
    liveWithTwo();
    window({1400, 900});
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window(), 20000));
    const std::size_t before = otherConnections();
    QTest::keyClick(&window(), Qt::Key_1, Qt::ControlModifier);
    ASSERT_TRUE(switchedTo(other, before));

    const std::size_t ownBefore = factory.connections(Endpoint::Client).size();
    QTest::keyClick(&window(), Qt::Key_2, Qt::ControlModifier);
    ASSERT_TRUE(switchedTo(factory, ownBefore));

    QTest::keyClick(&window(), Qt::Key_3, Qt::ControlModifier);
    EXPECT_FALSE(waitUntil([&] { return client().serverKey() != keyOf(factory); }, 300ms)) << "no third factory to pick";
}

TEST_F(ZezuzozRailTest, TheSwitchMenuSwitchesAndTheSignOutMenuFallsBackToTheOther)
{
    liveWithTwo();
    window({1400, 900});
    ASSERT_NE(rail(), nullptr);
    const std::size_t before = otherConnections();
    rail()->tileMenu(1)->actions().front()->trigger();
    ASSERT_TRUE(switchedTo(other, before));

    const std::size_t ownBefore = factory.connections(Endpoint::Client).size();
    rail()->tileMenu(1)->actions().front()->trigger();
    ASSERT_TRUE(switchedTo(factory, ownBefore)) << "signing out of the current factory falls back to the other one";
    EXPECT_EQ(client().savedFactories().size(), 1u);
    EXPECT_FALSE(state().sheets().showOnboarding());
}

TEST_F(ZezuzozRailTest, AFactoryWithoutItsTokenOpensOnboardingAndStaysInTheRail)
{
    liveWithTwo();
    window({1400, 900});
    bool removed = false;
    keychain->remove(std::string(ZezuzozClient::keychainService), keyOf(other), [&](Keychain::Result<void>) { removed = true; });
    ASSERT_TRUE(waitUntil([&] { return removed; }));
    QTest::mouseClick(tile(1), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return state().sheets().showOnboarding(); }));
    EXPECT_EQ(client().serverKey(), keyOf(factory)) << "the shown factory stays";
    settle();
    EXPECT_EQ_SOON(rail()->tiles().size(), 3u);
}

TEST_F(ZezuzozRailTest, WithTheRailForcedOnAndNothingSavedOnlyTheAddTileShows)
{
    state().windowLayout().setZezuzozRailPreference(true);
    window({1400, 900});
    ASSERT_NE(rail(), nullptr);
    ASSERT_EQ(rail()->tiles().size(), 1u);
    QTest::mouseClick(rail()->addTile(), Qt::LeftButton);
    EXPECT_TRUE(state().sheets().showOnboarding());
    EXPECT_FALSE(state().sheets().onboardingCanCancel()) << "signed in nowhere, there is nothing to go back to";
}

TEST_F(ZezuzozRailTest, SignedOutNoTileIsCurrentAndEveryMenuSwitches)
{
    state();
    client().setSavedFactories({SavedZezuzoz(boost::urls::url(other.baseUrl()), "beta", "beta", wallClock),
                                SavedZezuzoz(boost::urls::url(factory.baseUrl()), "acme", "acme", wallClock)});
    window({1400, 900});
    ASSERT_NE(rail(), nullptr);
    ASSERT_EQ(rail()->tiles().size(), 3u);
    for (int number : {1, 2}) {
        SCOPED_TRACE(number);
        EXPECT_FALSE(tile(number)->current());
        EXPECT_DOUBLE_EQ(tile(number)->strength(), ZezuzozRailTile::dimmed);
    }
    EXPECT_EQ(menuTitles(1), QStringList{QStringLiteral("Switch to beta")});
    EXPECT_EQ(menuTitles(2), QStringList{QStringLiteral("Switch to acme")});
    QTest::mouseClick(tile(2), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return state().sheets().showOnboarding(); })) << "no token stored for it: sign in again";
    EXPECT_FALSE(client().isSignedIn());
}

// A factory's name and key (with its shortcut) stand beside the rail after the rest, in the label
// every rail item has, and follow the factory's place in the list.
TEST_F(ZezuzozRailTest, ATilesLabelShowsBesideTheRailAfterTheRest)
{
    liveWithTwo();
    window({1400, 900});
    ASSERT_NE(rail(), nullptr);
    ASSERT_NE(tile(1)->tooltip(), nullptr);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(tile(1), &enter);
    EXPECT_EQ(tile(1)->tooltip()->tip(), nullptr);
    clock.advance(180ms);
    RailTip* tip = tile(1)->tooltip()->tip();
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->texts(), (QStringList{QStringLiteral("beta"), QString::fromStdString(keyOf(other)) + QStringLiteral(" \u00b7 Ctrl+1")}));
    EXPECT_TRUE(tile(1)->toolTip().isEmpty()) << "one label, not the platform's tooltip as well";
}

// The scripted demo's hover step names a factory tile as it names any rail item.
TEST_F(ZezuzozRailTest, TheDemosHoverStepShowsATilesLabel)
{
    liveWithTwo();
    window({1400, 900});
    ASSERT_NE(rail(), nullptr);
    ASSERT_NE(tile(1)->tooltip(), nullptr);
    state().script().post(RailTooltip::demoName, {}, {{QStringLiteral("title"), QStringLiteral("Beta")}});
    ASSERT_SOON(tile(1)->tooltip()->tip() && tile(1)->tooltip()->tip()->isVisible());
    EXPECT_EQ(tile(1)->tooltip()->tip()->title(), QStringLiteral("beta"));
    ASSERT_NE(tile(2), nullptr);
    EXPECT_EQ(tile(2)->tooltip()->tip(), nullptr) << "only the tile named shows its label";
}

TEST_F(ZezuzozRailTest, HoverBrightensADimmedTile)
{
    liveWithTwo();
    window({1400, 900});
    ASSERT_NE(rail(), nullptr);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(tile(1), &enter);
    EXPECT_TRUE(tile(1)->hovering());
    EXPECT_DOUBLE_EQ(tile(1)->strength(), 1.0);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(tile(1), &leave);
    EXPECT_FALSE(tile(1)->hovering());
    EXPECT_DOUBLE_EQ(tile(1)->strength(), ZezuzozRailTile::dimmed);
}

} // namespace
} // namespace railtest
