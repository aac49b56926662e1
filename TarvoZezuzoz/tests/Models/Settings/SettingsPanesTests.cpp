#include <TarvoZezuzoz/Models/Settings/SettingsPanes.h>

#include <gtest/gtest.h>

namespace settingspanestest {

using SettingsPanes::Pane;

TEST(SettingsPanes, SidebarOrderIsAccountTheGroupsThenUpdates)
{
    std::vector<std::string_view> raw;
    for (const Pane pane : SettingsPanes::sidebarPanes())
        raw.push_back(SettingsPanes::info(pane).raw);
    EXPECT_EQ(raw, (std::vector<std::string_view>{"account", "general", "appearance", "repos", "secrets", "people", "prompts", "connectors",
                                                  "integrations", "merging", "scout", "runner", "notifications", "updates"}));
    ASSERT_EQ(SettingsPanes::sidebarGroups().size(), 3u);
    EXPECT_EQ(SettingsPanes::sidebarGroups()[2].title, std::optional<std::string_view>("This computer"));
}

TEST(SettingsPanes, EveryPaneNamesItself)
{
    for (const SettingsPanes::PaneInfo& info : SettingsPanes::all()) {
        EXPECT_EQ(SettingsPanes::fromRaw(info.raw), info.pane) << info.raw;
        EXPECT_EQ(&SettingsPanes::info(info.pane), &info);
    }
}

struct StoredCase {
    const char* name;
    std::optional<std::string> stored;
    Pane selected;
};

class StoredPane : public testing::TestWithParam<StoredCase> {};

TEST_P(StoredPane, SelectsExactlyTheNamedPaneElseRepositories)
{
    EXPECT_EQ(SettingsPanes::selected(GetParam().stored), GetParam().selected);
}

INSTANTIATE_TEST_SUITE_P(Table, StoredPane,
                         testing::Values(StoredCase{"nothing", std::nullopt, Pane::repos}, StoredCase{"runner", "runner", Pane::runner},
                                         StoredCase{"account", "account", Pane::account},
                                         StoredCase{"otherCase", "General", Pane::repos}, StoredCase{"unknown", "billing", Pane::repos},
                                         StoredCase{"empty", "", Pane::repos}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsPanes, AccountHeaderTexts)
{
    EXPECT_EQ(SettingsPanes::accountHeader(std::nullopt, SettingsPanes::factoryName(false, std::nullopt, "acme")),
              (SettingsPanes::AccountHeader{"Not signed in", "Studio Workspace", "Account"}));
    Wire::Member mira;
    mira.login = "mira";
    const std::string factory = SettingsPanes::factoryName(true, std::nullopt, "acme");
    EXPECT_EQ(SettingsPanes::accountHeader(mira, factory), (SettingsPanes::AccountHeader{"@mira", "acme", "@mira \u00B7 acme"}));
    mira.name = "Mira Kent";
    EXPECT_EQ(SettingsPanes::accountHeader(mira, SettingsPanes::factoryName(true, "Acme Works", "acme")).title, "Mira Kent");
    EXPECT_EQ(SettingsPanes::factoryName(true, "Acme Works", "acme"), "Acme Works");
}

} // namespace settingspanestest
