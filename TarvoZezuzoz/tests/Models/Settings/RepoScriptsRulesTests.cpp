// A repository's worktree scripts as the settings edit them: the form of what the factory holds,
// the message that saves it, the time-out's rule, and the draft beside the factory's copy.

#include <TarvoZezuzoz/Models/Settings/RepoScriptsRules.h>

#include <TarvoKit/Wire/ClientMessage.h>
#include <TarvoKit/Wire/Coding.h>

#include <gtest/gtest.h>

namespace reposcriptsrulestest {
namespace {

using namespace RepoScriptsRules;

TEST(RepoScripts, FormAndMessageRoundTripWhatTheFactoryHolds)
{
    Wire::RepoWorktreeScripts stored;
    stored.repo = "acme/api";
    stored.scripts.setup = "npm ci\ncp .env.example .env";
    stored.scripts.checks = "npm test";
    stored.scripts.timeoutSecs = 900;
    stored.prompts = Wire::PromptAdditions{"Plan small.", "", "Check tests."};
    const Form form = formOf(&stored);
    EXPECT_EQ(form.scripts[3], "npm ci\ncp .env.example .env");
    EXPECT_EQ(form.timeout, "900");
    EXPECT_EQ(form.reviewer, "Check tests.");
    const Wire::ClientMessageReposScriptsSet sent = message("acme/api", form);
    EXPECT_EQ(sent.scripts.setup, stored.scripts.setup);
    EXPECT_EQ(sent.scripts.checks, stored.scripts.checks);
    EXPECT_FALSE(sent.scripts.create.has_value()) << "a blank script is left to the runner";
    EXPECT_EQ(sent.scripts.timeoutSecs, 900u);
    EXPECT_EQ(formOf(nullptr), Form{});
    EXPECT_EQ(Wire::encodeJSON(Wire::ClientMessage(message("acme/web", formOf(nullptr)))).value(),
              R"({"type":"repos.scripts.set","repo":"acme/web","scripts":{},"prompts":{"planner":"","builder":"","reviewer":""}})")
        << "the prompts always go, empty ones included";
    Form spaces;
    spaces.scripts[0] = " \n\t";
    spaces.scripts[1] = "  ./check.sh  ";
    const Wire::ClientMessageReposScriptsSet trimmed = message("acme/api", spaces);
    EXPECT_FALSE(trimmed.scripts.create.has_value());
    EXPECT_EQ(trimmed.scripts.preflight, "  ./check.sh  ") << "a script is sent as typed";
}

struct TimeoutCase {
    const char* name;
    const char* typed;
    bool fine;
    std::optional<std::uint32_t> sent;
};

class RepoScriptsTimeout : public testing::TestWithParam<TimeoutCase> {};

TEST_P(RepoScriptsTimeout, WholeSecondsFromOneToADay)
{
    Form form;
    form.timeout = GetParam().typed;
    EXPECT_EQ(!problem(form).has_value(), GetParam().fine);
    if (GetParam().fine)
        EXPECT_EQ(message("r", form).scripts.timeoutSecs, GetParam().sent);
}

INSTANTIATE_TEST_SUITE_P(Table, RepoScriptsTimeout,
                         testing::Values(TimeoutCase{"empty", "", true, std::nullopt}, TimeoutCase{"spaces", "  ", true, std::nullopt},
                                         TimeoutCase{"one", "1", true, 1u}, TimeoutCase{"padded", " 600 ", true, 600u},
                                         TimeoutCase{"aDay", "86400", true, 86400u}, TimeoutCase{"overADay", "86401", false, std::nullopt},
                                         TimeoutCase{"zero", "0", false, std::nullopt}, TimeoutCase{"negative", "-5", false, std::nullopt},
                                         TimeoutCase{"fraction", "1.5", false, std::nullopt}, TimeoutCase{"words", "10 min", false, std::nullopt},
                                         TimeoutCase{"overflow", "99999999999", false, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RepoScripts, TypedTextIsNeverReplacedAndSavedWaitsForTheFactory)
{
    Form factory;
    factory.scripts[4] = "make test";
    Editing editing = Editing::start(factory);
    Form theirs = factory;
    theirs.scripts[4] = "make check";
    editing.takeReference(theirs);
    EXPECT_EQ(editing.draft, theirs) << "an untouched draft follows";
    EXPECT_FALSE(editing.changedElsewhere);

    editing.draft.scripts[3] = "npm ci";
    Form again = theirs;
    again.planner = "Plan small.";
    editing.takeReference(again);
    EXPECT_EQ(editing.draft.scripts[3], "npm ci");
    EXPECT_EQ(editing.draft.planner, "") << "a typed draft is kept whole";
    EXPECT_TRUE(editing.changedElsewhere);
    editing.takeReference(again);
    EXPECT_TRUE(editing.changedElsewhere) << "the same list again keeps the flag";

    editing.sent = editing.draft;
    EXPECT_FALSE(editing.saved());
    editing.takeReference(*editing.sent);
    EXPECT_TRUE(editing.saved());
    EXPECT_FALSE(editing.changedElsewhere);
    EXPECT_TRUE(editing.unchanged());

    editing.draft.timeout = "30";
    editing.revert();
    EXPECT_TRUE(editing.unchanged());
}

} // namespace
} // namespace reposcriptsrulestest
