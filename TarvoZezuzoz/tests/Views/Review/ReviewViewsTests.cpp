// The review views over the sample organisation and over the fake factory: the automated review
// section and its folds, the hand-raise card's pick, note and answers, the permission prompt card's
// one answer per prompt, the "Needs a hand" page, the inspector's callout and the summary strip.
// Each is drawn light and dark into the renders folder.

#include <TarvoZezuzoz/Components/FittedText.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Review/ReviewRules.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Platform/Motion.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Platform/Transition.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/State/TaskPopovers.h>
#include <TarvoZezuzoz/Views/GoalLists/GoalMenus.h>
#include <TarvoZezuzoz/Views/Inspector/TaskInspector.h>
#include <TarvoZezuzoz/Views/Review/AutoReviewSection.h>
#include <TarvoZezuzoz/Views/Review/HandRaiseCard.h>
#include <TarvoZezuzoz/Views/Review/InspectorHandCallout.h>
#include <TarvoZezuzoz/Views/Review/NeedsHandView.h>
#include <TarvoZezuzoz/Views/Review/PermissionPromptCard.h>
#include <TarvoZezuzoz/Views/Review/ReviewSummaryStrip.h>
#include <TarvoZezuzoz/tests/State/TaskActionFixture.h>
#include <TarvoZezuzoz/tests/Support/DrawnTexts.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>
#include <TarvoZezuzoz/State/InboxState.h>
#include <TarvoZezuzoz/State/GoalList.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <TarvoKit/Wire/JSONValue.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace reviewviewstest {
namespace {

using namespace std::chrono_literals;

QStringList texts(const QWidget& root, const QString& name)
{
    QStringList found;
    for (const QLabel* label : root.findChildren<QLabel*>(name))
        if (label->isVisibleTo(&root))
            found.append(label->text());
    return found;
}

QAbstractButton* button(const QWidget& root, const QString& name)
{
    for (QAbstractButton* each : root.findChildren<QAbstractButton*>(name))
        if (each->isVisibleTo(&root))
            return each;
    return nullptr;
}

void click(QAbstractButton* target)
{
    ASSERT_NE(target, nullptr);
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(4, target->height() / 2));
}

template <typename View>
std::unique_ptr<View> shown(std::unique_ptr<View> view, int width = 720)
{
    view->resize(width, 400);
    view->show();
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::processEvents();
    view->resize(width, std::max(200, view->sizeHint().height()));
    return view;
}

void settle()
{
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::processEvents();
}

class ReviewViews : public statetest::TaskActionFixture {
protected:
    // A live task with a raised hand asking the tester, and a worker whose session may be waiting.
    static Wire::Task handTask(std::string id, std::vector<Wire::HandOption> options)
    {
        Wire::Task task = livetest::task(std::move(id));
        Wire::Hand hand;
        hand.reason = Wire::HandReason::needsInput;
        hand.summary = "Three API surfaces exist; which are public?";
        hand.assignee = "tester";
        hand.options = std::move(options);
        task.hand = hand;
        return task;
    }

    void goLiveWithTasks(std::vector<Wire::Task> tasks)
    {
        Wire::ServerToClientSnapshot first = livetest::snapshot();
        first.tasks = std::move(tasks);
        goLiveWith(std::move(first));
        ASSERT_TRUE(livetest::waitUntil([&] { return state().taskSource().task("t1") != nullptr; }));
    }

    static Wire::Activity waitingFor(std::string_view question, std::uint64_t at)
    {
        Wire::Activity activity;
        activity.state = Wire::AgentState::waiting;
        activity.question = *Wire::decodeJSON<Wire::JSONValue>(question);
        activity.at = at;
        return activity;
    }

    static constexpr std::string_view bashPrompt
        = R"({"permission":{"tool":"Bash","summary":"run the migrations","detail":"npm run db:migrate -- --env staging","warning":"Touches the staging database"}})";
};

