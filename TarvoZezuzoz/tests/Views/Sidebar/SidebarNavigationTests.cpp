#include "SidebarFixture.h"

#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/NotesAndDocs.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/State/WindowLayout.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>
#include <TarvoZezuzoz/State/CommandPalette.h>
#include <TarvoZezuzoz/State/InboxState.h>

#include <QContextMenuEvent>
#include <QMenu>

namespace sidebartest {
namespace {

using Kind = Destination::Kind;

class SidebarNavigationTest : public SidebarFixture {
protected:
    // "Title !badge #count" of each row shown, in order.
    std::vector<std::string> shownRows()
    {
        std::vector<std::string> rows;
        for (const Kind kind : SidebarRules::navigationKinds()) {
            SidebarNavigationRow* row = navRow(kind);
            if (!shows(row))
                continue;
            std::string line = row->findChild<QLabel*>(QStringLiteral("title"))->text().toStdString();
            if (shows(row->badgeLabel()))
                line += " !" + row->badgeLabel()->text().toStdString();
            if (shows(row->countLabel()))
                line += " #" + row->countLabel()->text().toStdString();
            rows.push_back(line);
        }
        return rows;
    }

    QMenu* secondaryClick(SidebarNavigationRow& row);

    static QStringList titles(const QMenu& menu)
    {
        QStringList shown;
        for (const QAction* each : menu.actions())
            shown.push_back(each->text());
        return shown;
    }

    static QAction* action(const QMenu& menu, const QString& title)
    {
        for (QAction* each : menu.actions())
            if (each->text() == title)
                return each;
        return nullptr;
    }
};

TEST_F(SidebarNavigationTest, DemoRowsReadTheSampleOrganisation)
{
    sidebar();
    const std::string inbox = std::to_string(state().inbox().waitingOnMe().inboxItems);
    const std::string notes = std::to_string(state().notesAndDocs().notes().size());
    const auto hands = state().inbox().handRaises().size();
    const std::string handBadge = hands == 0 ? "" : " !" + std::to_string(hands);
    const auto intake = SidebarFactsReader::newIntake(state().demo());
    const std::string intakeCount = intake == 0 ? "" : " #" + std::to_string(intake);
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"Inbox !" + inbox, "Requests" + intakeCount, "My tasks", "Day report",
                                                     "Needs a hand" + handBadge, "Activity", "Scratchpad #" + notes, "Docs #1", "Usage",
                                                     "Statistics"}));
}

TEST_F(SidebarNavigationTest, SignedInRowsFollowTheMemberAndTheFactory)
{
    struct Case {
        const char* name;
        std::string role;
        bool decisions;
        bool statistics;
    };
    for (const Case& row : {Case{"member", "member", true, false}, Case{"admin", "admin", true, true}}) {
        TearDown();
        Wire::ServerToClientSnapshot first = livetest::snapshot();
        first.me.role = row.role;
        first.members[0].role = row.role;
        Wire::Doc open;
        open.id = "d1";
        open.title = "Plan";
        Wire::Doc archived = open;
        archived.id = "d2";
        archived.archived = true;
        first.docs = std::vector<Wire::Doc>{open, archived};
        auto socket = liveSidebar(first);
        EXPECT_EQ(shows(navRow(Kind::decisions)), row.decisions) << row.name;
        EXPECT_EQ(shows(navRow(Kind::statistics)), row.statistics) << row.name;
        EXPECT_EQ(shownText(navRow(Kind::inbox)->badgeLabel()), "0") << row.name << ": the inbox badge shows even 0";
        EXPECT_EQ(shownText(navRow(Kind::inbox)->countLabel()), "(none)") << row.name << ": as the badge, not a muted count";
        EXPECT_EQ(shownText(navRow(Kind::docs)->countLabel()), "1") << row.name << ": archived docs are not counted";
        EXPECT_EQ(shownText(navRow(Kind::docs)->badgeLabel()), "(none)") << row.name;
        EXPECT_EQ(shownText(navRow(Kind::decisions)->badgeLabel()), "(none)") << row.name;
    }
}

