#include <TarvoZezuzoz/Models/Sidebar/SidebarSettings.h>

#include <gtest/gtest.h>

namespace {

using Strings = std::vector<std::string>;

TEST(SidebarSettings, AdminsAreTheFactorysAdminsAndEveryoneSignedOut)
{
    EXPECT_TRUE(SidebarSettings::countsAsAdmin(false, false));
    EXPECT_TRUE(SidebarSettings::countsAsAdmin(true, true));
    EXPECT_FALSE(SidebarSettings::countsAsAdmin(true, false));
}

TEST(SidebarSettings, MenuGroupsTheirPanesWithTitlesAndIcons)
{
    const auto admin = SidebarSettings::sections(true);
    ASSERT_EQ(admin.size(), 2u);
    EXPECT_EQ(admin[0].title, "Zezuzoz");
    EXPECT_EQ(admin[1].title, "You");
    const std::vector<SidebarSettings::MenuPane> zezuzoz{{"repos", "Repositories", "shippingbox"}, {"secrets", "Secrets", "key"},
        {"people", "People", "person.2"}, {"prompts", "Prompts", "text.bubble"}, {"merging", "Merging", "arrow.triangle.merge"}};
    EXPECT_EQ(admin[0].panes, zezuzoz);
    const std::vector<SidebarSettings::MenuPane> you{{"account", "Account", "person.crop.circle"}, {"runner", "Runner", "laptopcomputer"},
        {"notifications", "Notifications", "bell"}};
    EXPECT_EQ(admin[1].panes, you);
    const auto member = SidebarSettings::sections(false);
    ASSERT_EQ(member.size(), 1u);
    EXPECT_EQ(member[0].panes, you);
    EXPECT_EQ(SidebarSettings::panes(false), (Strings{"account", "runner", "notifications"}));
    EXPECT_EQ(SidebarSettings::panes(true), (Strings{"repos", "secrets", "people", "prompts", "merging", "account", "runner", "notifications"}));
}

TEST(SidebarSettings, ClickPicksAnAdminPaneForAdminsAndKeepsTheTabForMembers)
{
    const struct {
        const char* name;
        std::string current;
        bool admin;
        std::string opened;
    } rows[] = {
        {"admin on a member pane", "notifications", true, "repos"},
        {"member on a member pane", "notifications", false, "notifications"},
        {"admin on merging", "merging", true, "merging"},
        {"admin on secrets", "secrets", true, "secrets"},
        {"admin on general", "general", true, "repos"},
        {"admin on no pane at all", "nonsense", true, "repos"},
        {"admin on an empty tab", "", true, "repos"},
        {"member on an admin pane", "secrets", false, "secrets"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SidebarSettings::clickTab(row.current, row.admin), row.opened);
    }
}

TEST(SidebarSettings, DemoSelectsOnlyPanesThePersonIsOffered)
{
    const struct {
        const char* name;
        std::optional<std::string> named;
        std::string current;
        bool admin;
        std::string opened;
    } rows[] = {
        {"secrets for an admin", "secrets", "account", true, "secrets"},
        {"secrets for a member acts as a click", "secrets", "account", false, "account"},
        {"runner for a member", "runner", "account", false, "runner"},
        {"nothing named", std::nullopt, "general", true, "repos"},
        {"no such pane", "nowhere", "runner", false, "runner"},
        {"a pane the menu does not offer", "general", "account", true, "repos"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SidebarSettings::demoTab(row.named, row.current, row.admin), row.opened);
    }
}

} // namespace
