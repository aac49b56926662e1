// The goal editor's form: prefix derivation, every validation rule, filling from a goal or an idea,
// the goal a save sends, which update confirms it, and the repository picker's rewrites.

#include <TarvoZezuzoz/Models/GoalEditor/GoalEditorForm.h>

#include <TarvoKit/Wire/Coding.h>

#include <gtest/gtest.h>

namespace goaleditorformtest {
namespace {

using namespace GoalEditor;

struct PrefixCase {
    const char* name;
    std::string typed;
    std::string prefix;
};

class PrefixDerivation : public ::testing::TestWithParam<PrefixCase> {};

TEST_P(PrefixDerivation, TakesFirstLettersFromALetter)
{
    EXPECT_EQ(derivedPrefix(GetParam().typed), GetParam().prefix);
}

INSTANTIATE_TEST_SUITE_P(Names, PrefixDerivation,
                         ::testing::Values(PrefixCase{"OneWord", "atlas", "ATL"}, PrefixCase{"TwoWords", "Auth overhaul", "AO"},
                                           PrefixCase{"AtMostFourWords", "Move every surface to passkeys", "MEST"},
                                           PrefixCase{"LeadingDigitDropped", "2024 roadmap", "R"},
                                           PrefixCase{"Hyphen", "ab-cd", "AC"}, PrefixCase{"DigitsOnly", "42", ""},
                                           PrefixCase{"Empty", "   ", ""}, PrefixCase{"ShortWord", "ux", "UX"},
                                           PrefixCase{"FullUpperCasing", "straße", "STR"},
                                           PrefixCase{"NonLatinLetters", "über café", "ÜC"},
                                           PrefixCase{"DecomposedAccentsStayWithTheirLetters", "e\u0301te\u0301", "E\u0301TE\u0301"},
                                           PrefixCase{"DecomposedInitials", "e\u0301cole nouvelle", "E\u0301N"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ProblemCase {
    const char* name;
    Form form;
    Field field;
    std::optional<std::string> message;
};

Form valid()
{
    Form form;
    form.name = "Auth overhaul";
    form.prefix = "AO";
    form.folder = "~/Projects/auth";
    return form;
}

Form with(const std::function<void(Form&)>& change)
{
    Form form = valid();
    change(form);
    return form;
}

class Validation : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(Validation, GivesEachFieldItsFirstProblem)
{
    const ProblemCase& row = GetParam();
    const std::map<Field, std::string> found = problems(row.form);
    const auto entry = found.find(row.field);
    EXPECT_EQ(entry == found.end() ? std::nullopt : std::optional(entry->second), row.message);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, Validation,
    ::testing::Values(
        ProblemCase{"BlankName", with([](Form& f) { f.name = " \n "; }), Field::name, "Give the goal a name."},
        ProblemCase{"NameKept", valid(), Field::name, std::nullopt},
        ProblemCase{"EmptyPrefix", with([](Form& f) { f.prefix.clear(); }), Field::prefix, "Needs a prefix, like ATL."},
        ProblemCase{"ElevenLetters", with([](Form& f) { f.prefix = "ABCDEFGHIJK"; }), Field::prefix, "At most 10 letters or digits."},
        ProblemCase{"TenLetters", with([](Form& f) { f.prefix = "ABCDEFGHIJ"; }), Field::prefix, std::nullopt},
        ProblemCase{"LetterThenDigits", with([](Form& f) { f.prefix = "A1B"; }), Field::prefix, std::nullopt},
        ProblemCase{"LeadingDigit", with([](Form& f) { f.prefix = "1AB"; }), Field::prefix, "Letters and digits, starting with a letter."},
        ProblemCase{"Hyphen", with([](Form& f) { f.prefix = "AB-C"; }), Field::prefix, "Letters and digits, starting with a letter."},
        ProblemCase{"LowerCase", with([](Form& f) { f.prefix = "ab"; }), Field::prefix, "Letters and digits, starting with a letter."},
        ProblemCase{"BlankFolder", with([](Form& f) { f.folder = "  "; }), Field::code, "Say which folder its code is in."},
        ProblemCase{"NoRepo", with([](Form& f) { f.source = Source::repo; }), Field::code, "Pick at least one repo."},
        ProblemCase{"TwoRepos", with([](Form& f) { f.source = Source::repo; f.repo = "acme/api, acme/web"; }), Field::code, std::nullopt},
        ProblemCase{"FirstBadRepoNamed", with([](Form& f) { f.source = Source::repo; f.repo = "acme/api, web, x"; }), Field::code,
                    "web isn't owner/name, like acme/api."},
        ProblemCase{"UnicodeWordCharacters", with([](Form& f) { f.source = Source::repo; f.repo = "ünïcode_org/répo.js-2"; }), Field::code,
                    std::nullopt},
        ProblemCase{"DueBefore1970", with([](Form& f) { f.due = QDate(1969, 7, 20); }), Field::due, "Pick a day after 1 January 1970."},
        ProblemCase{"DueOnTheFirstDayOf1970", with([](Form& f) { f.due = QDate(1970, 1, 1); }), Field::due,
                    "Pick a day after 1 January 1970."},
        ProblemCase{"DueOnTheFirstDayItCanBe", with([](Form& f) { f.due = QDate(1970, 1, 2); }), Field::due, std::nullopt},
        ProblemCase{"NoDue", valid(), Field::due, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GoalEditorProblems, ShowOnlyOnceTouchedOrAttempted)
{
    Form form;
    EXPECT_EQ(problem(form, Field::name), std::nullopt);
    EXPECT_EQ(problem(form, Field::prefix), std::nullopt);
    form.attempted = true;
    EXPECT_EQ(problem(form, Field::name), "Give the goal a name.");
    EXPECT_EQ(problem(form, Field::prefix), "Needs a prefix, like ATL.");

    Form typed;
    setName(typed, "42");
    EXPECT_EQ(typed.prefix, "");
    EXPECT_EQ(problem(typed, Field::prefix), std::nullopt) << "a derived prefix is not the person's doing";
    setPrefix(typed, "a-b");
    EXPECT_EQ(typed.prefix, "A-B");
    EXPECT_EQ(problem(typed, Field::prefix), "Letters and digits, starting with a letter.");
}

TEST(GoalEditorProblems, PrefixFollowsTheNameUntilTyped)
{
    Form form;
    setName(form, "Auth overhaul");
    EXPECT_EQ(form.prefix, "AO");
    setPrefix(form, "atl");
    EXPECT_EQ(form.prefix, "ATL");
    setName(form, "Something else");
    EXPECT_EQ(form.prefix, "ATL");
    setPrefix(form, "");
    setName(form, "Again");
    EXPECT_EQ(form.prefix, "") << "emptying the prefix does not bring the derivation back";
}

TEST(GoalEditorSections, AreFinishedFromTheirProblems)
{
    Form form;
    EXPECT_FALSE(finished(form, Section::basics));
    EXPECT_FALSE(finished(form, Section::code));
    EXPECT_TRUE(finished(form, Section::team));
    EXPECT_TRUE(finished(form, Section::look));
    EXPECT_FALSE(finished(form, Section::prompts));
    form = valid();
    form.prompts.reviewer = "  \n";
    EXPECT_TRUE(finished(form, Section::basics));
    EXPECT_TRUE(finished(form, Section::code));
    EXPECT_FALSE(finished(form, Section::prompts));
    form.prompts.builder = "Run make test.";
    EXPECT_TRUE(finished(form, Section::prompts));
    form.due = QDate(1969, 12, 31);
    EXPECT_FALSE(finished(form, Section::team)) << "a due date that cannot be sent";
    EXPECT_EQ(sectionNamed("look"), Section::look);
    EXPECT_EQ(sectionNamed("Look"), std::nullopt);
    EXPECT_EQ(sectionNumbered(6), std::nullopt);
}

Wire::Goal stored()
{
    Wire::Goal goal;
    goal.id = "g-auth";
    goal.name = "Auth";
    goal.prefix = "AUTH";
    goal.color = "#6366f1";
    goal.summary = "Passkeys";
    goal.lead = "maya";
    goal.repos = {"acme/api", "acme/web"};
    goal.base = "main";
    goal.archived = false;
    goal.due = 1'767'268'800'000;  // 2026-01-01 12:00 UTC
    return goal;
}

Wire::Member member(std::string login, std::string role = "member")
{
    Wire::Member made;
    made.login = std::move(login);
    made.role = std::move(role);
    return made;
}

TEST(GoalEditorFill, FromAGoalOrAnIdea)
{
    const QTimeZone zone("Europe/Berlin");
    const Wire::Goal goal = stored();
    const Form edited = filled(&goal, Wire::NewGoalIdea{"Ignored", "", {}}, zone);
    EXPECT_EQ(edited.name, "Auth");
    EXPECT_TRUE(edited.prefixEdited);
    EXPECT_EQ(edited.source, Source::folder) << "repos without a default repo open on the folder";
    EXPECT_EQ(edited.repo, "acme/api, acme/web");
    EXPECT_EQ(edited.color, GoalColors::Choice(GoalColors::SwatchChoice{13}));
    EXPECT_EQ(edited.due, QDate(2026, 1, 1));
    EXPECT_EQ(edited.base, "main");

    const Form idea = filled(nullptr, Wire::NewGoalIdea{"Auth overhaul", "Passkeys", {"acme/api", "acme/web"}}, zone);
    EXPECT_EQ(idea.prefix, "AO");
    EXPECT_FALSE(idea.prefixEdited);
    EXPECT_EQ(idea.source, Source::repo);
    EXPECT_EQ(idea.repo, "acme/api, acme/web");

    Wire::Goal custom = goal;
    custom.color = "#12ab34";
    EXPECT_EQ(filled(&custom, std::nullopt, zone).customColor, "#12AB34");
    custom.color = "tomato";
    const Form unreadable = filled(&custom, std::nullopt, zone);
    EXPECT_EQ(unreadable.color, GoalColors::Choice(GoalColors::CustomChoice{"tomato"}));
    EXPECT_EQ(unreadable.customColor, "#6366F1");
}

TEST(GoalEditorSave, NewFolderGoalJSON)
{
    Form form = valid();
    form.name = "  Auth overhaul ";
    form.summary = " Move to passkeys ";
    form.due = QDate(2026, 3, 2);
    const std::optional<Wire::Member> me = member("tester");
    const Wire::Goal goal = builtGoal(form, nullptr, me, QTimeZone("America/New_York"));
    EXPECT_EQ(Wire::encodeJSON(goal).value(),
              R"({"id":"","name":"Auth overhaul","prefix":"AO","color":"#2EA043","summary":"Move to passkeys","lead":"tester",)"
              R"("due":1772470800000,"repos":[],"folder":"~/Projects/auth"})");
}

TEST(GoalEditorSave, EditKeepsWhatThePersonMayNotChange)
{
    Wire::Goal goal = stored();
    goal.prompts = Wire::PromptAdditions{"plan", "", ""};
    Form form = filled(&goal, std::nullopt, QTimeZone::utc());
    form.source = Source::repo;
    form.prompts = {" new plan ", "", ""};
    const Wire::Goal notLead = builtGoal(form, &goal, member("someone"), QTimeZone::utc());
    EXPECT_EQ(notLead.prompts, goal.prompts);
    EXPECT_EQ(notLead.lead, "maya");
    EXPECT_EQ(notLead.repo, "acme/api");
    EXPECT_EQ(notLead.archived, false);
    EXPECT_FALSE(notLead.folder);
    const Wire::Goal lead = builtGoal(form, &goal, member("maya"), QTimeZone::utc());
    EXPECT_EQ(lead.prompts, (Wire::PromptAdditions{"new plan", "", ""}));
    form.prompts = {" ", "\n", ""};
    EXPECT_EQ(builtGoal(form, &goal, member("admin", "admin"), QTimeZone::utc()).prompts, std::nullopt);
    EXPECT_FALSE(canEditPrompts(&goal, std::nullopt));
    EXPECT_TRUE(canEditPrompts(nullptr, std::nullopt));
}

TEST(GoalEditorSave, DaysBefore1970HaveNoDue)
{
    EXPECT_EQ(noonMillis(QDate(1969, 12, 31), QTimeZone::utc()), std::nullopt);
    EXPECT_EQ(noonMillis(QDate(1970, 1, 1), QTimeZone::utc()), 43'200'000u);
}

TEST(GoalEditorSave, ConfirmedOnlyByItsOwnGoal)
{
    Form form = valid();
    form.name = " Auth overhaul ";
    const Wire::Goal sent = builtGoal(form, nullptr, std::nullopt, QTimeZone::utc());
    Wire::Goal older = sent;
    older.id = "g-old";
    Wire::Goal otherPrefix = sent;
    otherPrefix.id = "g-2";
    otherPrefix.prefix = "AX";
    Wire::Goal created = sent;
    created.id = "g-new";
    const std::vector<Wire::Goal> goals{older, otherPrefix, created};
    const Wire::Goal* found = savedGoal(goals, sent, nullptr, {"g-old"});
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->id, "g-new") << "a goal that was there before the save is not the new one";
    EXPECT_EQ(savedGoal({older, otherPrefix}, sent, nullptr, {"g-old"}), nullptr);

    Wire::Goal edited = stored();
    Wire::Goal renamed = edited;
    renamed.name = "Renamed";
    const std::vector<Wire::Goal> renamedGoals{renamed};
    EXPECT_EQ(savedGoal(renamedGoals, renamed, &edited, {"g-auth"}), &renamedGoals.front());
}

TEST(GoalEditorSave, OnlyTheSameGoalAfterATimeOutKeepsItsRequestID)
{
    const Wire::Goal sent = builtGoal(valid(), nullptr, std::nullopt, QTimeZone::utc());
    Wire::Goal changed = sent;
    changed.summary = "Another summary";
    struct RequestRow {
        const char* name;
        std::optional<SentSave> timedOut;
        Wire::Goal goal;
        std::string expected;
    };
    const std::vector<RequestRow> rows{
        {"a first save", std::nullopt, sent, "fresh"},
        {"the same goal after a time-out", SentSave{sent, "timed-out"}, sent, "timed-out"},
        {"a changed goal after a time-out", SentSave{sent, "timed-out"}, changed, "fresh"},
    };
    for (const RequestRow& row : rows)
        EXPECT_EQ(saveRequestID(row.timedOut, row.goal, "fresh"), row.expected) << row.name;
}

TEST(GoalEditorRepos, PickerRewritesTheText)
{
    Form form;
    form.source = Source::repo;
    toggleRepo(form, "a/x");
    toggleRepo(form, "b/y");
    EXPECT_EQ(form.repo, "a/x, b/y");
    EXPECT_TRUE(isDefault(form, "A/X"));
    makeDefault(form, "b/y");
    EXPECT_EQ(form.repo, "b/y, a/x");
    EXPECT_TRUE(form.touched.contains(Field::code));

    form.repo = "a/x, A/X";
    EXPECT_TRUE(isChosen(form, "a/x"));
    toggleRepo(form, "a/x");
    EXPECT_EQ(form.repo, "");

    form.repo = "foo";
    toggleRepo(form, "a/x");
    EXPECT_EQ(form.repo, "foo, a/x");
    EXPECT_FALSE(isDefault(form, "a/x"));
    EXPECT_EQ(problems(form)[Field::code], "foo isn't owner/name, like acme/api.");
    EXPECT_EQ(parseRepos("acme/api,,acme/web\nacme/x"), (std::vector<std::string>{"acme/api", "acme/web", "acme/x"}));
}

TEST(GoalEditorLead, ChoicesNamesAndShownLead)
{
    Wire::Member me = member("tester");
    Wire::Member zoe = member("zoe");
    zoe.name = "zoe Adams";
    Wire::Member al = member("al");
    al.name = "Al Brown";
    Wire::Member bare = member("bob");
    Wire::Member twin = member("al2");
    twin.name = "Al Brown";
    const std::vector<Wire::Member> members{zoe, al, bare, me, twin};
    std::vector<std::string> order;
    for (const Wire::Member& choice : leadChoices(members, me))
        order.push_back(choice.login);
    EXPECT_EQ(order, (std::vector<std::string>{"tester", "al", "al2", "bob", "zoe"}));
    EXPECT_EQ(leadName("tester", members, me), "You");
    EXPECT_EQ(leadName("zoe", members, me), "zoe Adams");
    EXPECT_EQ(leadName("ghost", members, me), "ghost");
    EXPECT_EQ(leadItemText(me, me), "You (@tester)");
    EXPECT_EQ(leadItemText(bare, me), "bob (@bob)");

    Form form;
    EXPECT_EQ(shownLead(form, nullptr, me), "tester");
    Wire::Goal goal = stored();
    goal.lead.clear();
    EXPECT_EQ(shownLead(form, &goal, me), "");
    form.lead = "zoe";
    EXPECT_EQ(shownLead(form, &goal, me), "zoe");
}

TEST(GoalEditorDemo, FillsFieldsAndAsksForActions)
{
    Form form;
    demoFill(form, "name", "Auth overhaul");
    EXPECT_EQ(form.prefix, "AO");
    demoFill(form, "color", "indigo");
    EXPECT_EQ(form.color, GoalColors::Choice(GoalColors::SwatchChoice{13}));
    demoFill(form, "due", "2026-06-03");
    EXPECT_EQ(form.due, QDate(2026, 6, 3));
    demoFill(form, "due", "June");
    EXPECT_EQ(form.due, std::nullopt);
    demoFill(form, "due", "1969-07-20");
    EXPECT_EQ(problem(form, Field::due), "Pick a day after 1 January 1970.") << "kept, and said, rather than dropped from the save";
    EXPECT_EQ(demoFill(form, "section", "look").jumpTo, Section::look);
    EXPECT_EQ(demoFill(form, "section", "Look").jumpTo, std::nullopt);
    EXPECT_EQ(demoFill(form, "create", "").action, FillAction::save);
    EXPECT_EQ(demoFill(form, "Name", "x").action, FillAction::none);
    EXPECT_EQ(form.name, "Auth overhaul");
}

TEST(GoalEditorTexts, HeaderAndPreview)
{
    Form form;
    form.name = "   ";
    EXPECT_EQ(previewName(form), "Untitled goal");
    EXPECT_EQ(previewTaskID(form), "\u2014");
    form.prefix = "ATL";
    EXPECT_EQ(previewTaskID(form), "ATL-1");
    EXPECT_EQ(primaryLabel(true, false), "Create goal");
    EXPECT_EQ(primaryLabel(true, true), "Creating\u2026");
    EXPECT_EQ(primaryLabel(false, true), "Saving\u2026");
    const Wire::Goal goal = stored();
    EXPECT_EQ(title(&goal), "Edit Auth");
    EXPECT_EQ(readHex("##abcdef#"), "#ABCDEF");
    EXPECT_EQ(readHex("#0xABCD"), std::nullopt);
}

} // namespace
} // namespace goaleditorformtest
