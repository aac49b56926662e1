#include <TarvoZezuzoz/tests/State/TaskActionFixture.h>

#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/ScriptHost.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/State/Sheets.h>
#include <TarvoZezuzoz/State/TaskPopovers.h>

#include <QStringList>

namespace statetest {
namespace {

// Records what the script asked of the headless window; shots end when the test says so.
class RecordingHost final : public ScriptHost {
public:
    std::vector<std::string> calls;
    std::function<void()> pendingShot;

    void click(QPointF at) override { record("click", at); }
    void doubleClick(QPointF at) override { record("doubleclick", at); }
    void rightClick(QPointF at) override { record("rightclick", at); }
    void scroll(QPointF at, QPointF by, bool command) override
    {
        record("scroll", at);
        record(command ? "by-cmd" : "by", by);
    }
    void press(const std::string& key) override { calls.push_back("press " + key); }
    void pickMenuItem(const std::string& title) override { calls.push_back("pick " + title); }
    void showMenuBarMenu(const std::string& title) override { calls.push_back("menubar " + title); }
    void settleThenShoot(const std::string& name, std::function<void()> done) override
    {
        calls.push_back("shot " + name);
        pendingShot = std::move(done);
    }
    void stepFailed(const std::string& reason) override { calls.push_back("failed " + reason); }

private:
    void record(const std::string& what, QPointF at)
    {
        calls.push_back(what + " " + QString::number(at.x()).toStdString() + "," + QString::number(at.y()).toStdString());
    }
};

struct HostNotice {
    QString name;
    QVariant object;
    QVariantMap details;
    friend bool operator==(const HostNotice&, const HostNotice&) = default;
};

class ScriptHostVerbs : public TaskActionFixture {
protected:
    void play(const std::string& script, std::vector<ZezuzozTask> tasks = {})
    {
        launch({"TarvoZezuzoz", "-actions", script});
        state().script().setHost(&host);
        if (!tasks.empty())
            useTasks(std::move(tasks));
    }
    void nextStep() { clock.advance(ScriptPlayer::stepPause); }

