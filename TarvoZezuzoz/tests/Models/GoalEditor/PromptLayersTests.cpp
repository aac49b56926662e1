// The three layers of each agent role's instructions and what the goal adds.

#include <TarvoZezuzoz/Models/GoalEditor/PromptLayers.h>
#include <TarvoZezuzoz/Models/GoalEditor/RepoList.h>

#include <gtest/gtest.h>

namespace promptlayerstest {
namespace {

using Role = PromptLayers::Role;
using Status = PromptLayers::Status;

struct LayerCase {
    const char* name;
    std::optional<Wire::PromptAdditions> org;
    std::optional<Wire::PromptAdditions> goal;
    std::array<Status, 3> statuses;
    std::optional<std::string> plannerGoalText;
};

class Layering : public ::testing::TestWithParam<LayerCase> {};

TEST_P(Layering, StacksBuiltInOrgAndGoal)
{
    const LayerCase& row = GetParam();
    const std::vector<PromptLayers> all = PromptLayers::all(row.org, row.goal);
    ASSERT_EQ(all.size(), 3u);
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].role, PromptLayers::roles[i]);
        ASSERT_EQ(all[i].layers.size(), 3u);
        EXPECT_EQ(all[i].layers[0], (PromptLayers::Layer{PromptLayers::Source::builtIn, std::nullopt}));
        EXPECT_EQ(all[i].layers[1].source, PromptLayers::Source::org);
        EXPECT_EQ(all[i].layers[2].source, PromptLayers::Source::goal);
        EXPECT_EQ(all[i].status(), row.statuses[i]) << i;
    }
    EXPECT_EQ(all[0].goal(), row.plannerGoalText);
}

