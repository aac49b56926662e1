#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/State/ProofLightbox.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/State/TaskPopovers.h>
#include <TarvoZezuzoz/tests/State/TaskActionFixture.h>
#include <TarvoZezuzoz/Models/HoverCards/DemoClaim.h>
#include <TarvoZezuzoz/State/Composer.h>
#include <TarvoZezuzoz/State/Sheets.h>
#include <TarvoZezuzoz/tests/Support/CaughtMessages.h>
#include <TarvoZezuzoz/tests/Support/ScopedEnvironment.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <algorithm>

namespace statetest {
namespace {

class ScriptVerbs : public TaskActionFixture {
protected:
    // Plays `script` over exactly `tasks`, one step at a time as the test moves the clock.
    void play(const std::string& script, std::vector<ZezuzozTask> tasks = {})
    {
        launch({"TarvoZezuzoz", "-actions", script});
        if (!tasks.empty())
            useTasks(std::move(tasks));
        else
            state();
    }

    void playHeadless(const std::string& script)
    {
        launch({"TarvoZezuzoz", "-snapshot", "shots", "-actions", script});
        state();
    }

    // Runs the next step, which comes a second after the one before finished.
    void nextStep() { clock.advance(ScriptPlayer::stepPause); }
};

TEST_F(ScriptVerbs, TypingAppendsOneCharacterAtATimeAfterTheAskEmptiedTheField)
{
    play("assignask:A-1;assigntype:ab;attestask:A-1:2;attesttype:ne\u0301e");
    state().popovers().setAssignQuery("left over");
    nextStep();
    EXPECT_EQ(state().popovers().assigningTask(), "A-1");
    EXPECT_EQ(state().popovers().assignQuery(), "");
    nextStep();
    EXPECT_EQ(state().popovers().assignQuery(), "a");
    clock.advance(119ms);
    EXPECT_EQ(state().popovers().assignQuery(), "a");
    clock.advance(1ms);
    EXPECT_EQ(state().popovers().assignQuery(), "ab");
    // The step ends one interval after its last character; the next comes a second later.
    clock.advance(120ms);
    nextStep();
    EXPECT_EQ(state().popovers().attestingItem(), "A-1#2");
    nextStep();
    // An accented letter written as two code points is one character to the person typing.
    EXPECT_EQ(state().popovers().attestReason(), "n");
    clock.advance(45ms);
    EXPECT_EQ(state().popovers().attestReason(), "ne\u0301");
    clock.advance(45ms);
    EXPECT_EQ(state().popovers().attestReason(), "ne\u0301e");
    EXPECT_FALSE(state().script().finished());
    clock.advance(45ms);
    EXPECT_TRUE(state().script().finished());
}

TEST_F(ScriptVerbs, EffortsAreNamedTypedAndSaved)
{
    play("effortnew:A-1;efforttype:Login revamp;effortsave:A-1;effort:A-2:Stripe: hardening",
        {sampleTask("A-1", TaskState::building), sampleTask("A-2", TaskState::building)});
    nextStep();
    EXPECT_EQ(state().popovers().namingEffort(), "A-1");
    clock.advance(10s);
    EXPECT_EQ(state().popovers().namingEffort(), std::nullopt);
    EXPECT_EQ(taskNamed("A-1").effort, "Login revamp");
    EXPECT_EQ(taskNamed("A-2").effort, "Stripe: hardening");
}

TEST_F(ScriptVerbs, TaskVerbsReachTheDemoRoad)
{
    auto reviewed = sampleTask("A-3", TaskState::reviewing);
    reviewed.autoReview = AutoReview{ZezuzozData::reviewer(), 5,
        {ReviewRound{1, ReviewRound::Verdict::changesRequested, 2, "1h", "abc fix", {}, {}},
            ReviewRound{2, ReviewRound::Verdict::changesRequested, 1, "5m", {}, {}, {}}},
        "", {}, {}, {}};
    auto agentTask = sampleTask("A-4", TaskState::building);
    agentTask.builder = "codex";
    agentTask.model = "o3";
    play("queued:A-1;request:A-2;request:A-2:rev-1;pass:A-3;pass:A-3;model:A-4;split:A-5;steer:A-1:keep: it small",
        {sampleTask("A-1", TaskState::drafting), sampleTask("A-2", TaskState::reviewing), reviewed, agentTask,
            sampleTask("A-5", TaskState::building)});
    nextStep();
    EXPECT_EQ(taskNamed("A-1").state, TaskState::planning);
    EXPECT_TRUE(taskNamed("A-1").queued);
    nextStep();
    EXPECT_TRUE(taskNamed("A-2").requested.empty()) << "a request needs a login";
    nextStep();
    ASSERT_EQ(taskNamed("A-2").requested.size(), 1u);
    EXPECT_EQ(taskNamed("A-2").requested.front().github, "rev-1");
    nextStep();
    const auto& rounds = taskNamed("A-3").autoReview->rounds;
    EXPECT_EQ(rounds.back().number, 2);
    EXPECT_EQ(rounds.back().verdict, ReviewRound::Verdict::passed);
    EXPECT_EQ(rounds.back().when, "now");
    ASSERT_EQ(taskNamed("A-3").activity.size(), 1u);
    EXPECT_EQ(taskNamed("A-3").activity.front().text, "Passed review round 2");
    nextStep();
    EXPECT_EQ(taskNamed("A-3").activity.size(), 1u) << "a passed round passes once";
    nextStep();
    EXPECT_EQ(taskNamed("A-4").builder, "codex");
    EXPECT_EQ(taskNamed("A-4").model, std::nullopt);
    nextStep();
    nextStep();
    ASSERT_EQ(state().demo().steering().count("A-1"), 1u);
    EXPECT_EQ(state().demo().steering().at("A-1").front().text, "keep: it small");
}

TEST_F(ScriptVerbs, ScheduleTakesThePickItsWordStarts)
{
    play("scheduleask:A-1;schedule:A-1:in;schedule:A-2:In", {sampleTask("A-1", TaskState::planning),
                                                               sampleTask("A-2", TaskState::planning)});
    nextStep();
    EXPECT_EQ(state().popovers().schedulingTask(), "A-1");
    nextStep();
    const auto stepTime = clock.wallNow();
    EXPECT_EQ(state().popovers().schedulingTask(), std::nullopt);
    ASSERT_TRUE(taskNamed("A-1").startAt.has_value());
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(*taskNamed("A-1").startAt - stepTime),
        std::chrono::seconds(3600));
    EXPECT_EQ(taskNamed("A-1").detail, "Scheduled");
    nextStep();
    // Words are not lower-cased: "In" starts no label, so the first pick, the coming midnight.
    const QDateTime midnight = QDateTime::fromSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::seconds>(taskNamed("A-2").startAt->time_since_epoch()).count());
    EXPECT_EQ(midnight.time(), QTime(0, 0));
    EXPECT_GT(*taskNamed("A-2").startAt, clock.wallNow());
}