TEST_F(SidebarNavigationTest, SignedInTheInboxBadgeCountsWhatWaitsOnTheMember)
{
    Wire::ServerToClientSnapshot first = followedSnapshot();
    first.tasks[0].state = Wire::TaskState::awaitingApproval;
    auto socket = liveSidebar(first);
    EXPECT_EQ(shownText(navRow(Kind::inbox)->badgeLabel()), "1") << "the plan waits on the signed-in member, not the sample person";
    ThemedLabel* badge = navRow(Kind::inbox)->badgeLabel();
    Wire::Task approved = first.tasks[0];
    approved.state = Wire::TaskState::building;
    deliver(socket, Wire::ServerToClientTaskUpdated{approved}, [&] {
        settle();
        return badge->text() == QStringLiteral("0");
    });
    EXPECT_EQ(navRow(Kind::inbox)->badgeLabel(), badge) << "the badge changed in place";
    EXPECT_TRUE(shows(badge)) << "0 still shows";
}

TEST_F(SidebarNavigationTest, EveryRowSymbolIsInTheIconMap)
{
    for (const SidebarNavRow& row : SidebarRules::navigationRows(SidebarFacts{.signedIn = true, .isAdmin = true}))
        EXPECT_TRUE(Icons::find(row.symbol)) << row.title;
    for (const auto symbol : {"laptopcomputer", "desktopcomputer", "macstudio", "macmini"})
        EXPECT_TRUE(Icons::find(symbol)) << symbol;
}

TEST_F(SidebarNavigationTest, AClickGoesThereAndOnlyThatRowIsSelected)
{
    sidebar();
    click(navRow(Kind::docs));
    EXPECT_EQ(state().navigation().destination(), Destination(Kind::docs));
    for (const Kind kind : SidebarRules::navigationKinds())
        EXPECT_EQ(navRow(kind)->isSelected(), kind == Kind::docs) << Destination(kind).encoded();
    state().setDestination(Destination::goal("goal-auth"));
    settle();
    for (const Kind kind : SidebarRules::navigationKinds())
        EXPECT_FALSE(navRow(kind)->isSelected()) << Destination(kind).encoded();
}

TEST_F(SidebarNavigationTest, TheCollapseButtonTogglesTheSidebar)
{
    const bool before = state().windowLayout().sidebarCollapsed();
    sidebar().collapseButton()->click();
    EXPECT_NE(state().windowLayout().sidebarCollapsed(), before);
    EXPECT_EQ(sidebar().collapseButton()->toolTip(), QStringLiteral("Collapse Sidebar (Ctrl+B)"));
}

TEST_F(SidebarNavigationTest, SnoozedRowResumesNotificationsOnAClick)
{
    auto* status = find<SidebarNotificationRow>(QStringLiteral("sidebar.notificationStatus"));
    ASSERT_TRUE(status);
    EXPECT_FALSE(shows(status)) << "nothing paused: no row";
    state().preferences().setNotificationSnooze(NotificationSnooze{false, clock.wallNow() + 1h});
    settle();
    ASSERT_SOON(shows(status));
    EXPECT_SOON(status->findChild<QLabel*>(QStringLiteral("text"))->text().startsWith(QStringLiteral("Snoozed until ")));
    EXPECT_EQ_SOON(status->toolTip(), QStringLiteral("Resume notifications"));
    click(status);
    EXPECT_EQ(state().preferences().notificationSnooze(), (NotificationSnooze{true, std::nullopt}));
    EXPECT_FALSE(shows(status));
}

