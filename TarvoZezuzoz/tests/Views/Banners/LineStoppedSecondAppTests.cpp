// The line stopped in one app shown in the window of a second app signed in to the same fake
// factory as another member: pill and banner come only with the factory's report of the holds.

#include <TarvoZezuzoz/Components/ChromeButton.h>
#include <TarvoZezuzoz/Views/Shared/LineStopViews.h>
#include <TarvoZezuzoz/tests/Shell/ShellFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>
#include <TarvoZezuzoz/State/Sheets.h>

#include <QLabel>

namespace linestoppedsecondapptest {
namespace {

class LineStoppedSecondApp : public shelltest::ShellFixture {
protected:
    std::uint64_t nowMs() const
    {
        return std::uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(wallClock.time_since_epoch()).count());
    }

    std::vector<boost::json::value> holdsSent(const livetest::FakeSocket& socket)
    {
        std::vector<boost::json::value> frames;
        for (const auto& frame : sent(socket))
            if (const auto* object = frame.if_object(); object && object->at("type").as_string() == "repos.holdMerges")
                frames.push_back(frame);
        return frames;
    }

    static Wire::ServerToClientSnapshot withRepos()
    {
        Wire::ServerToClientSnapshot first = livetest::snapshot();
        first.goals[0].repo = "acme/api";
        first.goals[1].repos = {"acme/web", "acme/docs"};
        return first;
    }
};

// A second app, in a window of its own, signed in to the same factory as another member: the line
// the first app stops shows there, pill and banner, only once the factory reports the holds.
TEST_F(LineStoppedSecondApp, TheLineStoppedInOneAppShowsInASecondAppsWindow)
{
    livetest::FakeSocket first = live(withRepos());
    window({1400, 860});
    LiveData otherData;
    ZezuzozClient::Services services{defaults, keychain, transport, nullptr, std::make_unique<livetest::ManualTimers>(), [this] { return wallClock; },
                                     false, &otherData, &opener, folder("icons2"), folder("home2"), folder("tmp2")};
    ZezuzozClient otherClient(std::move(services));
    bool stored = false;
    otherClient.signIn(signInResult(std::string(memberToken), "mira"), [&](Keychain::Result<void> result) { stored = result.has_value(); });
    ASSERT_TRUE(livetest::waitUntil([&] { return stored; }));
    livetest::FakeSocket second = nextSocket();
    Wire::ServerToClientSnapshot forMira = withRepos();
    forMira.me = livetest::member("mira");
    second.sendText(livetest::text(Wire::ServerToClient(forMira)));
    ASSERT_TRUE(livetest::waitUntil([&] { return otherClient.status().phase == ZezuzozClient::Phase::live; }));
    DefaultsStore otherBoard(folder("board2.ini"));
    DefaultsStore otherApp(folder("app2.ini"));
    AppState other(AppState::Services{otherBoard, otherApp, clock, otherData, otherClient});
    ShellCommands otherCommands(other);
    AppearanceSetting otherAppearance(otherApp);
    MainWindow otherWindow(otherCommands, otherAppearance, otherApp, [this] { return wallClock; });
    otherWindow.resize(1400, 860);
    otherWindow.show();
    otherWindow.flush();
    const auto otherShows = [&](const QString& name) {
        QWidget* widget = otherWindow.findChild<QWidget*>(name);
        return widget && widget->isVisibleTo(&otherWindow);
    };
    EXPECT_FALSE(otherShows(QStringLiteral("LineStoppedBanner")));

    state().sheets().setStopLineTarget(LineStop::Target::ofRepo("acme/api"));
    state().sheets().setStopLineReason("Incident #42");
    ASSERT_TRUE(state().sheets().stopTheLine());
    ASSERT_TRUE(QTest::qWaitFor([&] { return holdsSent(first).size() == 1; }, 20000));
    QCoreApplication::processEvents();
    otherWindow.flush();
    EXPECT_FALSE(otherShows(QStringLiteral("LineStoppedBanner"))) << "nothing shows before the factory reports it";

    Wire::ServerToClientMergeHoldsUpdated update;
    update.holds = {Wire::MergeHold{"acme/api", "Incident #42", "tester", nowMs()}};
    for (livetest::FakeSocket* socket : {&first, &second})
        socket->sendText(livetest::text(Wire::ServerToClient(update)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return otherClient.feed().mergeHolds().size() == 1; }, 20000));
    QCoreApplication::processEvents();
    otherWindow.flush();
    EXPECT_TRUE(otherShows(QStringLiteral("LineStoppedBanner")));
    EXPECT_EQ(otherWindow.findChild<ChromeButton*>(QStringLiteral("topbar.stopLine"))->face().label, QStringLiteral("Line stopped · acme/api"));
    EXPECT_EQ(otherWindow.findChild<QLabel*>(QStringLiteral("lineStopped.text"))->toolTip(),
              QStringLiteral("Merges into acme/api are on hold: Incident #42 · tester, just now"));
    for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
        otherWindow.setPalette(Theme::palette(scheme));
        QCoreApplication::processEvents();
        QString file = QStringLiteral("line-stopped-second-app-");
        file += QLatin1String(schemeName(scheme));
        EXPECT_TRUE(otherWindow.grab().toImage().save(renderPath(file)));
    }
}

} // namespace
} // namespace linestoppedsecondapptest