TEST_F(ScriptVerbs, FillAddsPagedCardsLikeTheGoalsTasksInTurn)
{
    auto first = sampleTask("B-1", TaskState::building, "Billing");
    first.agent = ZezuzozData::agents()[0];
    first.updated = "3h";
    auto second = sampleTask("B-2", TaskState::building, "Billing");
    second.agent = ZezuzozData::agents()[1];
    second.owner = ZezuzozData::oskar();
    play("fill:Billing:3:building;fill:Billing:1:done;fill:Billing:2", {first, second});
    nextStep();
    ASSERT_EQ(state().taskSource().tasks().size(), 5u);
    EXPECT_EQ(taskNamed("FIL-1").title, "Paged card #1");
    EXPECT_EQ(taskNamed("FIL-1").state, TaskState::building);
    EXPECT_EQ(taskNamed("FIL-1").agent->name, first.agent->name);
    EXPECT_EQ(taskNamed("FIL-1").updated, "3h");
    EXPECT_EQ(taskNamed("FIL-2").owner.name, ZezuzozData::oskar().name);
    EXPECT_EQ(taskNamed("FIL-3").agent->name, first.agent->name);
    nextStep();
    EXPECT_EQ(state().taskSource().tasks().back().state, TaskState::merged) << "an unknown state word gives merged";
    nextStep();
    EXPECT_EQ(state().taskSource().tasks().size(), 6u) << "fill needs a state word";
}

TEST_F(ScriptVerbs, LayoutAndGotoMoveTheGoalPage)
{
    play("layout:timeline;layout:grid;goto:Billing: v2");
    nextStep();
    EXPECT_EQ(state().preferences().layout(), GoalLayout::timeline);
    nextStep();
    EXPECT_EQ(state().preferences().layout(), GoalLayout::timeline);
    nextStep();
    EXPECT_EQ(state().navigation().destination(), Destination::goal("Billing: v2"));
}

