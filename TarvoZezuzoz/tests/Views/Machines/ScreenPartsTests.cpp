// The parts of the machines screen on their own: the recently ended sessions (how many, whose, the
// open row and its last screen), the connection pill per state of the live link, and the too-new
// banner's update button.

#include <TarvoZezuzoz/tests/Views/Machines/MachinesScreenFixture.h>

#include <TarvoZezuzoz/Components/EqualDigitsLabel.h>
#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/State/Updater.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>

namespace machinesscreentest {
namespace {

class RecentEndsTest : public MachinesScreenFixture {
protected:
    RecentEnds& section()
    {
        if (!m_section) {
            m_section = std::make_unique<RecentEnds>(state());
            m_section->resize(760, 600);
            m_section->setPalette(Theme::palette(Scheme::light));
            m_section->show();
            settle();
        }
        return *m_section;
    }

    std::vector<QString> rowTitles()
    {
        std::vector<QString> titles;
        for (EndRow* row : section().rows())
            titles.push_back(row->findChild<QLabel*>(QStringLiteral("endRow.title"))->text());
        return titles;
    }

    EndRow* row(const std::string& id)
    {
        for (EndRow* row : section().rows())
            if (row->record().id() == id)
                return row;
        return nullptr;
    }

    // The row's part's text; a row not made yet has none.
    QString partText(EndRow* row, const char* name) { return row ? row->findChild<QLabel*>(QLatin1String(name))->text() : QStringLiteral("(no row)"); }
    // The age is set in digits of one width, so the column of ages stays even as they count up.
    QString ageOf(EndRow* row)
    {
        auto* age = row ? row->findChild<EqualDigitsLabel*>(QStringLiteral("endRow.age")) : nullptr;
        return age ? age->text() : QStringLiteral("(no age of equal digits)");
    }
    bool partShown(EndRow* row, const char* name) { return row->findChild<QWidget*>(QLatin1String(name))->isVisibleTo(row); }
    bool oneLine(EndRow* row) { return row->findChild<ThemedLabel*>(QStringLiteral("endRow.explanation"))->elidedAtEnd(); }

    void clickRow(EndRow* row)
    {
        ASSERT_TRUE(row);
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() - 4, 4));
        settle();
    }

    void TearDown() override
    {
        m_section.reset();
        MachinesScreenFixture::TearDown();
    }

    std::unique_ptr<RecentEnds> m_section;
};

TEST_F(RecentEndsTest, ShowsTheNewestSixWithARuleBetweenRows)
{
    goLiveWith(threeMachines());
    for (int index = 1; index <= 8; ++index)
        endSession("m1", ended("e" + std::to_string(index), Wire::EndCause::exited, std::chrono::minutes(10 - index)));
    std::vector<std::string> ids;
    for (EndRow* shown : section().rows())
        ids.push_back(shown->record().id());
    EXPECT_EQ(ids, (std::vector<std::string>{"e8", "e7", "e6", "e5", "e4", "e3"})) << "the client's order, newest first";
    EXPECT_EQ(section().findChildren<Hairline*>().size(), 5u) << "no rule above the first row";
    EXPECT_EQ(ageOf(row("e8")), QStringLiteral("2m"));
}

TEST_F(RecentEndsTest, AgesMoveOnWhileTheSectionShows)
{
    goLiveWith(threeMachines());
    endSession("m1", ended("e1", Wire::EndCause::exited, 30s));
    EXPECT_EQ_SOON(ageOf(row("e1")), QStringLiteral("now"));
    EndRow* const shown = row("e1");
    const struct {
        std::chrono::minutes later;
        const char* age;
    } steps[] = {{1min, "1m"}, {59min, "1h"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.age);
        clock.setWall(clock.wallNow() + step.later);
        ASSERT_TRUE(timers->fire("ages"));
        EXPECT_EQ_SOON(ageOf(row("e1")), QString::fromLatin1(step.age));
        EXPECT_EQ(row("e1"), shown) << "the row is kept, open or not";
    }
}

