#include <TarvoKit/Wire/ServerToClient.h>
#include <TarvoZezuzoz/Views/Notify/QuietHoursSection.h>
#include <TarvoZezuzoz/tests/State/StateFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <memory>

namespace {

class QuietHoursSectionTest : public statetest::StateFixture {
protected:
    QuietHoursSection& section()
    {
        if (!m_section) {
            m_section = std::make_unique<QuietHoursSection>(state());
            m_section->show();
        }
        return *m_section;
    }
    template <class T>
    T& child(const QString& name)
    {
        T* found = section().findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return *found;
    }
    std::unique_ptr<QuietHoursSection> m_section;
};

TEST_F(QuietHoursSectionTest, SwitchingOnSendsTheNightWindowInThisZoneAndOffSendsNone)
{
    livetest::FakeSocket socket = live();
    child<QCheckBox>(QStringLiteral("quiet.toggle")).click();
    ASSERT_TRUE(livetest::waitUntil([&] { return sent(socket).size() >= 2; }));
    const boost::json::value first = sent(socket)[1];
    const boost::json::object& on = first.as_object();
    EXPECT_EQ(on.at("type").as_string(), "quietHours.set");
    const boost::json::object& hours = on.at("quietHours").as_object();
    EXPECT_EQ(hours.at("windows"), livetest::json(R"([{"days":[0,1,2,3,4],"start":1320,"end":420}])"));
    ASSERT_TRUE(section().shown());
    EXPECT_TRUE(child<QLabel>(QStringLiteral("quiet.detail")).text().startsWith(QStringLiteral("1 window, ")));
    EXPECT_EQ(child<QLabel>(QStringLiteral("quiet.caption")).text(), QStringLiteral("Runs past midnight into the next morning."));
    EXPECT_FALSE(child<QToolButton>(QStringLiteral("quiet.delete")).isEnabled());

    child<QPushButton>(QStringLiteral("quiet.add")).click();
    ASSERT_TRUE(livetest::waitUntil([&] { return sent(socket).size() >= 3; }));
    EXPECT_EQ(section().shown()->windows.size(), 2u);
    EXPECT_EQ(section().shown()->windows[1].start, 540);

    child<QCheckBox>(QStringLiteral("quiet.toggle")).click();
    ASSERT_TRUE(livetest::waitUntil([&] { return sent(socket).size() >= 4; }));
    EXPECT_EQ(sent(socket)[3], livetest::json(R"({"type":"quietHours.set"})"));
    EXPECT_FALSE(section().shown());
    EXPECT_FALSE(child<QPushButton>(QStringLiteral("quiet.add")).isVisible());
}

TEST_F(QuietHoursSectionTest, AnEditThatDidNotGoOutChangesNothing)
{
    livetest::FakeSocket socket = live();
    socket.drop();
    ASSERT_TRUE(livetest::waitUntil([&] { return client().status().phase != ZezuzozClient::Phase::live; }));
    child<QCheckBox>(QStringLiteral("quiet.toggle")).click();
    EXPECT_FALSE(section().shown()) << "an edit never sent would be reverted silently later";
    EXPECT_FALSE(child<QCheckBox>(QStringLiteral("quiet.toggle")).isChecked());
    ASSERT_TRUE(state().toast());
    EXPECT_EQ(state().toast()->text, "You're offline: not sent");
}

TEST_F(QuietHoursSectionTest, UntickingTheLastDayChangesNothing)
{
    livetest::FakeSocket socket = live();
    child<QCheckBox>(QStringLiteral("quiet.toggle")).click();
    ASSERT_TRUE(livetest::waitUntil([&] { return sent(socket).size() >= 2; }));
    for (int day : {1, 2, 3, 4}) {
        child<QToolButton>(QStringLiteral("quiet.day.%1").arg(day)).click();
        ASSERT_TRUE(livetest::waitUntil([&] { return sent(socket).size() >= std::size_t(2 + day); }));
    }
    EXPECT_EQ(section().shown()->windows[0].days, (std::vector<std::uint16_t>{0}));
    child<QToolButton>(QStringLiteral("quiet.day.0")).click();
    QCoreApplication::processEvents();
    EXPECT_EQ(sent(socket).size(), 6u);
    EXPECT_EQ(section().shown()->windows[0].days, (std::vector<std::uint16_t>{0}));
    EXPECT_TRUE(child<QToolButton>(QStringLiteral("quiet.day.0")).isChecked());
}

TEST_F(QuietHoursSectionTest, FollowsTheFactorysQuietHoursWhileOpen)
{
    livetest::FakeSocket socket = live();
    QCheckBox& toggle = child<QCheckBox>(QStringLiteral("quiet.toggle"));
    EXPECT_FALSE(toggle.isChecked());
    // Set on another device: the factory tells every client.
    socket.sendText(livetest::text(Wire::ServerToClient(
        Wire::ServerToClientQuietHoursUpdated{Wire::QuietHours{"UTC", {Wire::QuietWindow{{0, 1, 2, 3, 4}, 1320, 420}}}})));
    ASSERT_TRUE(livetest::waitUntil([&] { return toggle.isChecked(); }));
    EXPECT_TRUE(child<QLabel>(QStringLiteral("quiet.detail")).text().startsWith(QStringLiteral("1 window, ")));
    socket.sendText(livetest::text(Wire::ServerToClient(Wire::ServerToClientQuietHoursUpdated{})));
    EXPECT_TRUE(livetest::waitUntil([&] { return !toggle.isChecked(); }));
}

TEST_F(QuietHoursSectionTest, RendersTheEditor)
{
    livetest::FakeSocket socket = live();
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("quiet-hours"), [&] {
        auto made = std::make_unique<QuietHoursSection>(state());
        made->commit(Wire::QuietHours{"Europe/Tallinn", {Wire::QuietWindow{{0, 1, 2, 3, 4}, 1320, 420}, Wire::QuietWindow{{1, 2, 3, 4, 5}, 540, 1020}}});
        made->resize(640, 260);
        return made;
    }));
}

} // namespace