TEST_F(ReviewViews, APassedReviewFoldsUntilDetailsAreAskedForAndKeepsItsFoldsOverUpdates)
{
    auto section = shown(std::make_unique<AutoReviewSection>(state(), "ATL-141"));
    EXPECT_EQ(section->findChild<QWidget*>(QStringLiteral("verdictPill"))->accessibleName(), QStringLiteral("Passed · ready for you"));
    EXPECT_EQ(section->findChild<QWidget*>(QStringLiteral("autoReview.findings")), nullptr) << "every finding is fixed";
    EXPECT_EQ(section->findChild<QWidget*>(QStringLiteral("autoReview.checks")), nullptr);
    EXPECT_EQ(texts(*section, QStringLiteral("autoReview.details.text")), QStringList{"Show details"});
    click(button(*section, QStringLiteral("autoReview.details")));
    settle();
    EXPECT_EQ_SOON(texts(*section, QStringLiteral("autoReview.details.text")), QStringList{"Hide details"});
    EXPECT_SOON(section->findChild<QWidget*>(QStringLiteral("autoReview.checks")) != nullptr);
    EXPECT_EQ_SOON(texts(*section, QStringLiteral("autoReview.openCount")), QStringList{"none open"});
    EXPECT_EQ_SOON(section->findChildren<QWidget*>(QStringLiteral("findingRow")).size(), 3) << "all fixed findings show without the toggle";
    EXPECT_EQ_SOON(texts(*section, QStringLiteral("autoReview.checkCount")), (QStringList{"3/3", "4/4"}));

    // A burst of updates to the task keeps the fold the person opened.
    for (int i = 0; i < 5; ++i) {
        auto tasks = state().taskSource().tasks();
        for (auto& task : tasks)
            if (task.id == "ATL-141")
                task.autoReview->summary = "Updated summary " + std::to_string(i);
        useTasks(tasks);
    }
    settle();
    EXPECT_SOON(section->showsDetails());
    EXPECT_EQ_SOON(texts(*section, QStringLiteral("autoReview.summary")), QStringList{"Updated summary 4"});
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("review-section-passed"), [&] {
        auto view = std::make_unique<AutoReviewSection>(state(), "ATL-141");
        view->setShowDetails(true);
        return shown(std::move(view));
    }));
}

TEST_F(ReviewViews, AReviewUnderWayShowsItsRoundsChecksAndOpenFindings)
{
    auto section = shown(std::make_unique<AutoReviewSection>(state(), "ATL-150"));
    EXPECT_EQ(section->findChild<QWidget*>(QStringLiteral("verdictPill"))->accessibleName(), QStringLiteral("Reviewing"));
    ASSERT_EQ(texts(*section, QStringLiteral("autoReview.roundLine")).size(), 1);
    EXPECT_TRUE(texts(*section, QStringLiteral("autoReview.roundLine")).front().startsWith(QStringLiteral("Round 3 of 5 · reviewing now")));
    EXPECT_EQ(texts(*section, QStringLiteral("roundSlot.label")), (QStringList{"2 found", "1 found", "reviewing…"}));
    EXPECT_EQ(texts(*section, QStringLiteral("autoReview.openCount")), QStringList{"1 open"});
    EXPECT_EQ(section->findChildren<QWidget*>(QStringLiteral("findingRow")).size(), 1) << "the fixed ones wait behind the toggle";
    click(button(*section, QStringLiteral("autoReview.resolvedToggle")));
    settle();
    EXPECT_EQ_SOON(section->findChildren<QWidget*>(QStringLiteral("findingRow")).size(), 3);
    EXPECT_EQ_SOON(texts(*section, QStringLiteral("findingRow.statusText")), (QStringList{"Open", "Fixed R2", "Fixed R2"}));
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("review-section-reviewing"), [&] { return shown(std::make_unique<AutoReviewSection>(state(), "ATL-150")); }));
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("review-section-escalated"), [&] { return shown(std::make_unique<AutoReviewSection>(state(), "BIL-91")); }));
}