TEST_F(RecentEndsTest, TitlesSayWhoEndedIt)
{
    goLiveWith(threeMachines());
    endSession("m1", ended("mine", Wire::EndCause::killed, 1min, "tester"));
    endSession("m2", ended("theirs", Wire::EndCause::killed, 2min, "mira"));
    endSession("m2", ended("nobody", Wire::EndCause::killed, 3min));
    endSession("m2", ended("exited", Wire::EndCause::exited, 4min, "tester"));
    endSession("m1", ended("strange", Wire::EndCause::fromRaw("meteor"), 5min));
    ASSERT_SOON(row("strange"));
    EXPECT_EQ_SOON(partText(row("mine"), "endRow.title"), QStringLiteral("You ended it"));
    EXPECT_EQ(partText(row("theirs"), "endRow.title"), QStringLiteral("Ended by mira"));
    EXPECT_EQ(partText(row("nobody"), "endRow.title"), QStringLiteral("Ended by someone"));
    EXPECT_EQ(partText(row("exited"), "endRow.title"), QStringLiteral("Exited"));
    EXPECT_EQ(partText(row("strange"), "endRow.title"), QStringLiteral("Ended, cause unknown"));
    EXPECT_EQ(partText(row("mine"), "endRow.explanation"), QStringLiteral("Killed from Tarvo."));
    EXPECT_EQ(partText(row("nobody"), "endRow.explanation"), QStringLiteral("Someone pressed Kill or cancelled the task."));
    EXPECT_EQ(partText(row("exited"), "endRow.explanation"), QStringLiteral("Killed from Tarvo.")) << "by counts for the sentence whatever the cause";
    EXPECT_EQ(partText(row("strange"), "endRow.explanation"), QStringLiteral("It ended for a reason this version of the app doesn't know."));
    EXPECT_EQ(partText(row("mine"), "endRow.machine"), QStringLiteral("m1"));
    EXPECT_EQ(ageOf(row("strange")), QStringLiteral("5m"));
}

// A merged task's session is ended by the cleanup after the merge: its row says so, where an end of a
// session whose task is still open keeps the cause's words.
TEST_F(RecentEndsTest, TheEndOfAMergedTasksSessionIsTheCleanupAfterTheMerge)
{
    Wire::LiveSession merging = liveSession("s-merged");
    merging.session.taskId = "t-merged";
    Wire::LiveSession building = liveSession("s-open");
    building.session.taskId = "t-open";
    goLiveWith({liveMachine("m1", "studio", "tester", true, {merging, building})},
               {queuedTask("t-merged", "Ship it", std::nullopt, 1, Wire::TaskState::merged),
                queuedTask("t-open", "Keep going", std::nullopt, 1, Wire::TaskState::building)});
    endSession("m1", ended("s-merged", Wire::EndCause::killed, 1min));
    endSession("m1", ended("s-open", Wire::EndCause::killed, 2min));
    ASSERT_SOON(row("s-open"));
    EXPECT_EQ_SOON(partText(row("s-merged"), "endRow.title"), QStringLiteral("Cleaned up after the merge"));
    EXPECT_EQ(partText(row("s-merged"), "endRow.explanation"), QStringLiteral("Its task merged, and the cleanup after the merge ended the session."));
    EXPECT_EQ(partText(row("s-open"), "endRow.title"), QStringLiteral("Ended by someone"));
    EXPECT_EQ(partText(row("s-open"), "endRow.explanation"), QStringLiteral("Someone pressed Kill or cancelled the task."));
}

TEST_F(RecentEndsTest, ADetailIsTheExplanationForEveryCause)
{
    goLiveWith(threeMachines());
    endSession("m1", ended("a", Wire::EndCause::outOfMemory, 1min, std::nullopt, {}, "cgroup memory limit reached"));
    endSession("m1", ended("b", Wire::EndCause::killed, 1min, "mira", {}, "stopped for the release"));
    ASSERT_SOON(row("b"));
    EXPECT_EQ_SOON(partText(row("a"), "endRow.explanation"), QStringLiteral("cgroup memory limit reached"));
    EXPECT_EQ(partText(row("b"), "endRow.explanation"), QStringLiteral("stopped for the release"));
}