INSTANTIATE_TEST_SUITE_P(
    Additions, Layering,
    ::testing::Values(
        LayerCase{"NothingKnown", std::nullopt, std::nullopt, {Status::notSet, Status::notSet, Status::notSet}, std::nullopt},
        LayerCase{"NoOrgGoalSet", std::nullopt, Wire::PromptAdditions{"Plan small", "", ""},
                  {Status::onlyAddition, Status::notSet, Status::notSet}, "Plan small"},
        LayerCase{"BlankCountsAsNone", Wire::PromptAdditions{"org", " \t\n", ""}, Wire::PromptAdditions{"   ", "build", "\n"},
                  {Status::notSet, Status::onlyAddition, Status::notSet}, std::nullopt},
        LayerCase{"AddsToOrg", Wire::PromptAdditions{"org plan", "org build", "org review"},
                  Wire::PromptAdditions{"  two\n\nlines\n", "", "review"}, {Status::addsToOrg, Status::notSet, Status::addsToOrg},
                  "two\n\nlines"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PromptRoles, RawValuesAreExact)
{
    EXPECT_EQ(roleNamed("planner"), Role::planner);
    EXPECT_EQ(roleNamed("Planner"), std::nullopt);
    EXPECT_EQ(rawValue(Role::reviewer), "reviewer");
    EXPECT_EQ(promptRoleText(Role::builder).title, "Building");
    EXPECT_EQ(trimmedPrompts({" a ", "", ""}), (Wire::PromptAdditions{"a", "", ""}));
}

Wire::OrgRepo repo(std::string name, std::optional<std::string> description = std::nullopt)
{
    Wire::OrgRepo made;
    made.name = std::move(name);
    made.description = std::move(description);
    return made;
}

TEST(RepoListRows, PinnedFirstThenMatchesByOwner)
{
    const std::vector<Wire::OrgRepo> repos{repo("acme/api"), repo("Tools/cli", "Command line"), repo("acme/web"), repo("tools/lint")};
    const auto pinned = [](const Wire::OrgRepo& r) { return r.name == "acme/web"; };
    const std::vector<RepoList::Entry> rows = RepoList::entries(repos, "", pinned);
    const std::vector<RepoList::Entry> expected{RepoList::RepoEntry{repos[2]}, RepoList::OwnerEntry{"acme"}, RepoList::RepoEntry{repos[0]},
                                                RepoList::OwnerEntry{"Tools"}, RepoList::RepoEntry{repos[1]},
                                                RepoList::RepoEntry{repos[3]}};
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(RepoList::listHeight(rows), 4 * 44 + 2 * 26);
    const std::vector<RepoList::Entry> command = RepoList::entries(repos, " COMMAND ", pinned);
    EXPECT_EQ(command, (std::vector<RepoList::Entry>{RepoList::RepoEntry{repos[2]}, RepoList::RepoEntry{repos[1]}}));
    const std::vector<RepoList::Entry> none = RepoList::entries(repos, " zzz ", pinned);
    EXPECT_EQ(none, (std::vector<RepoList::Entry>{RepoList::RepoEntry{repos[2]}, RepoList::NoMatchesEntry{"zzz"}}));
    const std::vector<Wire::OrgRepo> one{repo("a/x"), repo("a/y")};
    EXPECT_EQ(RepoList::listHeight(RepoList::entries(one, "", [](const auto&) { return false; })), 88);
    EXPECT_EQ(RepoList::listHeight({}), 26);
    EXPECT_EQ(RepoList::searchPlaceholder(1), "Search 1 repository");
    EXPECT_EQ(RepoList::searchPlaceholder(20), "Search 20 repositories");
}

// As the Repositories pane lists them, nothing pinned: owner headings only from two owners (told
// apart ignoring case), a description matching too, and the trimmed query when nothing matches.
TEST(RepoListRows, WithoutPinsHeadingsComeOnlyFromTwoOwners)
{
    const auto none = [](const Wire::OrgRepo&) { return false; };
    const std::vector<Wire::OrgRepo> one{repo("orbit/api"), repo("Orbit/web", "The site")};
    EXPECT_EQ(RepoList::entries(one, "", none), (std::vector<RepoList::Entry>{RepoList::RepoEntry{one[0]}, RepoList::RepoEntry{one[1]}}));
    const std::vector<Wire::OrgRepo> two{repo("orbit/api"), repo("labs/x"), repo("orbit/web", "The site")};
    EXPECT_EQ(RepoList::entries(two, "", none),
              (std::vector<RepoList::Entry>{RepoList::OwnerEntry{"orbit"}, RepoList::RepoEntry{two[0]}, RepoList::RepoEntry{two[2]},
                                            RepoList::OwnerEntry{"labs"}, RepoList::RepoEntry{two[1]}}));
    EXPECT_EQ(RepoList::entries(two, " SITE ", none), (std::vector<RepoList::Entry>{RepoList::RepoEntry{two[2]}}));
    EXPECT_EQ(RepoList::entries(two, " zzz ", none), (std::vector<RepoList::Entry>{RepoList::NoMatchesEntry{"zzz"}}));
}

struct RepoOwnerCase {
    const char* name;
    std::optional<std::string> avatar;
    const char* login;
};

class RepoOwners : public ::testing::TestWithParam<RepoOwnerCase> {};

TEST_P(RepoOwners, LoginBeforeTheFirstSlashWithTheOwnersPicture)
{
    const RepoOwnerCase& row = GetParam();
    Wire::OrgRepo made = repo(row.name);
    made.ownerAvatarUrl = row.avatar;
    const Wire::Member person = RepoList::owner(made);
    EXPECT_EQ(person.login, row.login);
    EXPECT_EQ(person.avatarUrl, row.avatar);
    EXPECT_FALSE(person.name.has_value());
}

INSTANTIATE_TEST_SUITE_P(Rows, RepoOwners,
                         ::testing::Values(RepoOwnerCase{"acme/api", "https://avatars.example.com/u/1", "acme"},
                                           RepoOwnerCase{"Tools/cli/extra", std::nullopt, "Tools"},
                                           RepoOwnerCase{"loose", "https://avatars.example.com/u/2", "loose"},
                                           RepoOwnerCase{"/nameless", std::nullopt, ""}),
                         [](const auto& info) { return std::to_string(info.index); });

} // namespace
} // namespace promptlayerstest
