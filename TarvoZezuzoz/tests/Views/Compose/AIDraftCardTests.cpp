// The composer's AI draft card over the fake factory: what each state shows, what each control sends,
// the hand-off into the composer, the goal created from a suggestion, and pictures of every state.

#include <TarvoZezuzoz/tests/Views/Compose/ComposeFixture.h>

#include <TarvoZezuzoz/State/Composer.h>
#include <TarvoZezuzoz/State/Sheets.h>

#include <QMenu>
#include <QToolButton>

namespace composetest {
namespace {

using Card = ComposeFixture;

// The factory may already be working on a request it has not answered yet, so cancelling tells it.
TEST_F(Card, BeforeTheFirstRecordItWaitsAndCancelTellsTheFactory)
{
    livetest::FakeSocket socket = startDraft();
    EXPECT_EQ(labelText("aiDraftHeadline"), "Claude Code is picking a goal");
    EXPECT_EQ(find("aiDraftTranscriptButton"), nullptr);
    saveRender("ai-draft-card-waiting");
    click("aiDraftCancel");
    EXPECT_FALSE(state().composer().aiDraftID());
    EXPECT_EQ(sentBeforeNextStart(socket), (std::vector<std::string>{"draft.start", "draft.cancel"}));
}

TEST_F(Card, ReadingShowsMachineProgressAndWhyButChoosingHidesWhy)
{
    livetest::FakeSocket socket = startDraft();
    Wire::Draft draft = record("reading");
    draft.machine = "m-unknown";
    draft.progress = "Reading src/auth/session.ts and src/auth/token.ts for the cache";
    draft.why = "It touches how sessions are kept";
    draft.log = {{Wire::DraftLineKind::text, "Looking for the sign-in flow"}, {Wire::DraftLineKind::tool, "rg -n session src/auth"}};
    deliverDraft(socket, draft);
    EXPECT_EQ(labelText("aiDraftHeadline"), "Claude Code is reading the code");
    EXPECT_EQ(labelText("aiDraftMachine"), "on m-unknown");
    EXPECT_EQ(labelText("aiDraftWhy"), "It touches how sessions are kept");
    ASSERT_NE(find("aiDraftProgress"), nullptr);
    saveRender("ai-draft-card-reading");

    draft.state = Wire::DraftState::choosing;
    deliverDraft(socket, draft);
    EXPECT_EQ(labelText("aiDraftHeadline"), "Claude Code is picking a goal");
    EXPECT_EQ(find("aiDraftWhy"), nullptr);
}

struct CancelCase {
    const char* state;
    std::vector<std::string> sent;
};

class CardCancel : public ComposeFixture, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CardCancel, TellsTheFactoryOnlyWhileTheDraftRuns)
{
    livetest::FakeSocket socket = startDraft();
    deliverDraft(socket, record(GetParam().state));
    click("aiDraftCancel");
    EXPECT_FALSE(state().composer().aiDraftID());
    EXPECT_EQ(sentBeforeNextStart(socket), GetParam().sent);
}

INSTANTIATE_TEST_SUITE_P(Card, CardCancel,
                         ::testing::Values(CancelCase{"reading", {"draft.start", "draft.cancel"}},
                                           CancelCase{"choosing", {"draft.start", "draft.cancel"}},
                                           CancelCase{"thinking", {"draft.start"}}),
                         [](const auto& row) { return std::string(row.param.state); });

TEST_F(Card, TranscriptRowCountsLinesAndOpensTheTranscript)
{
    livetest::FakeSocket socket = startDraft();
    deliverDraft(socket, record("choosing"));
    auto* button = find<QAbstractButton>("aiDraftTranscriptButton");
    ASSERT_NE(button, nullptr) << "a running draft without lines can be watched";
    EXPECT_EQ(button->text(), "Watch");
    EXPECT_EQ(button->toolTip(), "See what Claude Code is thinking and reading");

    Wire::Draft draft = record("reading");
    draft.log = {{Wire::DraftLineKind::text, "one"}};
    draft.logFrom = 40;
    deliverDraft(socket, draft);
    click("aiDraftTranscriptButton");
    EXPECT_TRUE(state().composer().watchingAIDraft());
    auto* transcript = find<DraftTranscriptView>("draftTranscript");
    ASSERT_NE(transcript, nullptr);
    EXPECT_TRUE(transcript->isVisible());
    EXPECT_EQ(transcript->toPlainText(), QString::fromUtf8("one\n\u2026"));
    EXPECT_EQ(find<QAbstractButton>("aiDraftTranscriptButton")->text(), "Hide");

    draft.state = Wire::DraftState::ready;
    draft.log.clear();
    deliverDraft(socket, draft);
    EXPECT_EQ(find("aiDraftTranscriptButton"), nullptr) << "a finished draft without lines has nothing to watch";
    EXPECT_FALSE(transcript->isVisible());
}

TEST_F(Card, AReadyDraftIsCopiedIntoTheComposerOnce)
{
    livetest::FakeSocket socket = startDraft();
    Wire::Draft draft = record("ready");
    draft.goal = "g2";
    draft.title = "Sign in under a second";
    draft.brief = "Cache the session.";
    draft.doneWhen = {"Cold sign-in under 1 s"};
    deliverDraft(socket, draft);
    EXPECT_EQ(state().composer().draft().title, "Sign in under a second");
    EXPECT_EQ(state().composer().draft().goal, "g2");
    EXPECT_EQ(state().composer().draft().body, "Cache the session.\n\n## Done when\n- [ ] Cold sign-in under 1 s");
    EXPECT_EQ(labelText("aiDraftReady"), "Drafted by Claude Code from the code. Read it over before you send it.");

    ComposeDraft edited = state().composer().draft();
    edited.title = "Edited by hand";
    state().composer().setDraft(edited);
    draft.log = {{Wire::DraftLineKind::text, "a late line"}};
    deliverDraft(socket, draft);
    EXPECT_EQ(state().composer().draft().title, "Edited by hand") << "the same ready draft was copied twice";

    click("aiDraftDone");
    EXPECT_FALSE(state().composer().aiDraftID());
    EXPECT_EQ(state().composer().draft().title, "Edited by hand");
    EXPECT_EQ(sentBeforeNextStart(socket), (std::vector<std::string>{"draft.start"}));
}

TEST_F(Card, RedraftStartsANewDraftWithoutCancelling)
{
    livetest::FakeSocket socket = startDraft();
    const std::string first = *state().composer().aiDraftID();
    Wire::Draft draft = record("ready");
    draft.title = "Title";
    draft.brief = "Brief";
    deliverDraft(socket, draft);
    click("aiDraftRedraft");
    ASSERT_TRUE(livetest::waitUntil([&] { return sentTypes(socket).size() >= 2; }));
    EXPECT_EQ(sentTypes(socket), (std::vector<std::string>{"draft.start", "draft.start"})) << "a ready draft was cancelled";
    EXPECT_NE(state().composer().aiDraftID(), first);
}

TEST_F(Card, AlsoFitsShowsKnownGoalsAndDraftsAgainForOne)
{
    livetest::FakeSocket socket = startDraft();
    Wire::Draft draft = record("ready");
    draft.title = "Title";
    draft.brief = "Brief";
    draft.also = {"gone"};
    deliverDraft(socket, draft);
    EXPECT_EQ(find("aiDraftAlsoFits"), nullptr) << "no known goal, no row";

    draft.also = {"gone", "g2"};
    deliverDraft(socket, draft);
    auto* chip = find<QAbstractButton>("aiDraftGoalChip");
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->text(), "Polish");
    EXPECT_EQ(chip->toolTip(), "Draft it again for Polish");
    saveRender("ai-draft-card-ready");
    click("aiDraftGoalChip");
    ASSERT_TRUE(livetest::waitUntil([&] { return sentTypes(socket).size() == 2; }));
    EXPECT_EQ(sent(socket).back(), livetest::json(R"({"type":"draft.goal","id":")" + draft.id + R"(","goal":"g2"})"));
}