TEST_F(RecentEndsTest, AnOpenRowShowsTheLastTwelveLinesAndOneRowOpensAtATime)
{
    goLiveWith(threeMachines());
    std::vector<std::string> lines;
    for (int line = 1; line <= 20; ++line)
        lines.push_back("line " + std::to_string(line));
    endSession("m1", ended("quiet", Wire::EndCause::exited, 2min));
    endSession("m1", ended("talky", Wire::EndCause::signaled, 1min, std::nullopt, lines));
    EndRow* talky = row("talky");
    EndRow* quiet = row("quiet");
    EXPECT_TRUE(partShown(talky, "endRow.chevron"));
    EXPECT_FALSE(partShown(quiet, "endRow.chevron")) << "nothing to open to";
    EXPECT_FALSE(partShown(talky, "endRow.lastScreen"));
    EXPECT_TRUE(oneLine(talky));

    clickRow(talky);
    EXPECT_EQ(section().expanded(), std::optional<std::string>("talky"));
    EXPECT_TRUE(partShown(talky, "endRow.lastScreen"));
    EXPECT_FALSE(oneLine(talky));
    QString twelve;
    for (int line = 9; line <= 20; ++line)
        twelve += (line > 9 ? QStringLiteral("\n") : QString()) + QStringLiteral("line %1").arg(line);
    EXPECT_EQ(partText(talky, "endRow.lastLines"), twelve);
    EXPECT_TRUE(row("talky")->findChild<QLabel*>(QStringLiteral("endRow.lastLines"))->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));

    clickRow(quiet);
    EXPECT_EQ(section().expanded(), std::optional<std::string>("quiet"));
    EXPECT_FALSE(partShown(talky, "endRow.lastScreen")) << "opening one closes the other";
    EXPECT_TRUE(oneLine(talky));
    EXPECT_FALSE(oneLine(quiet)) << "a row without output opens to its whole explanation";
    EXPECT_FALSE(partShown(quiet, "endRow.lastScreen"));
    clickRow(quiet);
    EXPECT_FALSE(section().expanded());
    EXPECT_TRUE(oneLine(quiet));
}

TEST_F(RecentEndsTest, RendersEndsWithOneOpen)
{
    goLiveWith(threeMachines());
    endSession("m3", ended("e1", Wire::EndCause::machineSlept, 3h));
    endSession("m2", ended("e2", Wire::EndCause::usageLimit, 50min, std::nullopt, {}, "Weekly limit reached for the team account"));
    endSession("m1", ended("e3", Wire::EndCause::tmuxLost, 12min, std::nullopt,
                           {"$ npm run build", "> app@1.0.0 build", "> vite build", "vite v5.2.0 building for production...",
                            "transforming (312) src/main.ts", "[tmux] server exited unexpectedly"}));
    endSession("m1", ended("e4", Wire::EndCause::killed, 1min, "mira"));
    section().toggle("e3");
    for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
        section().setPalette(Theme::palette(scheme));
        section().setAutoFillBackground(true);
        section().resize(760, section().sizeHint().height());
        settle();
        const QString file = QStringLiteral("machinesscreen-ended-") + QLatin1String(schemeName(scheme));
        EXPECT_TRUE(section().grab().save(renderPath(file))) << file.toStdString();
    }
}

class ConnectionPillTest : public MachinesScreenFixture {
protected:
    ConnectionPill& pill()
    {
        if (!m_pill) {
            m_pill = std::make_unique<ConnectionPill>(state());
            m_pill->show();
            settle();
        }
        return *m_pill;
    }

    void TearDown() override
    {
        m_pill.reset();
        MachinesScreenFixture::TearDown();
    }

    std::unique_ptr<ConnectionPill> m_pill;
};