TEST_F(ReviewViews, TheHandCardStartsOnTheAgentsPickAndAnswersTheSampleTask)
{
    auto card = shown(std::make_unique<HandRaiseCard>(state(), "BIL-91", true));
    const HandRaise hand = *state().taskSource().task("BIL-91")->hand;
    ASSERT_TRUE(hand.options.front().recommended);
    EXPECT_EQ(card->choice(), ReviewRules::HandChoice(0));
    EXPECT_EQ(texts(*card, QStringLiteral("handRaise.reason")).size(), 0) << "the pill draws its own text";
    EXPECT_EQ(card->findChild<QLineEdit*>(QStringLiteral("handRaise.note"))->placeholderText(), QStringLiteral("Add a note (optional)"));
    EXPECT_EQ(texts(*card, QStringLiteral("handRaise.headline")), QStringList{QString::fromStdString(hand.headline)});
    EXPECT_NE(card->findChild<QWidget*>(QStringLiteral("roundTrack")), nullptr) << "a review loop shows its rounds on the list's card";

    // Unpicking the recommended option leaves nothing to send.
    card->toggleOption(0);
    settle();
    EXPECT_EQ_SOON(card->choice(), std::nullopt);
    EXPECT_SOON(card->findChild<QLineEdit*>(QStringLiteral("handRaise.note"))->placeholderText().startsWith(QStringLiteral("Or tell ")));
    card->send();
    settle();
    EXPECT_SOON(state().taskSource().task("BIL-91")->hand.has_value()) << "nothing to send, nothing sent";

    card->setNote(QStringLiteral("  drop the stale one\t"));
    card->send();
    settle();
    EXPECT_SOON(!state().taskSource().task("BIL-91")->hand.has_value());
    EXPECT_SOON(toastText().find(" is back on BIL-91") != std::string::npos);
    EXPECT_EQ_SOON(state().taskSource().task("BIL-91")->activity.size() > 1 ? state().taskSource().task("BIL-91")->activity[1].text : Wire::Text(), "Answered: drop the stale one");
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("hand-card-list"), [&] { return shown(std::make_unique<HandRaiseCard>(state(), "ONB-19", true)); }));
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("hand-card-page"), [&] { return shown(std::make_unique<HandRaiseCard>(state(), "PRF-12", false)); }));
}

// On the list's card the goal's dot sits 8 points after the task's title, the agent and the person
// asked at the trailing end; where the line is short, the title gives way and the dot still follows it.
TEST_F(ReviewViews, TheHandCardsGoalDotFollowsTheTaskTitle)
{
    for (const int width : {900, 520}) {
        auto card = shown(std::make_unique<HandRaiseCard>(state(), "BIL-91", true), width);
        settle();
        const auto* title = card->findChild<QWidget*>(QStringLiteral("handRaise.taskTitle"));
        const auto* dot = card->findChild<QWidget*>(QStringLiteral("handRaise.goalDot"));
        const auto* assignee = card->findChild<QWidget*>(QStringLiteral("handRaise.assignee"));
        ASSERT_TRUE(title && dot && assignee);
        EXPECT_EQ(dot->x() - (title->x() + title->width()), 8) << width;
        const QWidget* line = assignee->parentWidget();
        EXPECT_EQ(assignee->x() + assignee->width(), line->width()) << width;
        if (width == 900) {
            EXPECT_EQ(title->width(), title->sizeHint().width()) << "the whole title, no wider";
        }
    }
}