    RecordingHost host;
};

TEST_F(ScriptHostVerbs, InputVerbsReachTheWindowOnlyWithTheWordsTheyNeed)
{
    play("click:120:40.5;click:A-1;click:7;scroll:10:20:0:-300:cmd;scroll:1:2:3;doubleclick:5:6;doubleclick:5;"
         "key:cmd+shift+k;rightclick:30;menupick:Copy: link;menubar:File;scroll:a:b:c:d",
         {sampleTask("A-1", TaskState::building), sampleTask("7", TaskState::building)});
    clock.advance(60s);
    const std::vector<std::string> expected{"click 120,40.5", "scroll 10,20", "by-cmd 0,-300", "doubleclick 5,6", "press cmd+shift+k",
                                            "rightclick 30,0", "pick Copy: link", "menubar File", "scroll 0,0", "by 0,0"};
    EXPECT_EQ(host.calls, expected);
    // "click" with one word, or with words that are no point, selects the task of that id.
    EXPECT_EQ(state().navigation().selectedTask(), "7");
    EXPECT_TRUE(state().script().finished());
}

TEST_F(ScriptHostVerbs, AShotHoldsTheScriptUntilItIsTaken)
{
    play("shot:board;toast:after");
    nextStep();
    ASSERT_EQ(host.calls, std::vector<std::string>{"shot board"});
    clock.advance(30s);
    EXPECT_FALSE(state().toast().has_value()) << "the next step waits for the shot";
    host.pendingShot();
    clock.advance(ScriptPlayer::poll);
    nextStep();
    ASSERT_TRUE(state().toast().has_value());
    EXPECT_EQ(state().toast()->text, "after");
    EXPECT_TRUE(state().script().finished());
}

TEST_F(ScriptHostVerbs, WithoutAWindowInputAndShotsDoNothingAndTheScriptGoesOn)
{
    launch({"TarvoZezuzoz", "-actions", "shot:board;key:esc;doubleclick:1:2;go:inbox"});
    state();
    clock.advance(10s);
    EXPECT_EQ(state().navigation().destination().kind(), Destination::Kind::inbox);
    EXPECT_TRUE(state().script().finished());
}

TEST_F(ScriptHostVerbs, AttestSignsOffTheCriterionWithTheTypedReason)
{
    auto task = sampleTask("A-1", TaskState::reviewing);
    task.doneWhen = {DoneCriterion{}, DoneCriterion{}};
    task.doneWhen[0].text = "Logs in";
    task.doneWhen[1].text = "Logs out";
    play("attestask:A-1:1;attesttype:ok;attest:A-1:1;attest:A-1:9", {task});
    clock.advance(5s);
    EXPECT_EQ(state().popovers().attestingItem(), std::nullopt);
    EXPECT_EQ(state().popovers().attestReason(), "");
    EXPECT_EQ(taskNamed("A-1").doneWhen[1].status, DoneCriterion::Status::proven);
    EXPECT_NE(taskNamed("A-1").doneWhen[0].status, DoneCriterion::Status::proven);
    clock.advance(2s);
    EXPECT_TRUE(state().script().finished()) << "a criterion that is not there signs off nothing";
}

TEST_F(ScriptHostVerbs, BannerAndDocPeerNoticesCarryTheirWords)
{
    play("banner:A-1;docpeer:ma:ff8800;docpeer:ma:ff8800:x;docpeer:../../evil:00ff00:x;docpeer:ma");
    std::vector<HostNotice> posted;
    QObject::connect(&state().script(), &ScriptPlayer::posted, &state(), [&posted](const QString& name, const QVariant& object, const QVariantMap& details) {
        posted.push_back({name, object, details});
    });
    clock.advance(10s);
    const QVariantMap plain{{"login", QString("ma")}, {"name", QString("Ma")}, {"color", QString("#ff8800")}, {"avatar", QString()}};
    QVariantMap pictured = plain;
    pictured["avatar"] = QString("https://github.com/ma.png");
    const std::vector<HostNotice> expected{
        {"Notifier.demoOpen", QString("A-1"), {}},
        {"DocPage.demoPeer", {}, plain},
        {"DocPage.demoPeer", {}, pictured},
        // The login stays one segment of the picture's address.
        {"DocPage.demoPeer", {}, {{"login", QString("../../evil")}, {"name", QString("../../evil")}, {"color", QString("#00ff00")},
                                  {"avatar", QString("https://github.com/..%2F..%2Fevil.png")}}},
    };
    EXPECT_EQ(posted, expected);
}

TEST_F(ScriptHostVerbs, WaitsForTheFactoryGiveUpAndTheScriptGoesOn)
{
    play("editgoal:Nope;runnercheck:x;waitsignedin:m-1;go:inbox");
    nextStep();
    clock.advance(29s);
    EXPECT_EQ(state().script().finished(), false) << "the goal is looked for about 30 s";
    // Without a client each wait runs its polls out: 30 s, 30 s, then 15 minutes.
    clock.advance(15min);
    EXPECT_NE(state().navigation().destination().kind(), Destination::Kind::inbox);
    clock.advance(16min);
    EXPECT_EQ(state().navigation().destination().kind(), Destination::Kind::inbox);
    EXPECT_EQ(state().sheets().goalSheet(), std::nullopt);
    EXPECT_TRUE(state().script().finished());
}

TEST_F(ScriptHostVerbs, ReadyGivesUpAfterItsLimitInsteadOfWaitingForEver)
{
    play("ready:x;toast:after");
    nextStep();
    clock.advance(ScriptPlayer::readyLimit - 1s);
    EXPECT_FALSE(state().toast().has_value());
    clock.advance(2s + ScriptPlayer::stepPause);
    ASSERT_TRUE(state().toast().has_value());
}

TEST_F(ScriptHostVerbs, OnlyADemoLaunchPlaysAScript)
{
    // A script kept in the settings file, or one given to a launch that asks for no demo, never runs.
    launch({"TarvoZezuzoz", "-mock", "no", "-actions", "toast:played"});
    state();
    clock.advance(5s);
    EXPECT_FALSE(state().toast().has_value());
    EXPECT_TRUE(state().script().finished());
    launch({"TarvoZezuzoz"});
    appDefaults().setString("actions", "toast:played");
    state();
    clock.advance(5s);
    EXPECT_FALSE(state().toast().has_value());
}

TEST_F(ScriptHostVerbs, AScriptNeverActsOnASignedInFactoryOutsideAHeadlessRunAndSaysWhy)
{
    launch({"TarvoZezuzoz", "-actions", "wait:2;toast:played"});
    auto socket = live();
    QStringList refusals;
    QObject::connect(&state().script(), &ScriptPlayer::refused, &state(), [&](const QString& reason) { refusals.append(reason); });
    // Its first step says why it does not play.
    clock.advance(ScriptPlayer::stepPause);
    ASSERT_TRUE(state().toast().has_value()) << "the script must not end in silence";
    EXPECT_TRUE(state().toast()->text.starts_with("The demo script doesn't play while signed in to ")) << state().toast()->text;
    ASSERT_EQ(refusals.size(), 1);
    EXPECT_EQ(refusals.front().toStdString(), state().toast()->text);
    clock.advance(10s);
    EXPECT_FALSE(state().toast().has_value() && state().toast()->text == "played");
    EXPECT_EQ(refusals.size(), 1) << "told once, not once a step";
    EXPECT_TRUE(state().script().finished());
}

} // namespace
} // namespace statetest
