#include <TarvoZezuzoz/Models/Settings/SettingsRules.h>

#include <gtest/gtest.h>

namespace settingsrulestest {

using namespace SettingsRules;

Wire::Member member(std::string login, std::string role = "member", std::optional<std::string> source = std::nullopt,
                    std::optional<std::string> grantedBy = std::nullopt, std::vector<std::string> teams = {})
{
    Wire::Member result;
    result.login = std::move(login);
    result.role = std::move(role);
    result.adminSource = std::move(source);
    result.adminGrantedBy = std::move(grantedBy);
    result.teams = std::move(teams);
    return result;
}

Wire::OrgRepo repo(std::string name, Wire::RepoSource source = Wire::RepoSource::github, std::optional<std::string> description = std::nullopt)
{
    Wire::OrgRepo result;
    result.name = std::move(name);
    result.source = source;
    result.description = std::move(description);
    return result;
}

struct AdminCase {
    const char* name;
    Wire::Member shown;
    bool viewerIsAdmin;
    std::string badge;
    bool buttons;
};

class AdminRows : public testing::TestWithParam<AdminCase> {};

// The viewer is "viewer"; a row for themself never has buttons.
TEST_P(AdminRows, BadgeAndButtonsForMemberAndAdminViewers)
{
    const AdminCase& row = GetParam();
    EXPECT_EQ(adminBadge(row.shown), row.badge);
    EXPECT_EQ(showsAdminButtons(row.shown, row.viewerIsAdmin, std::string("viewer")), row.buttons);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AdminRows,
    testing::Values(AdminCase{"memberToAdmin", member("ana"), true, "Member", true}, AdminCase{"memberToMember", member("ana"), false, "Member", false},
                    AdminCase{"ownerToAdmin", member("own", "admin", "github"), true, "GitHub owner", false},
                    AdminCase{"grantedBy", member("gia", "admin", "granted", "mira"), true, "Admin \u00B7 added by @mira", true},
                    AdminCase{"grantedNoGranter", member("gia", "admin", "granted"), true, "Admin", true},
                    // An admin the factory names no source for is not an owner: badged as an admin and changeable.
                    AdminCase{"noSource", member("nos", "admin"), true, "Admin", true},
                    AdminCase{"capitalRole", member("cap", "Admin"), true, "Member", true},
                    AdminCase{"self", member("viewer", "admin", "granted"), true, "Admin", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsRules, MemberLineMarksTheViewer)
{
    EXPECT_EQ(memberLine(member("viewer"), std::string("viewer")), "@viewer (you)");
    EXPECT_EQ(memberLine(member("ana"), std::string("viewer")), "@ana");
}

struct NameCase {
    const char* name;
    std::string draft;
    std::optional<std::string> displayName;
    bool admin;
    bool busy;
    bool canSave;
    bool tooLong;
};

class NameCard : public testing::TestWithParam<NameCase> {};

TEST_P(NameCard, SavesOnlyAChangedTrimmedNameOfSixtyCharactersAtMost)
{
    const NameCase& row = GetParam();
    const auto card = nameCard(row.draft, row.displayName, "acme", row.admin, row.busy);
    EXPECT_EQ(card.canSave, row.canSave);
    EXPECT_EQ(card.tooLong, row.tooLong);
    EXPECT_EQ(card.caption.has_value(), !row.tooLong);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NameCard,
    testing::Values(NameCase{"new", "Acme Works", std::nullopt, true, false, true, false},
                    NameCase{"member", "Acme Works", std::nullopt, false, false, false, false},
                    NameCase{"busy", "Acme Works", std::nullopt, true, true, false, false},
                    NameCase{"sameTrimmed", "  Acme Works \n", std::string("Acme Works"), true, false, false, false},
                    NameCase{"emptyNoName", "", std::nullopt, true, false, false, false},
                    NameCase{"emptyDrops", "   ", std::string("Acme Works"), true, false, true, false},
                    NameCase{"sixty", std::string(60, 'x'), std::nullopt, true, false, true, false},
                    NameCase{"sixtyOne", std::string(61, 'x'), std::nullopt, true, false, false, true},
                    // Sixty flags of four code points each are sixty characters.
                    NameCase{"sixtyFlags", [] { std::string flags; for (int i = 0; i < 60; ++i) flags += "\U0001F1EB\U0001F1EE"; return flags; }(),
                             std::nullopt, true, false, true, false},
                    NameCase{"accents", std::string(59, 'x') + "e\u0301", std::nullopt, true, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct IconCase {
    const char* name;
    std::int64_t bytes;
    std::optional<std::pair<int, int>> pixels;
    std::optional<std::string> problem;
};

class IconCheck : public testing::TestWithParam<IconCase> {};

TEST_P(IconCheck, SizeFirstThenWhetherItDecodesThenPixels)
{
    EXPECT_EQ(iconProblem(GetParam().bytes, GetParam().pixels), GetParam().problem);
}

INSTANTIATE_TEST_SUITE_P(
    Table, IconCheck,
    testing::Values(IconCase{"atLimit", 2'097'152, std::pair(512, 512), std::nullopt},
                    IconCase{"oneByteOver", 2'097'153, std::pair(512, 512), "The icon can be up to 2 MB."},
                    // A large file is refused by its size before anything of it is read.
                    IconCase{"largeNotImage", 3'000'000, std::nullopt, "The icon can be up to 2 MB."},
                    IconCase{"small", 1000, std::pair(100, 100), std::nullopt},
                    IconCase{"wide", 1000, std::pair(1024, 512), std::nullopt},
                    IconCase{"doesNotDecode", 1000, std::nullopt, "That isn't an image."},
                    IconCase{"noPixels", 1000, std::pair(0, 10), "That isn't an image."},
                    IconCase{"tooManyPixels", 1000, std::pair(4097, 10), "The icon can be up to 4096 \u00D7 4096 px."},
                    IconCase{"atPixelCap", 1000, std::pair(4096, 4096), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct WindowHeightCase {
    const char* name;
    bool headless;
    std::optional<std::string> stored;
    int height;
};

class WindowHeight : public testing::TestWithParam<WindowHeightCase> {};

TEST_P(WindowHeight, StoredHeightCountsOnlyInSnapshotsAndOnlyAbove660)
{
    EXPECT_EQ(snapshotWindowHeight(GetParam().headless, GetParam().stored), GetParam().height);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WindowHeight,
    testing::Values(WindowHeightCase{"headlessTaller", true, "800", 800}, WindowHeightCase{"headlessShorter", true, "500", 660},
                    WindowHeightCase{"headlessNothing", true, std::nullopt, 660}, WindowHeightCase{"onScreenIgnoresIt", false, "800", 660},
                    WindowHeightCase{"spacesAndFraction", true, " 812.6 ", 812}, WindowHeightCase{"notANumber", true, "tall", 660},
                    WindowHeightCase{"negative", true, "-900", 660}, WindowHeightCase{"infinite", true, "inf", 660},
                    WindowHeightCase{"absurd", true, "1e12", 16384}),
    [](const auto& info) { return std::string(info.param.name); });

struct SecretCase {
    const char* name;
    std::string repo;
    std::string secret;
    std::string value;
    std::optional<std::string> problem;
    bool ready;
};

class SecretCheck : public testing::TestWithParam<SecretCase> {};

TEST_P(SecretCheck, NamesAreEnvironmentVariablesAndValuesAtMost32KB)
{
    EXPECT_EQ(secretProblem(GetParam().secret, GetParam().value), GetParam().problem);
    EXPECT_EQ(secretReady(GetParam().repo, GetParam().secret, GetParam().value), GetParam().ready);
}

const std::string badSecretName = "A name is capital letters, digits and _, and doesn't start with a digit.";

INSTANTIATE_TEST_SUITE_P(
    Table, SecretCheck,
    testing::Values(SecretCase{"plain", "acme/api", "NPM_TOKEN", "s3cret", std::nullopt, true},
                    SecretCase{"underscoreFirst", "acme/api", "_PRIVATE2", "x", std::nullopt, true},
                    SecretCase{"lowerCase", "acme/api", "npm_token", "x", badSecretName, false},
                    SecretCase{"digitFirst", "acme/api", "1PASSWORD", "x", badSecretName, false},
                    SecretCase{"dash", "acme/api", "NPM-TOKEN", "x", badSecretName, false},
                    SecretCase{"shellWord", "acme/api", "X;rm -rf /", "x", badSecretName, false},
                    SecretCase{"nonAscii", "acme/api", "\u00C4PI", "x", badSecretName, false},
                    SecretCase{"emptyNameSaysNothing", "acme/api", "", "x", std::nullopt, false},
                    SecretCase{"emptyValue", "acme/api", "TOKEN", "", std::nullopt, false},
                    SecretCase{"noRepository", "", "TOKEN", "x", std::nullopt, false},
                    SecretCase{"atLimit", "acme/api", "TOKEN", std::string(32768, 'v'), std::nullopt, true},
                    SecretCase{"overLimit", "acme/api", "TOKEN", std::string(32769, 'v'), "A value can be at most 32 KB.", false},
                    // Bytes count, not characters: 16,385 two-byte letters are over.
                    SecretCase{"overLimitInUtf8", "acme/api", "TOKEN", [] { std::string v; for (int i = 0; i < 16385; ++i) v += "\u00E9"; return v; }(),
                               "A value can be at most 32 KB.", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsRules, PeoplePicksStartFromWhatTheSidebarShows)
{
    const std::vector<Wire::Member> sidebar{member("me"), member("ana"), member("bo")};
    EXPECT_EQ(picksAfter(sidebar, std::string("me"), "cy", true), (std::vector<std::string>{"cy", "ana", "bo"}));
    EXPECT_EQ(picksAfter(sidebar, std::string("me"), "ana", false), (std::vector<std::string>{"bo"}));
    EXPECT_EQ(picksAfter({member("me"), member("ana")}, std::string("me"), "ana", false), std::vector<std::string>{});
    EXPECT_EQ(picksAfter(sidebar, std::nullopt, "cy", true), (std::vector<std::string>{"cy", "me", "ana", "bo"}));
    EXPECT_EQ(others({member("me"), member("ana")}, std::string("me")).size(), 1u);
}

Wire::PromptAdditions prompts(std::string planner, std::string builder = {}, std::string reviewer = {})
{
    return {std::move(planner), std::move(builder), std::move(reviewer)};
}

TEST(PromptEditing, ClientEditsFollowTheFactoryOnlyWhileClean)
{
    auto editing = PromptEditing::start(prompts("a"));
    editing.takeReference(prompts("b"));
    EXPECT_TRUE(samePrompts(editing.draft, prompts("b")));
    EXPECT_FALSE(editing.changedElsewhere);

    editing.draft.builder = "typing";
    editing.takeReference(prompts("c"));
    EXPECT_EQ(editing.draft.builder, "typing") << "an update never replaces unsaved edits";
    EXPECT_EQ(editing.draft.planner, "b");
    EXPECT_TRUE(editing.changedElsewhere);
    editing.revert();
    EXPECT_TRUE(samePrompts(editing.draft, prompts("c")));
    EXPECT_FALSE(editing.changedElsewhere);
}

TEST(PromptEditing, SavedOnlyOnceTheFactoryHoldsWhatWasSent)
{
    auto editing = PromptEditing::start(prompts("a"));
    editing.draft.planner = "new";
    EXPECT_FALSE(editing.saved());
    editing.sent = editing.draft;
    EXPECT_FALSE(editing.saved()) << "sent, not yet echoed";
    editing.takeReference(prompts("new"));
    EXPECT_TRUE(editing.saved());
    EXPECT_FALSE(editing.changedElsewhere);

    // A refused save followed by Revert has saved nothing.
    auto refused = PromptEditing::start(prompts("a"));
    refused.draft.planner = "lost";
    refused.revert();
    EXPECT_FALSE(refused.saved());
}

TEST(SettingsRules, PromptCounterFrom3501Characters)
{
    EXPECT_EQ(promptCounter(std::string(3500, 'x')), std::nullopt);
    EXPECT_EQ(promptCounter(std::string(3501, 'x')), (PromptCounter{"3501 / 4000", false}));
    EXPECT_EQ(promptCounter(std::string(4000, 'x')), (PromptCounter{"4000 / 4000", false}));
    EXPECT_EQ(promptCounter(std::string(4001, 'x')), (PromptCounter{"4001 / 4000", true}));
}

TEST(SettingsRules, RepositoryRows)
{
    EXPECT_EQ(reposTitle(0), "Repositories");
    EXPECT_EQ(reposTitle(1), "1 repositories");
    EXPECT_EQ(noReposDetail(true), "Install the GitHub App on your org, or add one below.");
    EXPECT_EQ(noReposDetail(false), "An admin installs the GitHub App on the org, or adds them here.");
    EXPECT_TRUE(removable(repo("a/b", Wire::RepoSource::manual), true));
    EXPECT_FALSE(removable(repo("a/b", Wire::RepoSource::manual), false));
    EXPECT_FALSE(removable(repo("a/b"), true));
    EXPECT_EQ(sourceText(Wire::RepoSource::manual), "Added by hand");
    EXPECT_EQ(sourceText(Wire::RepoSource::github), "GitHub App");
    const std::vector<Wire::OrgRepo> repos{repo("orbit/api"), repo("orbit/web")};
    EXPECT_EQ(selectedRepo(repos, "Orbit/API", true), &repos[0]);
    EXPECT_EQ(selectedRepo(repos, "orbit/api", false), nullptr);
    EXPECT_EQ(selectedRepo(repos, "", true), nullptr);
}

TEST(SettingsRules, OtherAccounts)
{
    const std::vector<Wire::OrgRepo> repos{repo("orbit-labs/api"), repo("Orbit-Labs/web"), repo("orbit-labs/cli", Wire::RepoSource::manual),
                                           repo("orbit-labs-old/x")};
    EXPECT_EQ(ownerRepoCount(repos, "orbit-labs"), "2 repos");
    EXPECT_EQ(ownerRepoCount(repos, "orbit-labs-old"), "1 repo");
    EXPECT_EQ(ownerRepoCount(repos, "none"), "0 repos");
    EXPECT_EQ(noOtherAccountsDetail("acme"), "Only acme's installations add repos.");
    EXPECT_EQ(noOtherAccountsDetail(""), "Only the factory's own account's installations add repos.");
    EXPECT_EQ(approved({"a"}, "  Other-Org\t"), (std::vector<std::string>{"a", "Other-Org"}));
    EXPECT_EQ(approved({"Other-Org"}, "other-org"), std::nullopt);
    EXPECT_EQ(approved({"a"}, "   "), std::nullopt);
    EXPECT_EQ(without({"a", "b", "a", "c"}, "a"), (std::vector<std::string>{"b", "c"}));
}

Wire::Machine machine(std::string id, std::string name)
{
    Wire::Machine result;
    result.id = std::move(id);
    result.name = std::move(name);
    return result;
}

struct RenameCase {
    const char* name;
    Wire::Machine shown;
    std::string typed;
    std::optional<std::string> sent;
};

class Rename : public testing::TestWithParam<RenameCase> {};

// Return follows the button's rule: a name equal to the current one, once trimmed, sends nothing.
TEST_P(Rename, SendsTheTrimmedNameOnlyWhenItChanges)
{
    EXPECT_EQ(renameTo(GetParam().shown, GetParam().typed), GetParam().sent);
}

INSTANTIATE_TEST_SUITE_P(Table, Rename,
                         testing::Values(RenameCase{"new", machine("m1", "m1"), " studio ", "studio"},
                                         RenameCase{"sameWithSpaces", machine("m1", "studio"), "  studio\t", std::nullopt},
                                         RenameCase{"emptyBackToId", machine("m1", "studio"), "  ", ""},
                                         RenameCase{"emptyAlreadyId", machine("m1", "m1"), "", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsRules, RunnerPageAndCheckAnswers)
{
    EXPECT_EQ(runnerPage(false, true, true), RunnerPage::unavailable);
    EXPECT_EQ(runnerPage(true, true, true), RunnerPage::thisComputer);
    EXPECT_EQ(runnerPage(true, false, true), RunnerPage::enrolledElsewhere);
    EXPECT_EQ(runnerPage(true, false, false), RunnerPage::addThisComputer);
    EXPECT_EQ(nicknameFor(machine("m1", "m1")), "");
    EXPECT_EQ(nicknameFor(machine("m1", "studio")), "studio");
    EXPECT_EQ(checkLook("Runner 1.4.0 is available for studio-mac.", "studio-mac"), CheckNote::Look::available);
    EXPECT_EQ(checkLook("studio-mac is on the latest runner (1.4.0).", "studio-mac"), CheckNote::Look::latest);
    EXPECT_EQ(checkLook("Couldn't read the runner releases.", "studio-mac"), CheckNote::Look::problem);
    EXPECT_TRUE(isOlder(std::string("1.2.0"), std::string("1.10.0")));
    EXPECT_FALSE(isOlder(std::nullopt, std::string("1.10.0")));
}

TEST(SettingsRules, PolicyChangesKeepEveryOtherKey)
{
    Wire::RiskPolicy policy;
    policy.maxFiles = 7;
    policy.autoFixChecks = false;
    const auto flipped = withSwitch(policy, &Wire::RiskPolicy::autoMerges, false);
    EXPECT_EQ(flipped.autoMerges, std::optional(false));
    EXPECT_EQ(flipped.autoFixChecks, std::optional(false));
    EXPECT_EQ(flipped.maxFiles, policy.maxFiles);
    EXPECT_EQ(scoutItems(policy), 3);
    EXPECT_EQ(scoutItems(withScoutItems(policy, 11)), 10);
    EXPECT_EQ(scoutItems(withScoutItems(policy, 0)), 1);
}

TEST(SettingsRules, AccountTexts)
{
    EXPECT_EQ(statusText(LiveConnection::Phase::live), "Connected");
    EXPECT_EQ(statusText(LiveConnection::Phase::tooNew), "Update needed");
    EXPECT_EQ(statusText(LiveConnection::Phase::connecting), "Reconnecting\u2026");
    EXPECT_EQ(statusText(LiveConnection::Phase::signedOut), "Reconnecting\u2026");
    EXPECT_EQ(capitalised("admin"), "Admin");
    EXPECT_EQ(capitalised("MEMBER of staff"), "Member Of Staff");
}

} // namespace settingsrulestest
