#include <TarvoKit/Wire/ServerToClient.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Views/Settings/QuietHoursSection.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsSection.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsToggle.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsValueRow.h>
#include <TarvoZezuzoz/tests/State/StateFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <QCheckBox>
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <cstdlib>
#include <memory>
#include <vector>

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

TEST_F(QuietHoursSectionTest, ItIsASettingsSectionWhoseRowsLieInItsCard)
{
    auto* kit = section().findChild<SettingsSection*>();
    ASSERT_TRUE(kit) << "drawn as every other settings section";
    EXPECT_EQ(kit->titleLabel().text(), QStringLiteral("Quiet hours"));
    EXPECT_EQ(kit->captionLabel().color(), Theme::textMuted);
    EXPECT_TRUE(kit->card().isAncestorOf(&child<QCheckBox>(QStringLiteral("quiet.toggle"))));
    EXPECT_NE(qobject_cast<SettingsToggle*>(child<QCheckBox>(QStringLiteral("quiet.toggle")).parentWidget()), nullptr);

    livetest::FakeSocket socket = live();
    section().commit(Wire::QuietHours{"Europe/Tallinn", {Wire::QuietWindow{{0, 1, 2, 3, 4}, 1320, 420}, Wire::QuietWindow{{1, 2, 3, 4, 5}, 540, 1020}}});
    ASSERT_TRUE(section().shown());
    const auto rows = [&] {
        std::vector<QString> names;
        for (int index = 0; index < kit->rows().count(); ++index)
            if (QWidget* row = kit->rows().itemAt(index)->widget(); row && row->isVisibleTo(kit))
                names.push_back(row->objectName());
        return names;
    };
    const std::vector<QString> expected{QStringLiteral("quiet.switch"), QStringLiteral("quiet.window"), QStringLiteral("quiet.window"),
                                        QStringLiteral("quiet.zoneRow"), QStringLiteral("quiet.now")};
    EXPECT_TRUE(livetest::waitUntil([&] { return rows() == expected; })) << "the switch, each window, the time zone and the Now line, in the card";
    EXPECT_TRUE(kit->isAncestorOf(&child<QPushButton>(QStringLiteral("quiet.add"))));
    auto& now = child<SettingsValueRow>(QStringLiteral("quiet.now"));
    EXPECT_EQ(now.label().text(), QStringLiteral("Now"));
    EXPECT_TRUE(now.value() == QStringLiteral("Not quiet") || now.value().startsWith(QStringLiteral("Quiet until "))) << now.value().toStdString();
    EXPECT_EQ(child<ThemedLabel>(QStringLiteral("quiet.caption")).color(), Theme::textMuted);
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

// Open while the factory's copy changes (another device edited it), the section shows the new one.
TEST_F(QuietHoursSectionTest, FollowsTheFactoryWhileShown)
{
    livetest::FakeSocket socket = live();
    section();
    EXPECT_FALSE(child<QCheckBox>(QStringLiteral("quiet.toggle")).isChecked());
    Wire::ServerToClientQuietHoursUpdated update;
    update.quietHours = Wire::QuietHours{"Europe/Tallinn", {Wire::QuietWindow{{1, 2}, 60, 120}, Wire::QuietWindow{{3}, 600, 660}}};
    deliver(socket, Wire::ServerToClient(update), [&] { return client().quietHours().has_value(); });
    ASSERT_TRUE(livetest::waitUntil([&] { return child<QCheckBox>(QStringLiteral("quiet.toggle")).isChecked(); }));
    EXPECT_EQ(child<QLabel>(QStringLiteral("quiet.detail")).text(), QStringLiteral("2 windows, Europe/Tallinn"));
    deliver(socket, Wire::ServerToClient(Wire::ServerToClientQuietHoursUpdated{}), [&] { return !client().quietHours().has_value(); });
    ASSERT_TRUE(livetest::waitUntil([&] { return !child<QCheckBox>(QStringLiteral("quiet.toggle")).isChecked(); }));
}

int colourDistance(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

TEST_F(QuietHoursSectionTest, TheZoneSaysWhereTheTimesCountAndChosenDaysStandOut)
{
    livetest::FakeSocket socket = live();
    child<QCheckBox>(QStringLiteral("quiet.toggle")).click();
    ASSERT_TRUE(livetest::waitUntil([&] { return section().shown().has_value(); }));
    const QLabel& detail = child<QLabel>(QStringLiteral("quiet.zoneDetail"));
    EXPECT_TRUE(detail.isVisible());
    EXPECT_EQ(detail.text(), QStringLiteral("The windows' times are in this zone, wherever you are."));

    // Monday is in the night window, Saturday is not; each chip's face beside its letter.
    const auto face = [&](int day) {
        QToolButton& chip = child<QToolButton>(QStringLiteral("quiet.day.%1").arg(day));
        const QImage drawn = chip.grab().toImage();
        return drawn.pixelColor(drawn.width() / 5, drawn.height() / 2);
    };
    const QColor accent = Theme::accent.in(section());
    EXPECT_LT(colourDistance(face(1), accent), 40) << "a chosen day is filled with the accent colour";
    EXPECT_GT(colourDistance(face(6), accent), 200) << "an unchosen day is not";
}

TEST_F(QuietHoursSectionTest, RendersTheEditor)
{
    livetest::FakeSocket socket = live();
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("quiet-hours"), [&] {
        auto made = std::make_unique<QuietHoursSection>(state());
        made->commit(Wire::QuietHours{"Europe/Tallinn", {Wire::QuietWindow{{0, 1, 2, 3, 4}, 1320, 420}, Wire::QuietWindow{{1, 2, 3, 4, 5}, 540, 1020}}});
        made->resize(640, 440);
        return made;
    }));
}

} // namespace
