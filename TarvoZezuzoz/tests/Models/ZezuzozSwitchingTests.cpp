#include <TarvoZezuzoz/Models/ZezuzozSwitching.h>

#include <gtest/gtest.h>

namespace {

using ZezuzozSwitching::MenuItem;
using ItemKind = MenuItem::Kind;

SavedZezuzoz saved(const char* server, const char* name, std::optional<std::string> icon = std::nullopt)
{
    return SavedZezuzoz(boost::urls::url(server), "org", name, std::chrono::system_clock::time_point{}, std::move(icon));
}

TEST(ZezuzozSwitching, NameIsTheDisplayNameElseTheOrganisationSignedInAndTheDemosOtherwise)
{
    const struct {
        const char* name;
        bool signedIn;
        std::optional<std::string> displayName;
        std::string orgName;
        std::string shown;
    } rows[] = {
        {"display name", true, "Acme Works", "acme", "Acme Works"},
        {"no display name", true, std::nullopt, "acme", "acme"},
        {"an empty display name", true, "", "factory.example", "factory.example"},
        {"signed out", false, "Acme Works", "acme", "Studio Workspace"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ZezuzozSwitching::zezuzozName(row.signedIn, row.displayName, row.orgName), row.shown);
    }
}

TEST(ZezuzozSwitching, CurrentIsTheSignedInFactorysIdentity)
{
    const SavedZezuzoz factory = saved("https://factory.example:8443", "Acme");
    const struct {
        const char* name;
        bool signedIn;
        std::string serverKey;
        bool current;
    } rows[] = {
        {"same identity", true, SavedZezuzoz::key(boost::urls::url("https://factory.example:8443/")), true},
        {"signed out", false, factory.id(), false},
        {"another port", true, SavedZezuzoz::key(boost::urls::url("https://factory.example:9443")), false},
        {"no port", true, SavedZezuzoz::key(boost::urls::url("https://factory.example")), false},
        // An http address with the same host is another factory: its token is kept apart.
        {"another scheme", true, SavedZezuzoz::key(boost::urls::url("http://factory.example:8443")), false},
        {"no server", true, "", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ZezuzozSwitching::isCurrent(factory, row.signedIn, row.serverKey), row.current);
    }
}

TEST(ZezuzozSwitching, InitialIsTheFirstCharacterUpperCased)
{
    const struct {
        const char* name;
        QString factory;
        QString initial;
    } rows[] = {
        {"empty", QString(), QStringLiteral("F")},
        {"lower case", QStringLiteral("acme"), QStringLiteral("A")},
        {"upper case", QStringLiteral("Zeta"), QStringLiteral("Z")},
        {"digit", QStringLiteral("42 works"), QStringLiteral("4")},
        {"symbol", QStringLiteral("#ops"), QStringLiteral("#")},
        {"accented", QStringLiteral("\u00e9cole"), QStringLiteral("\u00c9")},
        {"combining mark stays with its letter", QStringLiteral("e\u0301cole"), QStringLiteral("E\u0301")},
        {"outside the basic plane", QStringLiteral("\U0001F680 rockets"), QStringLiteral("\U0001F680")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ZezuzozSwitching::initial(row.factory), row.initial);
    }
}

TEST(ZezuzozSwitching, MenuListsTheSavedFactoriesThenAddingAndSigningOut)
{
    const std::vector<SavedZezuzoz> list{saved("http://127.0.0.1:4001", "First", "/icons/a.png"), saved("http://127.0.0.1:4002", "Second")};
    const std::string firstKey = list[0].id();
    const std::string secondKey = list[1].id();

    const std::vector<MenuItem> signedIn = ZezuzozSwitching::menuItems(list, true, secondKey, "Second Works");
    const std::vector<MenuItem> expected{
        {ItemKind::factory, "First \u2014 " + firstKey, false, firstKey, "First", "/icons/a.png"},
        {ItemKind::factory, "Second \u2014 " + secondKey, true, secondKey, "Second", std::nullopt},
        {ItemKind::divider, "", false, "", "", std::nullopt},
        {ItemKind::addFactory, "Add new factory\u2026", false, "", "", std::nullopt},
        {ItemKind::signOut, "Sign out of Second Works", false, "", "", std::nullopt},
    };
    EXPECT_EQ(signedIn, expected);

    const std::vector<MenuItem> signedOut = ZezuzozSwitching::menuItems(list, false, "", "Studio Workspace");
    ASSERT_EQ(signedOut.size(), 4u);
    EXPECT_FALSE(signedOut[0].checked);
    EXPECT_FALSE(signedOut[1].checked);
    EXPECT_EQ(signedOut.back().kind, ItemKind::addFactory) << "no sign-out while signed out";

    const std::vector<MenuItem> empty = ZezuzozSwitching::menuItems({}, false, "", "Studio Workspace");
    ASSERT_EQ(empty.size(), 1u) << "no divider without factories";
    EXPECT_EQ(empty[0].kind, ItemKind::addFactory);
}

TEST(ZezuzozSwitching, TwoPortsOfOneHostAreTwoRows)
{
    const std::vector<SavedZezuzoz> list{saved("http://127.0.0.1:4001", "A"), saved("http://127.0.0.1:4002", "B")};
    const auto items = ZezuzozSwitching::menuItems(list, true, list[0].id(), "A");
    ASSERT_GE(items.size(), 2u);
    EXPECT_NE(items[0].key, items[1].key);
    EXPECT_TRUE(items[0].checked);
    EXPECT_FALSE(items[1].checked);
}

TEST(ZezuzozSwitching, RailTextsNameTheShortcutOfTheFirstNineAndTheSavedName)
{
    EXPECT_FALSE(ZezuzozSwitching::hasShortcut(0));
    EXPECT_TRUE(ZezuzozSwitching::hasShortcut(1));
    EXPECT_TRUE(ZezuzozSwitching::hasShortcut(9));
    EXPECT_FALSE(ZezuzozSwitching::hasShortcut(10));
    EXPECT_EQ(ZezuzozSwitching::railDetail("https://f.example", std::string("Ctrl+3")), "https://f.example \u00b7 Ctrl+3");
    EXPECT_EQ(ZezuzozSwitching::railDetail("https://f.example", std::nullopt), "https://f.example");
    EXPECT_EQ(ZezuzozSwitching::tileMenuItem(true, "Acme"), (ZezuzozSwitching::TileMenuItem{"Sign out of Acme", true}));
    EXPECT_EQ(ZezuzozSwitching::tileMenuItem(false, "Acme"), (ZezuzozSwitching::TileMenuItem{"Switch to Acme", false}));
}

} // namespace