struct Notice {
    QString name;
    QVariant object;
    QVariantMap details;
    friend bool operator==(const Notice&, const Notice&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Notice& notice)
    {
        return out << notice.name.toStdString() << " " << notice.object.toString().toStdString() << " "
                   << notice.object.toStringList().join(",").toStdString() << " " << notice.details.size();
    }
};

TEST_F(ScriptVerbs, ViewNoticesCarryTheirWords)
{
    play("inbox:team;board:top;board:bottom;reply:c-1;assignpick:A-1;stopline:liftask;stopline:liftask:org/web;"
         "diff:open:file.ts;tab:session;planchanges:x;prompt:A-1;prompt:A-1:no;mention:@ma: hi;pickerkey:left;"
         "pickerkey:up;secret:save:KEY;secret:add;admin:add;admin:add:rev-1;whatsnew:1.2:all;lightbox:zoom:2");
    ScopedEnvironment environment;
    environment.set("TARVO_SCRIPT_SECRET_KEY", QByteArray("a:b"));
    std::vector<Notice> posted;
    QObject::connect(&state().script(), &ScriptPlayer::posted, &state(),
        [&posted](const QString& name, const QVariant& object, const QVariantMap& details) {
            posted.push_back({name, object, details});
        });
    clock.advance(30s);
    const std::vector<Notice> expected{
        {"InboxView.demo", QString("team"), {}},
        {"BoardColumns.demoScroll", {}, {}},
        {"TaskTimeline.demoReply", QString("c-1"), {}},
        {"AssignPopover.demoPick", QString("A-1"), {}},
        {"LineStoppedBanner.demoLift", {}, {}},
        {"LineStoppedBanner.demoLift", QString("org/web"), {}},
        {"DiffView.demo", QStringList{"open", "file.ts"}, {}},
        {"TaskFocusView.demoTab", QString("session"), {}},
        {"PlanSection.demoToggle", {}, {}},
        {"PermissionPromptCard.demoAnswer", {}, {{"task", QString("A-1")}, {"choice", QString("yes")}}},
        {"PermissionPromptCard.demoAnswer", {}, {{"task", QString("A-1")}, {"choice", QString("no")}}},
        {"TaskComposer.demoType", {}, {{"text", QString("@ma: hi")}}},
        {"MentionKey.demo", QString("up"), {}},
        {"SecretsSettings.demoSave", {}, {{"name", QString("KEY")}, {"value", QString("a:b")}}},
        {"SecretsSettings.demoAdd", {}, {}},
        {"ZezuzozAdminsCard.demo", {}, {{"action", QString("add")}, {"login", QString("rev-1")}}},
        {"RunnerChangesSheet.demoOpen", QString("1.2"), {{"all", true}}},
        {"ProofLightboxView.demoZoom", QStringList{"zoom", "2"}, {}},
    };
    EXPECT_EQ(posted, expected);
}

