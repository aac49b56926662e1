#include "SidebarFixture.h"
#include <TarvoZezuzoz/State/CommandPalette.h>
#include <TarvoZezuzoz/State/Sheets.h>

#include <TarvoZezuzoz/State/Navigation.h>

namespace sidebartest {
namespace {

class SidebarPeopleTest : public SidebarFixture {
protected:
    QWidget* personRow(const std::string& key) { return find(QStringLiteral("sidebar.person.") + QString::fromStdString(key)); }

    // The presence line of the person's hover card.
    QString presence(const std::string& key)
    {
        QWidget* row = personRow(key);
        auto* hover = row ? row->findChild<PersonHover*>() : nullptr;
        return hover ? QString::fromStdString(hover->card().presence) : QStringLiteral("(no card)");
    }

    bool marksYou(const std::string& key)
    {
        QWidget* row = personRow(key);
        return row && row->findChild<QLabel*>(QStringLiteral("you"));
    }
};

TEST_F(SidebarPeopleTest, SignedInTheMemberIsYouNotTheSamplePerson)
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    Wire::Member namesake = livetest::member("namesake");
    namesake.name = ZezuzozData::me().name;
    first.members.push_back(namesake);
    first.online = {Wire::Presence{"mira", "t1", 0, true}, Wire::Presence{"mira", std::nullopt, 0, false}};
    auto socket = liveSidebar(first);
    ASSERT_TRUE(personRow("tester"));
    EXPECT_TRUE(marksYou("tester"));
    EXPECT_FALSE(marksYou("namesake")) << "sharing the sample person's name makes nobody the signed-in member";
    EXPECT_FALSE(marksYou("mira"));
    EXPECT_EQ(sidebar().people().people().front().key, "tester") << "the signed-in member comes first";
    EXPECT_EQ(presence("mira"), QStringLiteral("Viewing t1 \u00B7 on mobile"));
    EXPECT_EQ(presence("tester"), QStringLiteral("Offline"));
    EXPECT_EQ(personRow("mira")->findChild<QLabel*>(QStringLiteral("viewing"))->text(), QStringLiteral("t1"));
}

TEST_F(SidebarPeopleTest, ATapOpensTheTaskTheMemberViews)
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.online = {Wire::Presence{"mira", "t2", 0, std::nullopt}};
    auto socket = liveSidebar(first);
    const std::string selected = state().navigation().selectedTask();
    click(personRow("tester"));
    EXPECT_FALSE(state().navigation().focusedTask()) << "no task open: a tap does nothing";
    EXPECT_EQ(state().navigation().selectedTask(), selected);
    click(personRow("mira"));
    EXPECT_TRUE(state().navigation().selectedTask() == "t2" || state().navigation().focusedTask() == std::optional<std::string>("t2"));
}

TEST_F(SidebarPeopleTest, PresenceChangesRedrawTheRows)
{
    auto socket = liveSidebar();
    EXPECT_EQ(presence("mira"), QStringLiteral("Offline"));
    Wire::ServerToClientPresence online;
    online.online = {Wire::Presence{"mira", std::nullopt, 0, std::nullopt}};
    deliver(socket, Wire::ServerToClient(online), [&] {
        settle();
        return presence("mira") == QStringLiteral("Online");
    });
}

TEST_F(SidebarPeopleTest, DemoListsTheSamplePresence)
{
    sidebar();
    const auto& presence = ZezuzozData::seedPresence();
    ASSERT_EQ(sidebar().people().people().size(), presence.size());
    for (const Presence& entry : presence) {
        QWidget* row = personRow(entry.person.name);
        ASSERT_TRUE(row) << entry.person.name;
        EXPECT_EQ(marksYou(entry.person.name), entry.person.name == ZezuzozData::me().name) << entry.person.name;
        const bool hasStatus = ZezuzozData::seedStatus().contains(entry.person.name);
        EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("status")) != nullptr, hasStatus) << entry.person.name;
        auto* hover = row->findChild<PersonHover*>();
        ASSERT_TRUE(hover) << entry.person.name;
        EXPECT_EQ(hover->card().status.has_value(), hasStatus) << entry.person.name;
        EXPECT_TRUE(hover->card().online);
    }
}

// A plus button that would do nothing is not shown: goals and people have one only signed in, and
// each does what its tooltip says.
TEST_F(SidebarPeopleTest, ThePlusButtonsShowOnlyWhereTheyDoSomething)
{
    int opened = 0;
    state().palette().openSettings = [&] { ++opened; };
    QWidget* people = find(QStringLiteral("sidebar.section.People"));
    QWidget* goals = find(QStringLiteral("sidebar.section.Goals"));
    auto* invite = people->findChild<QAbstractButton*>(QStringLiteral("add"));
    auto* newGoal = goals->findChild<QAbstractButton*>(QStringLiteral("add"));
    EXPECT_FALSE(invite->isVisibleTo(people)) << "demo mode has no people to invite";
    EXPECT_FALSE(newGoal->isVisibleTo(goals));
    EXPECT_TRUE(find(QStringLiteral("sidebar.section.Machines"))->findChild<QAbstractButton*>(QStringLiteral("add"))->isVisibleTo(
        find(QStringLiteral("sidebar.section.Machines"))));
    auto socket = liveSidebar();
    EXPECT_TRUE(invite->isVisibleTo(people));
    EXPECT_TRUE(newGoal->isVisibleTo(goals));
    EXPECT_EQ(invite->toolTip(), QStringLiteral("Invite people"));
    EXPECT_EQ(newGoal->toolTip(), QStringLiteral("New goal"));
    invite->click();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(appDefaults().string(ZezuzozSidebar::settingsTabKey), "people");
    newGoal->click();
    EXPECT_EQ(state().sheets().goalSheet(), MachineSheet::makeNew());
}

} // namespace
} // namespace sidebartest