TEST_F(ReviewViews, AHandAnsweredAtTheFactorySendsOneMessageUntilTheHandGoes)
{
    goLiveWithTasks({handTask("t1", {{"REST v2 only", "Skip flagged endpoints", true}, {"Cancel it", "Stop here", false}})});
    auto card = shown(std::make_unique<HandRaiseCard>(state(), "t1", false));
    card->setNote(QStringLiteral(" public means documented "));
    click(button(*card, QStringLiteral("handRaise.send")));
    EXPECT_EQ(sentOne(), statetest::parsed(R"({"type":"task.resolveHand","id":"t1","option":"REST v2 only","note":"public means documented"})"));
    EXPECT_TRUE(card->isAnswering());
    click(button(*card, QStringLiteral("handRaise.send")));
    card->send();
    EXPECT_TRUE(sentSinceLast().empty()) << "a second click sends nothing twice";
    EXPECT_EQ(card->note(), QStringLiteral(" public means documented ")) << "the pick and the note stay";

    // The hold ends: an answer can go again. "Cancel it" asks first and drops no note silently.
    QTimer* hold = card->findChild<QTimer*>(QStringLiteral("handRaise.answerHold"));
    ASSERT_NE(hold, nullptr);
    EXPECT_EQ(hold->interval(), HandRaiseCard::answerHoldMilliseconds);
    hold->start(0);
    QTRY_VERIFY_WITH_TIMEOUT(!card->isAnswering(), 5000);
    card->toggleOption(1);
    settle();
    EXPECT_EQ_SOON(texts(*card, QStringLiteral("handRaise.droppedNote")).size(), 1);
    card->send();
    EXPECT_EQ(state().popovers().confirmingCancel(), std::optional<std::string>("t1"));
    EXPECT_TRUE(sentSinceLast().empty()) << "nothing goes out before the person confirms";
}

TEST_F(ReviewViews, AHandAnswerRefusedOfflineLeavesTheCardReadyToSendAgain)
{
    goLiveWithTasks({handTask("t1", {{"REST v2 only", "Skip flagged endpoints", true}})});
    auto card = shown(std::make_unique<HandRaiseCard>(state(), "t1", false));
    dropConnection();
    click(button(*card, QStringLiteral("handRaise.send")));
    EXPECT_EQ(toastText(), "You're offline: not sent");
    EXPECT_FALSE(card->isAnswering()) << "nothing went out to wait for";
    EXPECT_FALSE(card->findChild<QTimer*>(QStringLiteral("handRaise.answerHold"))->isActive());
}

TEST_F(ReviewViews, APermissionPromptIsAnsweredOnceForThePromptItWasShown)
{
    Wire::Task waiting = livetest::task("t1");
    goLiveWithTasks({waiting});
    auto card = shown(std::make_unique<PermissionPromptCard>(state(), "t1", "builder", waitingFor(bashPrompt, 1700000000123)), 560);
    EXPECT_EQ(texts(*card, QStringLiteral("permission.wants")), QStringList{"Wants to run Bash: run the migrations"});
    EXPECT_EQ(texts(*card, QStringLiteral("permission.detailText")), QStringList{"npm run db:migrate -- --env staging"});
    EXPECT_NE(card->findChild<QWidget*>(QStringLiteral("permission.warning")), nullptr);

    click(button(*card, QStringLiteral("permission.no")));
    EXPECT_EQ(sentOne(), statetest::parsed(R"({"type":"task.answerPrompt","id":"t1","choice":"no","promptAt":1700000000123})"));
    EXPECT_EQ(card->sent(), Wire::PromptChoice::no);
    click(button(*card, QStringLiteral("permission.yes")));
    click(button(*card, QStringLiteral("permission.no")));
    state().script().post(PermissionPromptCard::demoAnswer, {}, {{"task", QStringLiteral("t1")}, {"choice", QStringLiteral("yes")}});
    EXPECT_TRUE(sentSinceLast().empty()) << "one answer per prompt while it is pending";

    QTimer* giveUp = card->findChild<QTimer*>(QStringLiteral("permission.giveUp"));
    ASSERT_NE(giveUp, nullptr);
    EXPECT_EQ(giveUp->interval(), PermissionPromptCard::giveUpMilliseconds);
    giveUp->start(0);
    QTRY_VERIFY_WITH_TIMEOUT(!card->sent().has_value(), 5000);

    // Demo answers: another task's is ignored, this task's answers as a click does.
    state().script().post(PermissionPromptCard::demoAnswer, {}, {{"task", QStringLiteral("t2")}, {"choice", QStringLiteral("no")}});
    state().script().post(PermissionPromptCard::demoAnswer, {}, {{"choice", QStringLiteral("no")}});
    EXPECT_FALSE(card->sent().has_value());
    state().script().post(PermissionPromptCard::demoAnswer, {}, {{"task", QStringLiteral("t1")}, {"choice", QStringLiteral("No")}});
    EXPECT_EQ(sentOne(), statetest::parsed(R"({"type":"task.answerPrompt","id":"t1","choice":"yes","promptAt":1700000000123})"));

    // Offline the answer is refused with the app's toast and the card still holds it for a while.
    card->findChild<QTimer*>(QStringLiteral("permission.giveUp"))->start(0);
    QTRY_VERIFY_WITH_TIMEOUT(!card->sent().has_value(), 5000);
    dropConnection();
    click(button(*card, QStringLiteral("permission.yes")));
    EXPECT_EQ(card->sent(), Wire::PromptChoice::yes);
    EXPECT_EQ(toastText(), "You're offline: not sent");
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("permission-card"), [&] {
        return shown(std::make_unique<PermissionPromptCard>(state(), "t1", "builder", waitingFor(bashPrompt, 5)), 560);
    }));
}