// A secret's value never travels in the script, where the process list shows it: the step names
// the secret and the value comes from the environment, which gives it up once read. A step that
// carries a value runs nothing, and nothing told ever holds a value.
TEST_F(ScriptVerbs, SecretStepsTakeTheirValueFromTheEnvironmentAndNeverTellIt)
{
    struct SecretRow {
        const char* step;
        std::optional<QByteArray> waiting;
        std::optional<QString> saved;
        const char* told;
        bool leftWaiting;
    };
    const std::vector<SecretRow> rows{
        {"secret:save:NPM_TOKEN", QByteArray("hunter2-waiting"), QString("hunter2-waiting"), nullptr, false},
        {"secret:save:NPM_TOKEN:hunter2-inline", QByteArray("hunter2-waiting"), std::nullopt,
         "secret:save takes the secret's name only, its value from TARVO_SCRIPT_SECRET_NPM_TOKEN: step not run", true},
        {"secret:save:NPM_TOKEN", std::nullopt, std::nullopt, "secret:save:NPM_TOKEN has no value in TARVO_SCRIPT_SECRET_NPM_TOKEN: step not run",
         false},
        {"secret:save:NPM_TOKEN", QByteArray(""), std::nullopt, "secret:save:NPM_TOKEN has no value in TARVO_SCRIPT_SECRET_NPM_TOKEN: step not run",
         false},
        {"secret:save:npm-token", QByteArray("hunter2-waiting"), std::nullopt,
         "secret:save takes the secret's name only, its value from TARVO_SCRIPT_SECRET_NAME: step not run", true},
    };
    for (const SecretRow& row : rows) {
        SCOPED_TRACE(row.step);
        ScopedEnvironment environment;
        environment.set("TARVO_SCRIPT_SECRET_NPM_TOKEN", row.waiting);
        CaughtMessages messages;
        play(row.step);
        std::vector<Notice> posted;
        QObject::connect(&state().script(), &ScriptPlayer::posted, &state(),
            [&posted](const QString& name, const QVariant& object, const QVariantMap& details) {
                posted.push_back({name, object, details});
            });
        nextStep();
        ASSERT_TRUE(state().script().finished());
        std::vector<Notice> expected;
        if (row.saved)
            expected.push_back({"SecretsSettings.demoSave", {}, {{"name", QString("NPM_TOKEN")}, {"value", *row.saved}}});
        EXPECT_EQ(posted, expected);
        EXPECT_EQ(qEnvironmentVariableIsSet("TARVO_SCRIPT_SECRET_NPM_TOKEN"), row.leftWaiting)
            << "a value read is gone from the environment; one left unread stays";
        for (const QString& message : CaughtMessages::caught())
            EXPECT_FALSE(message.contains("hunter2")) << message.toStdString();
        if (row.told)
            EXPECT_NE(std::ranges::find(CaughtMessages::caught(), QString(row.told)), CaughtMessages::caught().end());
    }
}

// A person's hover notice carries the first name as its "name" entry, and a task reference's notice
// carries one claim for every view that shows the task, so only one card opens.
TEST_F(ScriptVerbs, HoverNoticesNameTheFirstNameAndCarryOneClaim)
{
    play("hoverperson:Oskar;hoverref:A-1");
    std::vector<Notice> posted;
    QObject::connect(&state().script(), &ScriptPlayer::posted, &state(),
        [&posted](const QString& name, const QVariant& object, const QVariantMap& details) {
            posted.push_back({name, object, details});
        });
    clock.advance(30s);
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0], (Notice{"PersonHover.demoHover", {}, {{"name", QString("Oskar")}}}));
    EXPECT_EQ(posted[1].name, "TaskRefHover.demoHover");
    EXPECT_EQ(posted[1].details, (QVariantMap{{"id", QString("A-1")}}));
    const auto claim = DemoClaim::of(posted[1].object);
    ASSERT_TRUE(claim);
    EXPECT_FALSE(claim->taken);
}

TEST_F(ScriptVerbs, LightboxAndPageViewerCloseTheLightbox)
{
    play("lightbox:close;pageviewer:close");
    state().showLightbox(ProofLightbox{ProofLightbox::Page{"<p>hi</p>", "Page", false}});
    nextStep();
    EXPECT_FALSE(state().lightbox().has_value());
    state().showLightbox(ProofLightbox{ProofLightbox::Diagram{"<svg/>", "Flow"}});
    nextStep();
    EXPECT_FALSE(state().lightbox().has_value());
}

TEST_F(ScriptVerbs, StopTheLineFieldsAndComposerWords)
{
    play("stopline:open;stopline:reason:Prod is down: hold;stopline:repo:org/web;idea:Passkeys;brief:Let people: "
         "sign in;title:Passkeys v2;toast:Ready: go;ui:goal;ui:compose");
    clock.advance(3s);
    EXPECT_TRUE(state().sheets().showsStopTheLine());
    EXPECT_EQ(state().sheets().stopLineReason(), "Prod is down: hold");
    EXPECT_EQ(state().sheets().stopLineTarget(), LineStop::Target::ofRepo("org/web"));
    clock.advance(3s);
    EXPECT_EQ(state().composer().draft().title, "Passkeys v2");
    EXPECT_EQ(state().composer().draft().body, "Let people: sign in");
    clock.advance(1s);
    EXPECT_EQ(toastText(), "Ready: go");
    clock.advance(1s);
    EXPECT_EQ(state().sheets().goalSheet(), MachineSheet::makeNew());
    clock.advance(1s);
    EXPECT_TRUE(state().composer().isComposing());
}