TEST_F(ConnectionPillTest, FollowsTheLinkFromSignedOutToLiveToRetrying)
{
    EXPECT_EQ(pill().text(), QStringLiteral("Signed out"));
    EXPECT_EQ(pill().color(), Theme::textFaint);
    signIn();
    settle();
    EXPECT_EQ_SOON(pill().text(), QStringLiteral("Connecting\u2026"));
    EXPECT_EQ_SOON(pill().color(), Theme::textMuted);
    livetest::FakeSocket socket = nextSocket();
    socket.sendText(livetest::text(Wire::ServerToClient(snapshotWith(threeMachines()))));
    ASSERT_TRUE(waitUntil([&] { return client().status().phase == ZezuzozClient::Phase::live; }));
    settle();
    EXPECT_EQ_SOON(pill().text(), QStringLiteral("Live \u00B7 127.0.0.1")) << "the host without its port";
    EXPECT_EQ_SOON(pill().color(), Theme::State::merged);
    socket.drop();
    ASSERT_TRUE(waitUntil([&] { return client().status().phase == ZezuzozClient::Phase::reconnecting; }));
    settle();
    const QString reason = QString::fromStdString(client().status().reason);
    EXPECT_EQ(pill().text(), reason + QStringLiteral(" Retrying\u2026"));
    EXPECT_EQ(pill().color(), Theme::State::awaitingApproval);
    EXPECT_EQ(pill().toolTip(), pill().text());
}

TEST_F(ConnectionPillTest, TooNewAsksForAnUpdate)
{
    goLiveWith(threeMachines());
    pill();
    factoryTurnsTooNew();
    EXPECT_EQ_SOON(pill().text(), QStringLiteral("Update needed"));
    EXPECT_EQ(pill().color(), Theme::State::awaitingApproval);
}

class TooNewBannerTest : public MachinesScreenFixture {
protected:
    TooNewBanner& banner()
    {
        if (!m_banner) {
            m_banner = std::make_unique<TooNewBanner>(state());
            m_banner->openUrl = [this](const QUrl& url) { opened.push_back(url); };
            m_banner->resize(900, m_banner->sizeHint().height());
            m_banner->show();
            settle();
        }
        return *m_banner;
    }

    void TearDown() override
    {
        m_banner.reset();
        qunsetenv("TARVO_UPDATE_DEMO");
        MachinesScreenFixture::TearDown();
    }

    std::unique_ptr<TooNewBanner> m_banner;
    std::vector<QUrl> opened;
};

TEST_F(TooNewBannerTest, WithoutAnUpdaterTheButtonOpensTheWebSite)
{
    qunsetenv("TARVO_UPDATE_DEMO");
    EXPECT_EQ(banner().findChild<QLabel*>(QStringLiteral("tooNewBanner.message"))->text(),
              QString::fromUtf8(ZezuzozClient::tooNewMessage.data(), qsizetype(ZezuzozClient::tooNewMessage.size())));
    EXPECT_EQ(banner().findChild<QLabel*>(QStringLiteral("tooNewBanner.detail"))->text(), QString::fromUtf8(TooNewBanner::explanation));
    ASSERT_TRUE(banner().checkButton()->isEnabled());
    EXPECT_EQ(banner().checkButton()->text(), QStringLiteral("Check for Updates"));
    click(banner().checkButton());
    EXPECT_EQ(opened, (std::vector<QUrl>{QUrl(QString::fromLatin1(TooNewBanner::webSite))}));
    EXPECT_FALSE(state().updater().demoRunning());
}

TEST_F(TooNewBannerTest, TheScriptedUpdateChecksAndTheButtonWaitsWhileItRuns)
{
    qputenv("TARVO_UPDATE_DEMO", "uptodate");
    ASSERT_TRUE(banner().checkButton()->isEnabled());
    click(banner().checkButton());
    EXPECT_TRUE(state().updater().demoRunning());
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(banner().checkButton()->isEnabled()) << "a check is under way";
    click(banner().checkButton());
    EXPECT_TRUE(opened.empty()) << "a disabled button does nothing";
}

TEST_F(TooNewBannerTest, Renders)
{
    qunsetenv("TARVO_UPDATE_DEMO");
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("machinesscreen-toonew-banner"), [this] {
        auto shown = std::make_unique<TooNewBanner>(state());
        shown->resize(900, shown->sizeHint().height());
        return shown;
    }));
}

} // namespace
} // namespace machinesscreentest