TEST_F(Card, AGoalCreatedFromTheSuggestionContinuesTheDraftLetterCaseAside)
{
    livetest::FakeSocket socket = startDraft();
    Wire::Draft draft = record("needsGoal");
    draft.newGoal = Wire::NewGoalIdea{"Billing", "Invoices, plans and proration", {"acme/billing", "acme/web"}};
    deliverDraft(socket, draft);
    EXPECT_EQ(labelText("aiDraftNeedsGoal"), "None of your goals fits this. Claude Code suggests a new one:");
    EXPECT_EQ(labelText("aiDraftSuggestedRepos"), "acme/billing, acme/web");
    saveRender("ai-draft-card-needs-goal");
    click("aiDraftCreateGoal");
    EXPECT_EQ(state().sheets().goalPrefill(), draft.newGoal);
    EXPECT_EQ(state().sheets().goalSheet(), MachineSheet::makeNew());

    deliver(socket, Wire::ServerToClientGoalUpdated{livetest::goal("g9", "billing")}, [&] { return client().goalRecord("g9") != nullptr; });
    card();
    EXPECT_FALSE(state().sheets().goalPrefill());
    ASSERT_TRUE(livetest::waitUntil([&] { return sentTypes(socket).size() == 2; }));
    EXPECT_EQ(sent(socket).back(), livetest::json(R"({"type":"draft.goal","id":")" + draft.id + R"(","goal":"g9"})"));
}

