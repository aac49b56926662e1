// The screens setting: its routes and widths, which routes a diff picks, and the task tag.
#include "proof/Screens.h"
#include "tmux/TaskTag.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using proof::ScreenRoute;

struct ParseCase {
    std::string name;
    std::string text;
    std::vector<ScreenRoute> routes;
    std::vector<std::uint32_t> widths;
};

class ScreensParsing : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ScreensParsing, GivesRoutesAndWidths) {
    const auto setting = proof::parse_screens(GetParam().text);
    EXPECT_EQ(setting.routes, GetParam().routes);
    EXPECT_EQ(setting.widths, GetParam().widths);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, ScreensParsing,
    ::testing::Values(
        ParseCase{"Example",
                  "/ src/app/**\n/settings src/settings/** *.css\nwidths: 1440, 768px 390",
                  {{"/", {"src/app/**"}}, {"/settings", {"src/settings/**", "*.css"}}},
                  {1440, 768, 390}},
        ParseCase{"NoWidthsLine", "/home", {{"/home", {}}}, {1280, 390}},
        ParseCase{"Empty", "", {}, {1280, 390}},
        ParseCase{"UpperCaseWithColons", "WIDTHS:: 800", {}, {800}},
        ParseCase{"ABadPieceDropsTheLine", "widths 1000\nwidths 1280 abc", {}, {1000}},
        ParseCase{"LaterLineReplaces", "widths 1000\nwidths +700", {}, {700}},
        ParseCase{"ALineWithoutWidthsChangesNothing", "widths 1000\nwidths , ,", {}, {1000}},
        ParseCase{"RepeatsInARowShrink", "widths: 390, 390, 1280, 390", {}, {390, 1280, 390}},
        ParseCase{"NoSpaceAfterTheColonIsNoWidthsLine", "widths:1280", {}, {1280, 390}},
        ParseCase{"OutOfRangeDropsTheLine", "widths 4294967296", {}, {1280, 390}},
        ParseCase{"HashRoutes", "#/settings/profile\n# notes", {{"#/settings/profile", {}}, {"#", {"notes"}}},
                  {1280, 390}},
        ParseCase{"CarriageReturnsAndUnicodeSpace", "/a\xC2\xA0x/**\r\nnotes here\r\n", {{"/a", {"x/**"}}},
                  {1280, 390}}),
    [](const auto& info) { return info.param.name; });

struct PickCase {
    std::string name;
    std::vector<std::string> changed;
    std::vector<std::string> routes;
};

class RoutePicking : public ::testing::TestWithParam<PickCase> {};

TEST_P(RoutePicking, KeepsRoutesWhosePatternsMatchInTheSettingsOrder) {
    const std::vector<ScreenRoute> routes = {
        {"/", {}}, {"/settings", {"src/settings/**", "*.css"}}, {"/cart", {"src/cart/**"}}, {"/", {}}};
    std::vector<std::string> picked;
    for (const auto& route : proof::screens_for(routes, GetParam().changed)) picked.push_back(route.route);
    EXPECT_EQ(picked, GetParam().routes);
}

INSTANTIATE_TEST_SUITE_P(
    Diffs, RoutePicking,
    ::testing::Values(PickCase{"EmptyDiff", {}, {"/", "/"}},
                      PickCase{"SettingsFile", {"src/settings/page.tsx"}, {"/", "/settings", "/"}},
                      PickCase{"CssAnywhere", {"README.md", "lib/x/theme.css"}, {"/", "/settings", "/"}},
                      PickCase{"Both", {"src/cart/a.ts", "src/settings/b.ts"}, {"/", "/settings", "/cart", "/"}},
                      PickCase{"Unrelated", {"docs/a.md"}, {"/", "/"}}),
    [](const auto& info) { return info.param.name; });

struct TagCase {
    std::string text;
    std::optional<tmux::TaskTag> tag;
};

class TaskTags : public ::testing::TestWithParam<TagCase> {};

TEST_P(TaskTags, SplitAtTheFirstBlank) {
    EXPECT_EQ(tmux::TaskTag::parse(GetParam().text), GetParam().tag) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Texts, TaskTags,
                         ::testing::Values(TagCase{"T-12 agent/fix-login", tmux::TaskTag{"T-12", "agent/fix-login"}},
                                           TagCase{"  T-12 agent/x \n", tmux::TaskTag{"T-12", "agent/x"}},
                                           TagCase{"T-12", std::nullopt}, TagCase{"T-12  agent/x", std::nullopt},
                                           TagCase{"T-12 agent/x more", std::nullopt}, TagCase{"", std::nullopt}));

TEST(TaskTags, TextJoinsTheTwoWords) {
    EXPECT_EQ((tmux::TaskTag{"T-1", "agent/x"}).text(), "T-1 agent/x");
}

}  // namespace
