#include "ManualClock.h"

#include <TarvoZezuzoz/Platform/DefaultsStore.h>
#include <TarvoZezuzoz/State/Updater.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

using namespace std::chrono_literals;
using P = UpdatePhase;

// Sets TARVO_UPDATE_DEMO (and, when given, TARVO_UPDATES_URL) for one test.
class UpdaterTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        qunsetenv("TARVO_UPDATE_DEMO");
        qunsetenv("TARVO_UPDATES_URL");
    }
    void demo(const char* value) { qputenv("TARVO_UPDATE_DEMO", value); }
    // Moves the clock on in small steps, as the demo's own timers do.
    void pass(std::chrono::milliseconds time)
    {
        for (auto left = time; left > 0ms; left -= 10ms)
            clock.advance(10ms);
    }

    QTemporaryDir folder;
    DefaultsStore defaults{folder.filePath(QStringLiteral("app.ini"))};
    ManualClock clock;
    Updater updater{clock, defaults};
};

TEST_F(UpdaterTest, WithoutADemoNothingStartsAndNothingChecks)
{
    for (const char* setting : {"", "0", "yes"}) {
        SCOPED_TRACE(setting);
        demo(setting);
        EXPECT_FALSE(Updater::isDemo());
        EXPECT_FALSE(updater.startDemo());
        updater.start();
        EXPECT_EQ(updater.phase(), UpdatePhase{});
        EXPECT_FALSE(updater.canCheckNow());
        EXPECT_FALSE(updater.showsToast());
        EXPECT_FALSE(updater.releaseNotesURL());
        EXPECT_EQ(clock.pendingCount(), 0u);
    }
}