// A secondary click on the row: the notification menu it opened, or null when it opened none.
QMenu* SidebarNavigationTest::secondaryClick(SidebarNavigationRow& row)
{
    const QPoint at(row.width() / 2, row.height() / 2);
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, row.mapToGlobal(at));
    QApplication::sendEvent(&row, &request);
    return sidebar().findChild<QMenu*>(QStringLiteral("sidebar.notificationMenu"));
}

TEST_F(SidebarNavigationTest, TheInboxAndNeedsAHandRowsOfferTheNotificationMenu)
{
    sidebar();
    const Destination before = state().navigation().destination();
    for (const Kind kind : SidebarRules::navigationKinds()) {
        SidebarNavigationRow* row = navRow(kind);
        ASSERT_TRUE(row);
        const bool offers = kind == Kind::inbox || kind == Kind::needsHand;
        QMenu* menu = secondaryClick(*row);
        ASSERT_EQ(menu != nullptr, offers) << Destination(kind).encoded();
        if (!menu)
            continue;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(menu)) << Destination(kind).encoded();
        EXPECT_EQ(titles(*menu), (QStringList{"Snooze 30 Minutes", "Snooze 1 Hour", "Snooze 4 Hours", "Snooze Until Tomorrow, 9 AM", "",
                                              "Turn Off Notifications"}))
            << Destination(kind).encoded();
        delete menu;
    }
    EXPECT_EQ(state().navigation().destination(), before) << "a secondary click goes nowhere";
}

TEST_F(SidebarNavigationTest, TheRowsNotificationMenuActsAndReadsTheSwitchWhenItOpens)
{
    struct Step {
        Kind row;
        QString chosen;
        NotificationSnooze after;
        QString lastEntryAfter;
    };
    const auto now = clock.wallNow();
    const std::vector<Step> steps{
        {Kind::inbox, QStringLiteral("Snooze 1 Hour"), {true, now + 1h}, QStringLiteral("Resume Notifications")},
        {Kind::needsHand, QStringLiteral("Resume Notifications"), {true, std::nullopt}, QStringLiteral("Turn Off Notifications")},
        {Kind::needsHand, QStringLiteral("Turn Off Notifications"), {false, std::nullopt}, QStringLiteral("Resume Notifications")},
        {Kind::inbox, QStringLiteral("Snooze 30 Minutes"), {true, now + 30min}, QStringLiteral("Resume Notifications")},
    };
    sidebar();
    for (const Step& step : steps) {
        QMenu* menu = secondaryClick(*navRow(step.row));
        ASSERT_TRUE(menu) << step.chosen.toStdString();
        QAction* chosen = action(*menu, step.chosen);
        ASSERT_TRUE(chosen) << step.chosen.toStdString();
        chosen->trigger();
        menu->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !sidebar().findChild<QMenu*>(QStringLiteral("sidebar.notificationMenu")); }))
            << "the closed menu stays";
        EXPECT_EQ(state().preferences().notificationSnooze(), step.after) << step.chosen.toStdString();
        QMenu* again = secondaryClick(*navRow(step.row));
        ASSERT_TRUE(again);
        EXPECT_EQ(titles(*again).back(), step.lastEntryAfter) << "after " << step.chosen.toStdString();
        delete again;
    }
}

TEST_F(SidebarNavigationTest, LastPageIsStoredWhenARowIsClickedAfterTheRestore)
{
    auto socket = liveSidebar();
    state().navigation().setPageRestored(true);
    click(navRow(Kind::activity));
    const std::string key = "lastPage." + client().serverKey();
    EXPECT_EQ(appDefaults().string(key), "activity");
}

TEST_F(SidebarNavigationTest, DemoSettingsNoticeOpensSettings)
{
    int opened = 0;
    state().palette().openSettings = [&] { ++opened; };
    sidebar();
    state().script().post("AppState.demoSettings");
    EXPECT_EQ(opened, 1);
    state().script().post("SidebarSettings.demo");
    EXPECT_EQ(opened, 1);
}

} // namespace
} // namespace sidebartest