TEST_F(ScriptVerbs, GreenForecastAndHandSetUpASampleTask)
{
    auto task = sampleTask("A-1", TaskState::reviewing);
    task.doneWhen = {DoneCriterion{"works", DoneCriterion::ProofKind::tests, DoneCriterion::Status::failed, {}}};
    task.pr = PullRequest{.number = 7, .checks = {CICheck{"e2e", CICheck::Status::failed, "1:00", true, std::nullopt}}};
    task.checksFailing = true;
    auto asking = sampleTask("A-2", TaskState::planning);
    asking.hand = HandRaise{HandRaise::Reason::needsInput, "5m", ZezuzozData::me(), "Which one?", "", {},
        {{"REST only", "", true}, {"Both", "", false}}};
    play("green:A-1;forecast:A-1:overlap;forecast:A-1:conflict:ATL-9;forecast:A-1;hand:A-2", {task, asking});
    nextStep();
    EXPECT_EQ(taskNamed("A-1").doneWhen.front().status, DoneCriterion::Status::proven);
    EXPECT_EQ(taskNamed("A-1").pr->checks.front().status, CICheck::Status::passed);
    EXPECT_FALSE(taskNamed("A-1").checksFailing);
    nextStep();
    const auto overlap = *taskNamed("A-1").mergeForecast;
    ASSERT_EQ(overlap.overlaps.size(), 1u);
    EXPECT_EQ(overlap.overlaps.front().task, "ATL-150");
    EXPECT_EQ(overlap.checkedAt, std::nullopt);
    nextStep();
    const auto conflict = *taskNamed("A-1").mergeForecast;
    EXPECT_EQ(conflict.conflicts, (std::vector<std::string>{"src/auth/session.ts", "src/auth/tokens.ts"}));
    EXPECT_EQ(conflict.since, "ATL-9");
    EXPECT_EQ(conflict.base, "main");
    nextStep();
    EXPECT_EQ(taskNamed("A-1").mergeForecast->since, "ATL-9") << "forecast needs a kind";
    nextStep();
    EXPECT_FALSE(taskNamed("A-2").hand.has_value());
    EXPECT_EQ(taskNamed("A-2").liveLog, "Planning with your answer: REST only");
}

TEST_F(ScriptVerbs, PolicyVerbsChangeTheDemoPolicy)
{
    play("autofix:off;automerge:no;area:Auth:off;area:Nowhere;reviews:HIGH:3;reviews:low:x;accept:Docs site:High");
    clock.advance(7s);
    EXPECT_FALSE(state().policyInForce().autoFixMerges);
    EXPECT_FALSE(state().policyInForce().autoMerges);
    const auto& areas = state().policyInForce().sensitiveAreas;
    const auto auth = std::ranges::find(areas, std::string("Auth"), &SensitiveArea::name);
    ASSERT_NE(auth, areas.end());
    EXPECT_FALSE(auth->enabled);
    EXPECT_EQ(areas.size(), RiskPolicy::defaultSensitiveAreas().size());
    EXPECT_EQ(state().policyInForce().finalReviews.at(RiskLevel::high), 3);
    EXPECT_EQ(state().policyInForce().finalReviews.at(RiskLevel::low), 1);
    const RiskAcceptance acceptance = state().operations().acceptances().at("goal-docs");
    EXPECT_EQ(acceptance.autoMergeUpTo, RiskLevel::high);
    EXPECT_EQ(acceptance.when, "just now");
    EXPECT_EQ(acceptance.acceptedBy.name, ZezuzozData::me().name);
}

// A script acts on a factory only in a headless run, whose settings hold only a factory it signed
// in to itself.
TEST_F(ScriptVerbs, ReadyWaitsForTheFactory)
{
    playHeadless("ready:now;go:inbox");
    clock.advance(5s);
    EXPECT_NE(state().navigation().destination().kind(), Destination::Kind::inbox);
    EXPECT_FALSE(state().script().finished());
    goLiveWith();
    clock.advance(ScriptPlayer::poll);
    clock.advance(ScriptPlayer::stepPause);
    EXPECT_EQ(state().navigation().destination().kind(), Destination::Kind::inbox);
    EXPECT_TRUE(state().script().finished());
}

TEST_F(ScriptVerbs, LiveTheRequestVerbSendsTheLogin)
{
    playHeadless("request:t1:mira");
    goLiveWith();
    nextStep();
    EXPECT_EQ(sentOne(), parsed(R"({"type":"task.requestReviewers","id":"t1","add":["mira"],"remove":[]})"));
}

} // namespace
} // namespace statetest