// The detail's box is as tall as the detail needs at the card's width, up to 160, and scrolls beyond.
TEST_F(ReviewViews, APromptsDetailBoxFitsItsDetailAtTheCardsWidthUpTo160)
{
    const int line = QFontMetrics(Theme::monospacedFont(12)).lineSpacing();
    const auto prompt = [](const std::string& detail) {
        return R"({"permission":{"tool":"Bash","summary":"run it","detail":")" + detail + R"("}})";
    };
    std::string words;
    while (QFontMetrics(Theme::monospacedFont(12)).horizontalAdvance(QString::fromStdString(words)) < 600)
        words += "npm run db:migrate ";
    const auto cardFor = [&](const std::string& detail, int width) {
        auto card = shown(std::make_unique<PermissionPromptCard>(state(), "t1", "builder", waitingFor(prompt(detail), 1)), width);
        settle();
        return card;
    };
    const auto wide = cardFor(words, 1000);
    QWidget* box = wide->findChild<QWidget*>(QStringLiteral("permission.detail"));
    ASSERT_NE(box, nullptr);
    EXPECT_LE(box->height(), line + 22 + 2) << "one line on a wide card: the line and its insets";
    const auto narrow = cardFor(words, 420);
    EXPECT_GE(narrow->findChild<QWidget*>(QStringLiteral("permission.detail"))->height(), 2 * line + 20) << "the same detail wraps on a narrow card";
    std::string many;
    for (int each = 0; each < 30; ++each)
        many += "step " + std::to_string(each) + "\\n";
    const auto tall = cardFor(many, 1000);
    QWidget* tallBox = tall->findChild<QWidget*>(QStringLiteral("permission.detail"));
    EXPECT_EQ(tallBox->height(), 160);
    EXPECT_GT(tallBox->findChild<QScrollArea*>()->verticalScrollBar()->maximum(), 0) << "the rest scrolls";
}

TEST_F(ReviewViews, APromptlessWaitShowsTheMessageAndOnlyOpensTheSession)
{
    Wire::Activity plain;
    plain.state = Wire::AgentState::waiting;
    plain.at = 9;
    auto card = shown(std::make_unique<PermissionPromptCard>(state(), "ATL-150", "release manager", plain), 560);
    EXPECT_EQ(texts(*card, QStringLiteral("waiting.message")), QStringList{"It's waiting for you in its session."});
    EXPECT_EQ(button(*card, QStringLiteral("permission.yes")), nullptr);
    QSignalSpy opened(card.get(), &PermissionPromptCard::openSession);
    click(button(*card, QStringLiteral("openSession")));
    EXPECT_EQ(opened.count(), 1);
    state().script().post(PermissionPromptCard::demoAnswer, {}, {{"task", QStringLiteral("ATL-150")}});
    EXPECT_FALSE(card->sent().has_value()) << "without a prompt a demo answer does nothing";
}