TEST_F(UpdaterTest, TheUpdateDemoWaitsForTheOfferToBeTakenThenRunsToTheRelaunch)
{
    demo("1");
    updater.start();
    EXPECT_EQ(updater.phase(), UpdatePhase{P::Checking{}});
    EXPECT_FALSE(updater.canCheckNow());
    pass(2s);
    EXPECT_EQ(updater.phase(), UpdatePhase{P::Available{"0.2.0"}});
    EXPECT_TRUE(updater.showsToast());
    EXPECT_TRUE(updater.canCheckNow());
    pass(1min);
    EXPECT_EQ(updater.phase(), UpdatePhase{P::Available{"0.2.0"}}) << "the offer stands until it is taken";

    std::vector<UpdatePhase> seen;
    QObject::connect(&updater, &Updater::phaseChanged, [&] { seen.push_back(updater.phase()); });
    updater.perform(P::Action::install);
    pass(5100ms + 880ms + 2s + 200ms);
    ASSERT_EQ(seen.size(), 51u + 11u + 2u);
    EXPECT_EQ(seen[0], UpdatePhase{(P::Downloading{0, 48'000'000})});
    EXPECT_EQ(seen[1], UpdatePhase{(P::Downloading{960'000, 48'000'000})});
    EXPECT_EQ(seen[50], UpdatePhase{(P::Downloading{48'000'000, 48'000'000})});
    EXPECT_EQ(seen[51], UpdatePhase{P::Extracting{0}});
    EXPECT_EQ(seen[61], UpdatePhase{P::Extracting{1}});
    EXPECT_EQ(seen[62], UpdatePhase{P::Installing{}});
    EXPECT_EQ(seen[63], UpdatePhase{P::ReadyToRelaunch{"0.2.0"}});
    EXPECT_TRUE(updater.demoRunning()) << "the demo waits at the relaunch";
    updater.perform(P::Action::relaunch);
    EXPECT_EQ(updater.phase(), UpdatePhase{});
    EXPECT_FALSE(updater.demoRunning());
}

TEST_F(UpdaterTest, UpdateAndRestartRunsTheDemoToItsEndByItself)
{
    demo("1");
    updater.start();
    pass(2s);
    updater.updateAndRestart();
    EXPECT_TRUE(updater.relaunchWhenReady());
    pass(5100ms + 880ms + 2s + 100ms);
    EXPECT_EQ(updater.phase(), UpdatePhase{P::ReadyToRelaunch{"0.2.0"}});
    pass(1900ms);
    EXPECT_TRUE(updater.demoRunning());
    pass(200ms);
    EXPECT_EQ(updater.phase(), UpdatePhase{}) << "relaunched two seconds after the update was ready";
    EXPECT_FALSE(updater.demoRunning());
    EXPECT_FALSE(updater.relaunchWhenReady());
}

TEST_F(UpdaterTest, CancelDismissAndASecondStartEndOrKeepTheDemo)
{
    demo("1");
    updater.start();
    EXPECT_TRUE(updater.startDemo()) << "a demo already running goes on";
    pass(2s);
    updater.dismiss();
    EXPECT_EQ(updater.phase(), UpdatePhase{});
    EXPECT_FALSE(updater.demoRunning());
    pass(10s);
    EXPECT_EQ(updater.phase(), UpdatePhase{}) << "the ended demo's timers do nothing";

    updater.start();
    pass(2s);
    updater.perform(P::Action::install);
    pass(500ms);
    ASSERT_TRUE(updater.phase().is<P::Downloading>());
    updater.perform(P::Action::cancel);
    pass(10s);
    EXPECT_EQ(updater.phase(), UpdatePhase{});
}

TEST_F(UpdaterTest, TheUpToDateDemoFadesBackToIdleAndCanBeReplayed)
{
    demo("uptodate");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        updater.perform(P::Action::retry);
        EXPECT_EQ(updater.phase(), UpdatePhase{P::Checking{}});
        pass(1500ms);
        EXPECT_EQ(updater.phase(), UpdatePhase{P::UpToDate{}});
        EXPECT_FALSE(updater.demoRunning());
        EXPECT_FALSE(updater.showsToast());
        pass(3900ms);
        EXPECT_EQ(updater.phase(), UpdatePhase{P::UpToDate{}});
        pass(200ms);
        EXPECT_EQ(updater.phase(), UpdatePhase{});
    }
}

TEST_F(UpdaterTest, AMessageIsClearedOnlyWhileItIsStillShown)
{
    demo("uptodate");
    updater.start();
    pass(1500ms);
    ASSERT_EQ(updater.phase(), UpdatePhase{P::UpToDate{}});
    pass(2s);
    updater.startDemo();
    EXPECT_EQ(updater.phase(), UpdatePhase{P::Checking{}});
    pass(2100ms);
    EXPECT_EQ(updater.phase(), UpdatePhase{P::UpToDate{}}) << "the first message's timer left the second standing";
    pass(3500ms);
    EXPECT_EQ(updater.phase(), UpdatePhase{}) << "the second message's own timer cleared it";
}

TEST_F(UpdaterTest, TheToastStaysAwayForTheDismissedVersion)
{
    demo("1");
    updater.start();
    pass(2s);
    ASSERT_TRUE(updater.showsToast());
    updater.dismissToast();
    EXPECT_FALSE(updater.showsToast());
    updater.perform(P::Action::install);
    pass(9s);
    EXPECT_TRUE(updater.phase().is<P::ReadyToRelaunch>());
    EXPECT_FALSE(updater.showsToast()) << "still the dismissed version";
}

TEST_F(UpdaterTest, TheDemosReleaseNotesAreTheChangelogUnderTheUpdatesAddress)
{
    demo("1");
    const QString own = QCoreApplication::applicationVersion();
    const QString current = own.isEmpty() ? QStringLiteral("0.1.26") : own;
    qputenv("TARVO_UPDATES_URL", "https://notes.example.org/app#top");
    EXPECT_FALSE(updater.releaseNotesURL()) << "no demo running yet";
    updater.start();
    const auto url = updater.releaseNotesURL();
    ASSERT_TRUE(url);
    EXPECT_EQ(url->toString(), QStringLiteral("https://notes.example.org/changelog.html?from=0.1.22&to=") + current);

    qputenv("TARVO_UPDATES_URL", "file:///srv/notes");
    EXPECT_EQ(updater.releaseNotesURL(), QUrl(QStringLiteral("file:///srv/notes/releases/") + current +
                                              QStringLiteral("/notes.html")))
        << "an address without a host is kept as built";
    qputenv("TARVO_UPDATES_URL", "https://bad host");
    EXPECT_FALSE(updater.releaseNotesURL());
}

// A check's answer and its time are kept for the status line; the channel lives in the settings,
// and changing it forgets the answer, which belonged to the other channel.
TEST_F(UpdaterTest, TheLastAnswerIsKeptUntilTheChannelChanges)
{
    struct AnswerRow {
        const char* demo;
        std::chrono::milliseconds until;
        UpdateStatus::CheckResult result;
    };
    for (const AnswerRow& row : {AnswerRow{"uptodate", 1500ms, std::optional<std::string>()},
                                 AnswerRow{"1", 2s, std::optional<std::string>("0.2.0")}}) {
        SCOPED_TRACE(row.demo);
        demo(row.demo);
        Updater checking{clock, defaults};
        EXPECT_FALSE(checking.result());
        EXPECT_FALSE(checking.lastChecked());
        checking.start();
        pass(row.until);
        EXPECT_EQ(checking.result(), row.result);
        EXPECT_EQ(checking.lastChecked(), clock.wallNow());
        checking.perform(P::Action::cancel);
    }

    EXPECT_EQ(updater.channel(), Updater::Channel::stable);
    demo("uptodate");
    updater.start();
    pass(1500ms);
    ASSERT_TRUE(updater.result());
    const auto checkedAt = updater.lastChecked();
    updater.setChannel(Updater::Channel::beta);
    EXPECT_EQ(defaults.string(Updater::channelKey), "beta");
    EXPECT_FALSE(updater.result()) << "the answer was the other channel's";
    EXPECT_EQ(updater.lastChecked(), checkedAt);
    EXPECT_EQ(Updater(clock, defaults).channel(), Updater::Channel::beta) << "kept across launches";
}

TEST_F(UpdaterTest, WithoutAFeedAutomaticChecksStayOff)
{
    EXPECT_FALSE(updater.automaticChecks());
    updater.setAutomaticChecks(true);
    EXPECT_FALSE(updater.automaticChecks());
    EXPECT_FALSE(defaults.contains(Updater::automaticChecksKey));
}

} // namespace