TEST_F(Card, AnotherGoalFromTheMenuContinuesTheDraft)
{
    livetest::FakeSocket socket = startDraft();
    deliverDraft(socket, record("needsGoal"));
    EXPECT_EQ(find("aiDraftCreateGoal"), nullptr) << "no suggestion to create";
    auto* menuButton = find<QToolButton>("aiDraftOtherGoal");
    ASSERT_NE(menuButton, nullptr);
    QStringList names;
    for (QAction* action : menuButton->menu()->actions())
        names.append(action->text());
    EXPECT_EQ(names, (QStringList{"Launch", "Polish"}));
    menuButton->menu()->actions().at(1)->trigger();
    ASSERT_TRUE(livetest::waitUntil([&] { return sentTypes(socket).size() == 2; }));
    EXPECT_EQ(sent(socket).back().as_object().at("goal"), "g2");
}

TEST_F(Card, AFailedDraftSaysWhyAndCanBeTriedAgain)
{
    livetest::FakeSocket socket = startDraft();
    Wire::Draft draft = record("failed");
    deliverDraft(socket, draft);
    EXPECT_EQ(labelText("aiDraftFailure"), "It didn't work.");
    draft.error = "No machine of yours is online";
    deliverDraft(socket, draft);
    EXPECT_EQ(labelText("aiDraftFailure"), "No machine of yours is online");
    saveRender("ai-draft-card-failed");
    const std::string first = draft.id;
    click("aiDraftTryAgain");
    ASSERT_TRUE(livetest::waitUntil([&] { return sentTypes(socket).size() == 2; }));
    EXPECT_EQ(sentTypes(socket), (std::vector<std::string>{"draft.start", "draft.start"}));
    EXPECT_NE(state().composer().aiDraftID(), first);
    deliverDraft(socket, record("failed"));
    click("aiDraftDismiss");
    EXPECT_FALSE(state().composer().aiDraftID());
    EXPECT_EQ(sentBeforeNextStart(socket), (std::vector<std::string>{"draft.start", "draft.start"}));
}

TEST_F(Card, OpenTranscriptRendersItsLines)
{
    livetest::FakeSocket socket = startDraft();
    state().composer().setWatchingAIDraft(true);
    Wire::Draft draft = record("reading");
    draft.progress = "Reading src/auth/session.ts";
    for (int line = 0; line < 12; ++line)
        draft.log.push_back({line % 3 == 1 ? Wire::DraftLineKind::tool : Wire::DraftLineKind::text,
                             line % 3 == 1 ? "rg -n token src/auth/" + std::to_string(line) : "Thinking about step " + std::to_string(line)});
    deliverDraft(socket, draft);
    saveRender("ai-draft-card-transcript");
    auto* transcript = find<DraftTranscriptView>("draftTranscript");
    ASSERT_NE(transcript, nullptr);
    EXPECT_TRUE(transcript->isVisible());
    EXPECT_EQ(transcript->rows().back().kind, DraftTranscriptRow::Kind::end);
}

} // namespace
} // namespace composetest