TEST_F(ReviewViews, NeedsAHandListsEveryRaisedHandWithItsFiltersAndKeyboard)
{
    state().preferences().setGoalScope(Preferences::GoalScope::all);
    auto page = shown(std::make_unique<NeedsHandView>(state()), 1000);
    const auto everyone = state().inbox().handRaises();
    std::vector<std::string> expected;
    for (const auto& task : everyone)
        expected.push_back(task.id);
    EXPECT_EQ(page->shownTasks(), expected) << "in the app's task order";
    EXPECT_EQ(expected.size(), 4u);
    EXPECT_EQ(page->findChildren<QWidget*>(QStringLiteral("needsHand.reasonCount")).size(), 4);
    EXPECT_EQ(state().navigation().navLayout(), TaskKeyNav::Layout::list(expected));

    // The cursor rings its card, and the primary action opens the task.
    state().navigation().setKeyboardCursor(expected[1]);
    settle();
    ASSERT_SOON(bool(state().navigation().navPrimary));

    // A card asking someone else leaves with "Asking me" and takes its note with it.
    const auto other = std::ranges::find_if(everyone, [&](const ZezuzozTask& t) { return !isSameMember(t.hand->assignee, state().taskSource().me()); });
    ASSERT_NE(other, everyone.end());
    page->card(other->id)->setNote(QStringLiteral("typed before the switch"));
    click(button(*page, QStringLiteral("needsHand.mine")));
    settle();
    EXPECT_SOON(page->mineOnly());
    EXPECT_SOON(!page->shownTasks().empty());
    for (const std::string& id : page->shownTasks())
        EXPECT_TRUE(isSameMember(state().taskSource().task(id)->hand->assignee, state().taskSource().me()));
    EXPECT_EQ(page->findChildren<QWidget*>(QStringLiteral("needsHand.reasonCount")).size(), 4) << "the summary keeps counting everyone";
    click(button(*page, QStringLiteral("needsHand.everyone")));
    settle();
    EXPECT_EQ_SOON(page->shownTasks(), expected);
    EXPECT_EQ_SOON(page->card(other->id)->note(), QString());
    state().navigation().navPrimary(expected[0]);
    EXPECT_EQ(state().navigation().focusedTask(), std::optional<std::string>(expected[0]));
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("needs-hand-page"), [&] {
        auto view = shown(std::make_unique<NeedsHandView>(state()), 1000);
        view->resize(1000, 1600);
        settle();
        return view;
    }));
}

// The reason summary beside the filters never clips a reason: one with the room is drawn whole, one
// without it is cut with an ellipsis, the longest first, at widths from roomy to narrow.
TEST_F(ReviewViews, NeedsAHandsReasonsAreWholeOrCutNeverClipped)
{
    state().preferences().setGoalScope(Preferences::GoalScope::all);
    for (const int width : {1400, 1000, 760}) {
        SCOPED_TRACE(width);
        auto page = shown(std::make_unique<NeedsHandView>(state()), width);
        settle();
        const QList<ThemedLabel*> reasons = page->findChild<QWidget*>(QStringLiteral("needsHand.summary"))->findChildren<ThemedLabel*>();
        ASSERT_EQ(reasons.size(), 4);
        for (ThemedLabel* reason : reasons) {
            SCOPED_TRACE(reason->text().toStdString());
            const QString drawn = DrawnTexts::of(*reason).join(QString());
            if (drawn == reason->text())
                EXPECT_TRUE(FittedText::fits(reason->font(), drawn, reason->contentsRect().width())) << "drawn whole past its edge";
            else
                EXPECT_TRUE(drawn.endsWith(QChar(0x2026))) << drawn.toStdString();
        }
    }
}

