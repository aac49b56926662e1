#include <TarvoZezuzoz/Models/Agent.h>
#include <TarvoZezuzoz/Models/PullRequest.h>

#include <gtest/gtest.h>

namespace peopletest {
namespace {

Agent person(std::string name, std::optional<std::string> github = std::nullopt)
{
    return Agent{std::move(name), {}, true, std::move(github), false};
}

Agent persona(std::string name)
{
    return Agent{std::move(name), {}, false, std::nullopt, false};
}

struct NameRow {
    const char* label;
    Agent agent;
    const char* firstName;
    const char* initials;
};

class AgentNames : public testing::TestWithParam<NameRow> {};

TEST_P(AgentNames, FirstNameAndInitials)
{
    EXPECT_EQ(GetParam().agent.firstName(), GetParam().firstName);
    EXPECT_EQ(GetParam().agent.initials(), GetParam().initials);
}

INSTANTIATE_TEST_SUITE_P(Rows, AgentNames,
    testing::Values(NameRow{"twoWords", person("Linnea Dorvan"), "Linnea", "LD"},
        NameRow{"doubleSpace", person("Ada  Byron"), "Ada", "AB"},
        NameRow{"threeWordsKeepCase", person("ada von neumann"), "ada", "avn"},
        NameRow{"empty", person(""), "", ""}, NameRow{"allSpaces", person("   "), "", ""},
        NameRow{"accentedInitial", person("\u00C9mile Zola"), "\u00C9mile", "\u00C9Z"},
        NameRow{"persona", persona("Tarvo-3"), "Tarvo-3", "3"},
        NameRow{"personaTrailingSpace", persona("Tarvo "), "Tarvo", " "},
        NameRow{"personaEmpty", persona(""), "", ""}),
    [](const auto& row) { return std::string(row.param.label); });

TEST(AgentAvatar, AddressFromTheLoginOnly)
{
    EXPECT_EQ(person("Oskar", "oskarv").avatarURL(), "https://github.com/oskarv.png?size=96");
    EXPECT_EQ(person("Oskar").avatarURL(), std::nullopt);
    EXPECT_EQ(person("Odd", "has space").avatarURL(), std::nullopt);
    EXPECT_EQ(person("Bot", "dependabot[bot]").avatarURL(), "https://github.com/dependabot%5Bbot%5D.png?size=96");
}

TEST(AgentAvatar, LoginsThatWouldChangeTheAddressGetNone)
{
    for (const char* login : {"a/b", "../x", "a?size=1", "a#b", "", "[bot]", "a@b", "a%2Fb", "\u00e9"})
        EXPECT_EQ(person("Odd", login).avatarURL(), std::nullopt) << login;
}

TEST(AgentIdentity, SameMemberOnlyByPresentEqualLogins)
{
    EXPECT_TRUE(isSameMember(person("Linnea", "ldorvan"), person("L. Dorvan", "ldorvan")));
    EXPECT_FALSE(isSameMember(person("Sam", "sam1"), person("Sam", "sam2")));
    EXPECT_FALSE(isSameMember(person("Sam"), person("Sam")));
    EXPECT_FALSE(isSameMember(person("Sam", "sam"), person("Sam")));
    EXPECT_FALSE(isSameMember(person("Sam", ""), person("Sam", ""))) << "an empty login is no login";
}

struct PullRow {
    const char* label;
    std::optional<std::string> link;
    std::optional<std::string> branch;
    bool isLocal;
    std::optional<std::string> url;
};

class PullRequestPages : public testing::TestWithParam<PullRow> {};

TEST_P(PullRequestPages, LocalAndAddress)
{
    const auto& row = GetParam();
    const PullRequest pr{7, PullRequest::State::open, {}, row.link, row.branch, std::nullopt};
    EXPECT_EQ(pr.isLocal(), row.isLocal);
    EXPECT_EQ(pr.url(), row.url);
}

INSTANTIATE_TEST_SUITE_P(Rows, PullRequestPages,
    testing::Values(PullRow{"linkAndBranch", "https://example.com/pr/7", "feature", false, "https://example.com/pr/7"},
        PullRow{"linkOnly", "https://example.com/pr/7", std::nullopt, false, "https://example.com/pr/7"},
        PullRow{"branchOnly", std::nullopt, "feature", true, std::nullopt},
        PullRow{"neither", std::nullopt, std::nullopt, false, std::nullopt}),
    [](const auto& row) { return std::string(row.param.label); });

TEST(StandardChecks, FailingWinsOverRunning)
{
    const auto checks = CICheck::standard({"e2e"}, {"e2e", "lint"});
    ASSERT_EQ(checks.size(), 6u);
    const std::vector<std::tuple<std::string, CICheck::Status, std::string, bool>> expected{
        {"lint", CICheck::Status::running, "", true},
        {"typecheck", CICheck::Status::passed, "1:12", true},
        {"unit tests", CICheck::Status::passed, "2:38", true},
        {"e2e", CICheck::Status::failed, "6:20", true},
        {"CodeQL", CICheck::Status::passed, "3:04", false},
        {"preview deploy", CICheck::Status::passed, "1:51", false},
    };
    for (std::size_t i = 0; i < checks.size(); ++i) {
        EXPECT_EQ(checks[i].name, std::get<0>(expected[i]));
        EXPECT_EQ(checks[i].status, std::get<1>(expected[i])) << checks[i].name;
        EXPECT_EQ(checks[i].duration, std::get<2>(expected[i])) << checks[i].name;
        EXPECT_EQ(checks[i].required, std::get<3>(expected[i])) << checks[i].name;
        EXPECT_FALSE(checks[i].url);
    }
}

TEST(StandardChecks, UnknownNamesIgnoredAndQueuedHasNoDurations)
{
    for (const auto& check : CICheck::standard({"nope"}, {"other"}))
        EXPECT_EQ(check.status, CICheck::Status::passed);
    const auto queued = CICheck::queued();
    ASSERT_EQ(queued.size(), 6u);
    EXPECT_EQ(queued[4].name, "CodeQL");
    EXPECT_FALSE(queued[4].required);
    for (const auto& check : queued) {
        EXPECT_EQ(check.status, CICheck::Status::queued);
        EXPECT_TRUE(check.duration.empty());
    }
}

} // namespace
} // namespace peopletest
