// The sidebar's Settings row: the pane a click opens for admins, members and the demo, the menu of
// panes a secondary click offers, and the scripted demo's notice.

#include <TarvoZezuzoz/Models/Sidebar/SidebarSettings.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/Views/Sidebar/SettingsFooter.h>
#include <TarvoZezuzoz/tests/Shell/ShellFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <QAbstractButton>
#include <QMenu>

namespace settingsfooter {
namespace {

using namespace shelltest;

enum class Person { signedOut, admin, member };

class SettingsFooterTest : public ShellFixture {
protected:
    void as(Person person)
    {
        if (person == Person::signedOut)
            return;
        Wire::ServerToClientSnapshot first = livetest::snapshot();
        first.me.role = person == Person::admin ? "admin" : "member";
        live(first);
    }

    SidebarSettingsFooter& footer()
    {
        appWindows();
        settle();
        auto* shown = find<SidebarSettingsFooter>(QStringLiteral("SidebarSettingsFooter"));
        if (!shown)
            throw std::runtime_error("no settings footer");
        return *shown;
    }

    void store(const char* tab) { appDefaults().setString(SidebarSettings::tabKey, tab); }
    std::string storedTab() { return appDefaults().string(SidebarSettings::tabKey).value_or("(none)"); }
    bool settingsOpen() { return appWindows().settings() != nullptr; }
};

TEST_F(SettingsFooterTest, ShowsTheGearTheTitleAndTheShortcut)
{
    window({1400, 900});
    EXPECT_TRUE(shows(QStringLiteral("SidebarSettingsFooter")));
    EXPECT_EQ(labelText(QStringLiteral("settingsFooter.hint")), QStringLiteral("Ctrl+,"));
    EXPECT_EQ(find(QStringLiteral("settingsFooter.row"))->height(), 30);
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("footer-settings"), [this] {
        auto widget = std::make_unique<SidebarSettingsFooter>(state());
        widget->resize(250, 30);
        return widget;
    }));
}

struct ClickRow {
    const char* name;
    Person person;
    const char* stored;
    std::string opened;
};

class SettingsClick : public SettingsFooterTest, public ::testing::WithParamInterface<ClickRow> {};

TEST_P(SettingsClick, StoresThePaneTheRulePicksAndOpensTheWindow)
{
    as(GetParam().person);
    if (GetParam().stored)
        store(GetParam().stored);
    window({1400, 900});
    QTest::mouseClick(footer().findChild<QAbstractButton*>(QStringLiteral("settingsFooter.row")), Qt::LeftButton);
    EXPECT_EQ(storedTab(), GetParam().opened);
    EXPECT_TRUE(settingsOpen());
}

INSTANTIATE_TEST_SUITE_P(SettingsFooter, SettingsClick,
                         ::testing::Values(ClickRow{"adminOnAMemberPane", Person::admin, "notifications", "repos"},
                                           ClickRow{"memberOnAMemberPane", Person::member, "notifications", "notifications"},
                                           ClickRow{"signedOutOnMerging", Person::signedOut, "merging", "merging"},
                                           ClickRow{"signedOutOnGeneral", Person::signedOut, "general", "repos"},
                                           ClickRow{"memberOnAnAdminPane", Person::member, "secrets", "secrets"},
                                           ClickRow{"nothingStoredYet", Person::member, nullptr, "repos"}),
                         [](const auto& row) { return std::string(row.param.name); });

QStringList titlesOf(QMenu& menu)
{
    QStringList titles;
    for (const QAction* action : menu.actions())
        titles << action->text();
    return titles;
}

TEST_F(SettingsFooterTest, AMembersMenuOffersOnlyTheirOwnPanes)
{
    as(Person::member);
    window({1400, 900});
    const std::unique_ptr<QMenu> menu = footer().paneMenu();
    EXPECT_EQ(titlesOf(*menu), (QStringList{QStringLiteral("You"), QStringLiteral("Account"), QStringLiteral("Runner"), QStringLiteral("Notifications")}));
    EXPECT_FALSE(menu->actions().front()->isEnabled()) << "a group's title is a heading";
}

TEST_F(SettingsFooterTest, AnAdminsMenuOffersTheFactorysPanesFirst)
{
    as(Person::admin);
    window({1400, 900});
    const std::unique_ptr<QMenu> menu = footer().paneMenu();
    EXPECT_EQ(titlesOf(*menu),
              (QStringList{QStringLiteral("Zezuzoz"), QStringLiteral("Repositories"), QStringLiteral("Secrets"), QStringLiteral("People"),
                           QStringLiteral("Prompts"), QStringLiteral("Merging"), QStringLiteral("You"), QStringLiteral("Account"),
                           QStringLiteral("Runner"), QStringLiteral("Notifications")}));
    for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
        menu->setPalette(Theme::palette(scheme));
        menu->adjustSize();
        QString file = QStringLiteral("footer-settings-menu-");
        file += QLatin1String(schemeName(scheme));
        EXPECT_TRUE(menu->grab().toImage().save(renderPath(file)));
    }
}

TEST_F(SettingsFooterTest, APaneOfTheMenuIsStoredAndOpened)
{
    as(Person::member);
    store("account");
    window({1400, 900});
    const std::unique_ptr<QMenu> menu = footer().paneMenu();
    QAction* runner = menu->findChild<QAction*>(QStringLiteral("settingsFooter.pane.runner"));
    ASSERT_NE(runner, nullptr);
    EXPECT_FALSE(runner->icon().isNull());
    runner->trigger();
    EXPECT_EQ(storedTab(), "runner");
    EXPECT_TRUE(settingsOpen());
}

TEST_F(SettingsFooterTest, EveryPaneIconOfTheMenuIsASymbolOfTheSet)
{
    for (const auto& section : SidebarSettings::sections(true))
        for (const auto& pane : section.panes)
            EXPECT_TRUE(Icons::find(pane.icon).has_value()) << pane.icon;
}

struct DemoRow {
    const char* name;
    Person person;
    QVariant object;
    std::string opened;
};

class DemoNotice : public SettingsFooterTest, public ::testing::WithParamInterface<DemoRow> {};

TEST_P(DemoNotice, SelectsOnlyAnOfferedPaneAndOpensTheWindow)
{
    as(GetParam().person);
    store("notifications");
    window({1400, 900});
    footer();
    state().script().post(std::string(SidebarSettings::demoNotice), GetParam().object);
    EXPECT_EQ(storedTab(), GetParam().opened);
    EXPECT_TRUE(settingsOpen());
}

INSTANTIATE_TEST_SUITE_P(SettingsFooter, DemoNotice,
                         ::testing::Values(DemoRow{"secretsForAMemberActsAsAClick", Person::member, QStringLiteral("secrets"), "notifications"},
                                           DemoRow{"secretsForAnAdmin", Person::admin, QStringLiteral("secrets"), "secrets"},
                                           DemoRow{"noObjectActsAsAClick", Person::admin, QVariant(), "repos"},
                                           DemoRow{"anObjectThatIsNoTextActsAsAClick", Person::admin, QVariant(7), "repos"},
                                           DemoRow{"signedOutANamedPane", Person::signedOut, QStringLiteral("people"), "people"}),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace settingsfooter