// With motion allowed a card that leaves the list leaves a picture sliding to the leading edge and
// one that comes slides in; the page's first cards are simply there. Switching back before the
// pictures are gone ends with every card shown, in place, and no picture left.
TEST_F(ReviewViews, NeedsAHandCardsComeAndGoFromTheLeadingEdge)
{
    Motion::shared().setReduced(false);
    state().preferences().setGoalScope(Preferences::GoalScope::all);
    auto page = shown(std::make_unique<NeedsHandView>(state()), 1000);
    const std::vector<std::string> everyone = page->shownTasks();
    ASSERT_EQ(everyone.size(), 4u);
    for (const std::string& id : everyone)
        EXPECT_EQ(page->card(id)->graphicsEffect(), nullptr) << "the first cards do not slide in";
    QWidget* cards = page->findChild<QWidget*>(QStringLiteral("needsHand.cards"));
    ASSERT_NE(cards, nullptr);
    const auto picture = [&](const std::string& id) { return Transitions::leaving(*cards, QStringLiteral("handRaise:") + QString::fromStdString(id)); };

    page->setMineOnly(true);
    const std::vector<std::string> mine = page->shownTasks();
    ASSERT_LT(mine.size(), everyone.size());
    std::vector<std::string> gone;
    for (const std::string& id : everyone)
        if (std::ranges::find(mine, id) == mine.end())
            gone.push_back(id);
    for (const std::string& id : gone)
        EXPECT_TRUE(picture(id)) << id << " leaves as a picture";

    page->setMineOnly(false);
    EXPECT_EQ(page->shownTasks(), everyone);
    for (const std::string& id : gone) {
        EXPECT_FALSE(picture(id)) << id << ": the card coming back takes its picture's place";
        EXPECT_NE(page->card(id)->graphicsEffect(), nullptr) << id << " slides back in";
    }
    EXPECT_TRUE(livetest::waitUntil([&] {
        return std::ranges::all_of(everyone, [&](const std::string& id) { return page->card(id)->graphicsEffect() == nullptr; });
    }));
    settle();
    for (const std::string& id : everyone)
        EXPECT_TRUE(page->card(id)->isVisibleTo(page.get()));
}

// The page's goal scope is the menu every goal-scoped list shares: it names the scope, counts the
// hands that other goals keep out, and its link and choices change the scope the page lists by.
TEST_F(ReviewViews, NeedsAHandScopesByTheSharedGoalScopeMenu)
{
    state().preferences().setGoalScope(Preferences::GoalScope::following);
    for (const auto& goal : ZezuzozData::seedGoals())
        state().goals().setFollowing(goal, false);
    const auto raised = std::ranges::count_if(state().taskSource().tasks(), [](const ZezuzozTask& t) { return t.hand.has_value(); });
    const long long hidden = static_cast<long long>(raised) - static_cast<long long>(state().inbox().handRaises().size());
    ASSERT_GT(hidden, 0) << "hands asking a teammate in goals nobody follows now";
    auto page = shown(std::make_unique<NeedsHandView>(state()), 1000);
    auto* scope = page->findChild<GoalScopeMenu*>();
    ASSERT_NE(scope, nullptr);
    EXPECT_EQ(scope->menuButton().text(), QStringLiteral("Goals I follow"));
    EXPECT_EQ(scope->menuButton().toolTip(), QStringLiteral("Which goals this shows. Your own tasks, mentions of you and hands raised to you always show."));
    EXPECT_TRUE(scope->link().isVisibleTo(page.get()));
    EXPECT_EQ(scope->link().text(), QStringLiteral("+%1 in other goals").arg(hidden));
    EXPECT_EQ(page->shownTasks().size(), state().inbox().handRaises().size());

    scope->link().click();
    QTRY_COMPARE_WITH_TIMEOUT(page->shownTasks().size(), std::size_t(raised), 5000);
    EXPECT_EQ(state().preferences().goalScope(), Preferences::GoalScope::all);
    EXPECT_EQ(scope->menuButton().text(), QStringLiteral("All goals"));
    EXPECT_FALSE(scope->link().isVisibleTo(page.get())) << "all goals hide nothing";

    const QList<QAction*> choices = scope->menuButton().menu()->actions();
    ASSERT_EQ(choices.size(), 2);
    EXPECT_TRUE(choices[1]->isChecked());
    choices[0]->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(page->shownTasks().size(), state().inbox().handRaises().size(), 5000);
    EXPECT_EQ(state().preferences().goalScope(), Preferences::GoalScope::following);
    EXPECT_TRUE(scope->link().isVisibleTo(page.get()));
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("needs-hand-scope"), [&] { return shown(std::make_unique<NeedsHandView>(state()), 1000); }));
}

TEST_F(ReviewViews, NeedsAHandWithNothingRaisedSaysNoOnesStuck)
{
    useTasks({statetest::sampleTask("Q-1", TaskState::building)});
    auto page = shown(std::make_unique<NeedsHandView>(state()), 1000);
    EXPECT_TRUE(page->shownTasks().empty());
    auto* empty = page->findChild<QWidget*>(QStringLiteral("needsHand.emptyState"));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisibleTo(page.get()));
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("needs-hand-empty"), [&] { return shown(std::make_unique<NeedsHandView>(state()), 1000); }));
}

TEST_F(ReviewViews, TheInspectorCalloutNamesTheAgentAndOpensTheTask)
{
    auto callout = shown(std::make_unique<InspectorHandCallout>(state(), "DOC-6"), 360);
    const ZezuzozTask& doc = taskNamed("DOC-6");
    EXPECT_EQ(texts(*callout, QStringLiteral("callout.title")), QStringList{QString::fromStdString(ReviewRules::calloutTitle(doc.agent))});
    click(button(*callout, QStringLiteral("callout.open")));
    EXPECT_EQ(state().navigation().focusedTask(), std::optional<std::string>("DOC-6"));
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("hand-callout"), [&] { return shown(std::make_unique<InspectorHandCallout>(state(), "BIL-91"), 360); }));
}

TEST_F(ReviewViews, TheInspectorShowsTheCalloutAndTheVerdictOfARaisedHandsTask)
{
    auto inspector = shown(std::make_unique<TaskInspector>(state(), "BIL-91"), 380);
    ASSERT_NE(inspector->findChild<InspectorHandCallout*>(), nullptr);
    const auto* pill = inspector->findChild<QWidget*>(QStringLiteral("verdictPill"));
    ASSERT_NE(pill, nullptr);
    EXPECT_EQ(pill->accessibleName(), QStringLiteral("Escalated to a human"));
}

TEST_F(ReviewViews, TheSummaryStripSumsUpTheReviewAndJumps)
{
    ZezuzozTask task = taskNamed("ATL-150");
    task.state = TaskState::reviewing;
    const std::vector<DiffFile> files{DiffFile("a.ts", 12, 3), DiffFile("b.ts", 1, 0)};
    auto strip = shown(std::make_unique<ReviewSummaryStrip>(task, files, ReviewRules::summaryJumps(task)), 720);
    EXPECT_EQ(strip->findChild<QWidget*>(QStringLiteral("verdictPill"))->accessibleName(), QStringLiteral("Reviewing"));
    EXPECT_EQ(texts(*strip, QStringLiteral("strip.round")), QStringList{"round 3 of 5"});
    QSignalSpy jumped(strip.get(), &ReviewSummaryStrip::jump);
    QSignalSpy changes(strip.get(), &ReviewSummaryStrip::openChanges);
    click(button(*strip, QStringLiteral("strip.jump.autoReview")));
    click(button(*strip, QStringLiteral("strip.change")));
    ASSERT_EQ(jumped.count(), 1);
    EXPECT_EQ(jumped.front().front().value<TaskPageSection>(), TaskPageSection::autoReview);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("review-summary-strip"), [&] { return shown(std::make_unique<ReviewSummaryStrip>(task, files, ReviewRules::summaryJumps(task)), 720); }));
}

} // namespace
} // namespace reviewviewstest
