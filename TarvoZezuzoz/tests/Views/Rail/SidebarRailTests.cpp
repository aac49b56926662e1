// The collapsed sidebar rail in a narrow window: its items in demo mode and signed in, the badges
// of the person's own items, clicks, tips on the test's clock, following a task update in place,
// the update and GitHub status items, and renders.

#include "RailFixture.h"

#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Models/Sidebar/GitHubStatusNotice.h>
#include <TarvoZezuzoz/Models/Sidebar/SidebarSettings.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/WindowLayout.h>
#include <TarvoZezuzoz/Views/Notify/NotificationMenu.h>
#include <TarvoZezuzoz/Views/Rail/RailItem.h>
#include <TarvoZezuzoz/Views/Sidebar/ZezuzozMenu.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>
#include <TarvoZezuzoz/State/CommandPalette.h>
#include <TarvoZezuzoz/State/Composer.h>
#include <TarvoZezuzoz/State/GoalList.h>
#include <TarvoZezuzoz/State/InboxState.h>
#include <TarvoZezuzoz/State/NotesAndDocs.h>

#include <QAbstractScrollArea>
#include <QMenu>
#include <QPointer>

namespace {

using namespace railtest;

const QStringList demoTitles{"Studio Workspace", "Inbox", "Requests", "My tasks", "Day report", "Needs a hand", "Activity",
                             "Scratchpad", "Docs", "Usage", "Statistics", "Notifications"};

class SidebarRailTest : public RailFixture {
protected:
    void demo() { launch({"app", "-mock", "YES"}); }

    std::optional<QString> detailOf(const QString& title)
    {
        RailItem* item = railItem(title);
        return item ? item->detail() : std::optional<QString>(QStringLiteral("<no item>"));
    }

    int badgeOf(const QString& title)
    {
        RailItem* item = railItem(title);
        auto* icon = item ? qobject_cast<RailPageIcon*>(item->content()) : nullptr;
        return icon ? icon->badge() : -1;
    }
};

TEST_F(SidebarRailTest, DemoModeShowsTheSampleOrganisationAndEveryPage)
{
    demo();
    ASSERT_EQ(rail().width(), SidebarRail::railWidth);
    const QStringList shown = titles();
    ASSERT_GE(shown.size(), demoTitles.size());
    EXPECT_EQ(shown.mid(0, demoTitles.size()), demoTitles);
    EXPECT_EQ(shown.mid(shown.size() - 2), (QStringList{"Settings", "Expand sidebar"}));
    EXPECT_EQ(detailOf(QStringLiteral("Studio Workspace")), QStringLiteral("Switch or add factories"));
    EXPECT_EQ(detailOf(QStringLiteral("Docs")), QStringLiteral("1 doc"));
    EXPECT_EQ(detailOf(QStringLiteral("Usage")), QStringLiteral("34% session · 41% week"));
    EXPECT_EQ(detailOf(QStringLiteral("Scratchpad")), QString::number(state().notesAndDocs().notes().size()) + QStringLiteral(" notes"));
    const int mine = RailRules::inboxBadge(*state().inbox().items(), state().taskSource().me());
    EXPECT_EQ(badgeOf(QStringLiteral("Inbox")), mine);
    EXPECT_EQ(detailOf(QStringLiteral("Inbox")), mine > 0 ? std::optional(QString::number(mine) + QStringLiteral(" waiting")) : std::nullopt);
    EXPECT_EQ(badgeOf(QStringLiteral("Needs a hand")), int(state().inbox().handRaises().size()));
    ASSERT_EQ(rail().section().goalItems().size(), state().goals().sidebarGoals().size());
    for (std::size_t index = 0; index < state().goals().sidebarGoals().size(); ++index)
        EXPECT_EQ(rail().section().goalItems()[index]->isSelected(), state().goals().sidebarGoals()[index].id == Navigation::startGoal)
            << "the goal page shown at start";
    EXPECT_FALSE(rail().section().machineItems().empty());
    EXPECT_EQ(railItem(QStringLiteral("GitHub is having issues")), nullptr) << "no factory, no GitHub problem";
    renderRail(QStringLiteral("demo"));
}

TEST_F(SidebarRailTest, ThePageItemIsSelectedOnItsPageUnlessATaskIsOpenAndAClickNavigates)
{
    demo();
    click(railItem(QStringLiteral("Activity")));
    EXPECT_EQ(state().navigation().destination(), Destination(Destination::Kind::activity));
    EXPECT_TRUE(railItem(QStringLiteral("Activity"))->isSelected());
    EXPECT_FALSE(railItem(QStringLiteral("Inbox"))->isSelected());
    state().navigation().setFocusedTask(std::string(Navigation::startTask));
    settle();
    EXPECT_SOON(!railItem(QStringLiteral("Activity"))->isSelected()) << "a task open in full takes the highlight";
    click(railItem(QStringLiteral("Activity")));
    EXPECT_FALSE(state().navigation().focusedTask().has_value());
    EXPECT_TRUE(railItem(QStringLiteral("Activity"))->isSelected());
    state().composer().setComposing(true);
    settle();
    EXPECT_SOON(!railItem(QStringLiteral("Activity"))->isSelected()) << "the composer takes the highlight";

    const Goal goal = state().goals().sidebarGoals().back();
    click(railItem(QString::fromStdString(goal.name)));
    EXPECT_EQ(state().navigation().destination(), Destination::goal(goal.id));
    EXPECT_TRUE(railItem(QString::fromStdString(goal.name))->isSelected());
    EXPECT_FALSE(railItem(QString::fromStdString(state().goals().sidebarGoals().front().name))->isSelected());

    state().navigation().setFocusedTask(std::string(Navigation::startTask));
    settle();
    const Goal other = state().goals().sidebarGoals().front();
    click(railItem(QString::fromStdString(other.name)));
    EXPECT_EQ(state().navigation().destination(), Destination::goal(other.id));
    EXPECT_EQ(state().navigation().focusedTask(), std::optional(std::string(Navigation::startTask))) << "a goal click keeps the open task";

    click(railItem(QStringLiteral("Expand sidebar")));
    EXPECT_FALSE(state().windowLayout().sidebarCollapsed());
}

// The factory button offers the factory menu itself, and Settings opens at the pane the sidebar's
// own Settings row would pick.
TEST_F(SidebarRailTest, TheFactoryButtonOpensTheFactoryMenuAndSettingsFollowsThePaneRule)
{
    demo();
    click(railItem(QStringLiteral("Studio Workspace")));
    auto* menu = rail().findChild<ZezuzozMenu*>(QStringLiteral("rail.factory.menu"));
    ASSERT_NE(menu, nullptr) << "the factory menu, not a menu of its own";
    EXPECT_NE(menu->item(QStringLiteral("zezuzozMenu.add")), nullptr);
    menu->close();

    int opened = 0;
    state().palette().openSettings = [&] { ++opened; };
    appDefaults().setString(SidebarSettings::tabKey, "notifications");
    click(railItem(QStringLiteral("Settings")));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(appDefaults().string(SidebarSettings::tabKey), "repos") << "signed out counts as an admin: an admin pane";
}

TEST_F(SidebarRailTest, TheFactoryRailBesideItLeavesAnEmptySpaceForTheFactoryButton)
{
    demo();
    const int inboxTop = railItem(QStringLiteral("Inbox"))->mapTo(&rail(), QPoint(0, 0)).y();
    state().windowLayout().setZezuzozRailPreference(true);
    settle();
    EXPECT_SOON(!titles().contains(QStringLiteral("Studio Workspace")));
    EXPECT_EQ_SOON(find(QStringLiteral("rail.factory"))->height(), SidebarRail::factorySpace);
    EXPECT_EQ_SOON(railItem(QStringLiteral("Inbox"))->mapTo(&rail(), QPoint(0, 0)).y(), inboxTop - 46)
        << "the button's 90 points give way to 44";
    renderRail(QStringLiteral("beside-factory-rail"));
}

// Whether the whole of the widget lies within the rail and within every scroll area's view it is in.
bool wholeInReach(const SidebarRail& rail, const QWidget& part)
{
    if (!part.isVisibleTo(&rail))
        return false;
    QRect where(part.mapTo(&rail, QPoint(0, 0)), part.size());
    if (!rail.rect().contains(where))
        return false;
    for (const QWidget* above = part.parentWidget(); above && above != &rail; above = above->parentWidget())
        if (const auto* scroll = qobject_cast<const QAbstractScrollArea*>(above))
            if (!QRect(scroll->viewport()->mapTo(&rail, QPoint(0, 0)), scroll->viewport()->size()).contains(where))
                return false;
    return true;
}

// Down to the smallest window, the factory button, a row of goals, settings and the expand item
// all stay whole on the rail.
TEST_F(SidebarRailTest, ShortWindowsKeepTheFactoryButtonAndAGoalInReach)
{
    demo();
    for (const int height : {620, 700, 800}) {
        SCOPED_TRACE(height);
        window().resize(720, height);
        settle();
        SidebarRail& shown = *find<SidebarRail>(QStringLiteral("SidebarRail"));
        shown.flush();
        EXPECT_SOON(wholeInReach(shown, *shown.item(QStringLiteral("Studio Workspace"))));
        ASSERT_FALSE(shown.section().goalItems().empty());
        EXPECT_TRUE(wholeInReach(shown, *shown.section().goalItems().front())) << "the first goal";
        for (const QString& title : {QStringLiteral("Settings"), QStringLiteral("Expand sidebar"), QStringLiteral("Notifications")})
            EXPECT_TRUE(wholeInReach(shown, *shown.item(title))) << title.toStdString();
    }
    window().resize(720, 620);
    for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
        window().setPalette(Theme::palette(scheme));
        settle();
        EXPECT_TRUE(window().grab().toImage().save(renderPath(QStringLiteral("rail-smallest-window-") + QLatin1String(schemeName(scheme)))));
    }
}

TEST_F(SidebarRailTest, ATaskUpdateChangesCountsInPlace)
{
    demo();
    QPointer<RailItem> hands = railItem(QStringLiteral("Needs a hand"));
    ASSERT_TRUE(hands);
    const std::vector<RailItem*> goalsBefore = rail().section().goalItems();
    QPointer<RailItem> firstGoal = goalsBefore.front();
    const int before = badgeOf(QStringLiteral("Needs a hand"));

    std::vector<ZezuzozTask> tasks = state().taskSource().tasks();
    const auto target = std::ranges::find_if(tasks, [&](const ZezuzozTask& task) {
        return !task.hand && state().goals().isFollowing(ZezuzozData::goal(state().liveData(), task.goalID));
    });
    ASSERT_NE(target, tasks.end());
    HandRaise hand;
    hand.assignee = state().taskSource().me();
    hand.headline = "Which database?";
    target->hand = hand;
    state().setTasks(tasks);
    settle();

    EXPECT_EQ_SOON(badgeOf(QStringLiteral("Needs a hand")), before + 1);
    EXPECT_EQ(railItem(QStringLiteral("Needs a hand")), hands.data()) << "the item changed in place";
    EXPECT_TRUE(firstGoal);
    EXPECT_EQ(rail().section().goalItems(), goalsBefore) << "the goal items stay";
}

TEST_F(SidebarRailTest, ATipShowsBesideTheItemAfterTheRestAndHidesOnLeaving)
{
    demo();
    RailItem* docs = railItem(QStringLiteral("Docs"));
    ASSERT_NE(docs, nullptr);
    hover(docs);
    clock.advance(100ms);
    EXPECT_EQ(docs->tooltip().tip(), nullptr);
    clock.advance(80ms);
    RailTip* tip = docs->tooltip().tip();
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->isVisible());
    EXPECT_TRUE(tip->isWindow());
    EXPECT_EQ(tip->windowType(), Qt::ToolTip);
    EXPECT_TRUE(tip->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(tip->texts(), (QStringList{"Docs", "1 doc"}));
    const QPoint anchor = docs->mapToGlobal(QPoint(0, docs->height() / 2));
    EXPECT_EQ(tip->pos(), docs->tooltip().restingPlace());
    EXPECT_EQ(tip->geometry().left() + RailTip::shadowMargin, anchor.x() + RailTooltip::offset);
    EXPECT_GT(tip->geometry().right(), rail().mapToGlobal(QPoint(rail().width(), 0)).x()) << "the tip stands beyond the rail";
    EXPECT_TRUE(drawInScheme(*tip, Scheme::light).save(renderPath(QStringLiteral("rail-tip-light"))));
    EXPECT_TRUE(drawInScheme(*tip, Scheme::dark).save(renderPath(QStringLiteral("rail-tip-dark"))));

    leave(docs);
    EXPECT_EQ(docs->tooltip().tip(), nullptr);
}

TEST_F(SidebarRailTest, TheDemoShowsTheNamedTipAndHidesTheOthers)
{
    demo();
    RailItem* inbox = railItem(QStringLiteral("Inbox"));
    RailItem* usage = railItem(QStringLiteral("Usage"));
    state().script().post(RailTooltip::demoName, {}, {{QStringLiteral("title"), QStringLiteral("USAGE")}});
    ASSERT_NE(usage->tooltip().tip(), nullptr);
    EXPECT_EQ(inbox->tooltip().tip(), nullptr);
    state().script().post(RailTooltip::demoName, {}, {{QStringLiteral("title"), QStringLiteral("inbox")}});
    EXPECT_EQ(usage->tooltip().tip(), nullptr);
    EXPECT_NE(inbox->tooltip().tip(), nullptr);
    state().script().post(RailTooltip::demoName, {}, {{QStringLiteral("title"), 12}});
    EXPECT_EQ(inbox->tooltip().tip(), nullptr) << "a title that is no text names no item";
    QList<RailItem*> github = rail().findChildren<RailItem*>(QStringLiteral("rail.item:GitHub is having issues"));
    ASSERT_EQ(github.size(), 1);
    state().script().post(RailTooltip::demoName, {}, {{QStringLiteral("title"), QStringLiteral("GitHub is having issues")}});
    EXPECT_EQ(github.front()->tooltip().tip(), nullptr) << "a hidden item shows no tip";
}

TEST_F(SidebarRailTest, TheNotificationsItemShowsASnoozeUntilItEndsByItself)
{
    demo();
    RailItem* bell = railItem(QStringLiteral("Notifications"));
    ASSERT_NE(bell, nullptr);
    EXPECT_FALSE(bell->dot().has_value());
    EXPECT_EQ(bell->detail(), QStringLiteral("Notifications on"));
    state().preferences().snoozeNotifications(clock.wallNow() + 10min);
    settle();
    rail().flush();
    EXPECT_TRUE(bell->dot().has_value());
    EXPECT_EQ(static_cast<SymbolView*>(bell->content())->symbol().name, "bell.slash");
    EXPECT_TRUE(bell->detail()->startsWith(QStringLiteral("Snoozed until ")));
    clock.advance(10min);
    settle();
    rail().flush();
    EXPECT_FALSE(bell->dot().has_value()) << "a snooze that ended leaves no dot";
    EXPECT_EQ(static_cast<SymbolView*>(bell->content())->symbol().name, "bell");

    click(bell);
    auto* menu = rail().findChild<QMenu*>(QStringLiteral("rail.notifications.menu"));
    ASSERT_NE(menu, nullptr);
    QStringList actions;
    for (QAction* action : menu->actions())
        actions.append(action->text());
    EXPECT_EQ(actions, (QStringList{"Snooze 30 Minutes", "Snooze 1 Hour", "Snooze 4 Hours", "Snooze Until Tomorrow, 9 AM", "",
                                    "Turn Off Notifications"}));
    menu->actions().back()->trigger();
    settle();
    EXPECT_SOON(!state().preferences().notificationSnooze().enabled);
    menu->close();
    rail().flush();
    EXPECT_EQ(bell->detail(), QStringLiteral("Notifications off"));
}

TEST_F(SidebarRailTest, TheUpdateItemFollowsTheUpdateAndActsOnAClick)
{
    demo();
    EXPECT_FALSE(shows(QStringLiteral("rail.update"))) << "nothing while the updater is idle";
    qputenv("TARVO_UPDATE_DEMO", "1");
    state().updater().start();
    clock.advance(2s);
    settle();
    RailItem* offer = railItem(QStringLiteral("Update available"));
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->detail(), QStringLiteral("Version 0.2.0"));
    click(offer);
    for (int step = 0; step < 30; ++step)
        clock.advance(100ms);
    settle();
    ASSERT_SOON(state().updater().phase().is<UpdatePhase::Downloading>());
    RailItem* downloading = railItem(QStringLiteral("Downloading"));
    ASSERT_NE(downloading, nullptr);
    EXPECT_NE(downloading->findChild<QWidget*>(QStringLiteral("rail.update.ring")), nullptr);
    renderRail(QStringLiteral("downloading"));
    click(downloading);
    EXPECT_TRUE(state().updater().phase().is<UpdatePhase::Idle>());
    EXPECT_FALSE(shows(QStringLiteral("rail.update")));
    qunsetenv("TARVO_UPDATE_DEMO");
}

class SidebarRailLiveTest : public SidebarRailTest {
protected:
    static Wire::ServerToClientSnapshot organisation(bool admin)
    {
        Wire::ServerToClientSnapshot first = livetest::snapshot();
        first.me.role = admin ? "admin" : "member";
        first.members.front().role = first.me.role;
        // Someone who carries the sample person's display name, with a login of their own.
        Wire::Member namesake = livetest::member("ldorvan-other");
        namesake.name = ZezuzozData::me().name;
        first.members.push_back(namesake);
        Wire::Task approval = livetest::task("t-approve");
        approval.state = Wire::TaskState::awaitingApproval;
        approval.owner = "tester";
        Wire::Task question = livetest::task("t-question");
        question.owner = namesake.login;
        Wire::Question asked;
        asked.text = "Which region?";
        question.question = asked;
        first.tasks.push_back(approval);
        first.tasks.push_back(question);
        Wire::Machine own;
        own.id = "m1";
        own.name = "forge";
        own.owner = "tester";
        own.online = true;
        own.sessions.resize(2);
        Wire::Machine shared;
        shared.id = "m2";
        shared.name = "anvil";
        shared.owner = "mira";
        shared.settings = Wire::MachineSettings{};
        shared.settings->teamSlots = 1;
        first.machines = {own, shared};
        return first;
    }

    std::optional<livetest::FakeSocket> socket;
};

TEST_F(SidebarRailLiveTest, SignedInTheBadgesCountTheMembersOwnItemsAndStatisticsIsForAdmins)
{
    for (const bool admin : {false, true}) {
        SCOPED_TRACE(admin ? "admin" : "member");
        TearDown();
        launch({"app"});
        socket = live(organisation(admin));
        settle();
        EXPECT_EQ_SOON(titles().contains(QStringLiteral("Statistics")), admin);
        EXPECT_EQ_SOON(badgeOf(QStringLiteral("Inbox")), RailRules::inboxBadge(*state().inbox().items(), state().taskSource().me()));
        EXPECT_SOON(badgeOf(QStringLiteral("Inbox")) >= 1) << "the plan waiting on the signed-in member counts";
        const InboxItems inbox = state().inbox().items();
        for (const InboxItem& item : *inbox)
            if (item.assignee.name == ZezuzozData::me().name)
                EXPECT_FALSE(isSameMember(item.assignee, state().taskSource().me())) << "the namesake is somebody else";
        EXPECT_EQ(detailOf(QStringLiteral("Docs")), QStringLiteral("0 docs"));
        EXPECT_EQ(detailOf(QStringLiteral("forge")), QStringLiteral("Yours · 2 sessions"));
        EXPECT_EQ(detailOf(QStringLiteral("anvil")), QStringLiteral("mira · offline"));
        ASSERT_NE(railItem(QStringLiteral("anvil")), nullptr);
        EXPECT_TRUE(railItem(QStringLiteral("anvil"))->dot().has_value());
        const QString factory = titles().front();
        click(railItem(factory));
        auto* menu = rail().findChild<ZezuzozMenu*>(QStringLiteral("rail.factory.menu"));
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(menu->item(QStringLiteral("zezuzozMenu.signOut")), nullptr);
        EXPECT_EQ(menu->item(QStringLiteral("zezuzozMenu.signOut"))->text(), QStringLiteral("Sign out of ") + factory);
        menu->close();
        settle();
    }
    renderRail(QStringLiteral("live-admin"));
}

// The member's quiet hours put the dot on the notifications item and take it away when they end by
// the clock, with nothing else changing in between.
TEST_F(SidebarRailLiveTest, TheNotificationsDotFollowsTheEndOfQuietHours)
{
    // Quiet every day from 12:00 to 12:30 UTC; now is 12:00.
    clock.setWall(std::chrono::system_clock::time_point(std::chrono::seconds(1798459200)));
    launch({"app"});
    Wire::ServerToClientSnapshot first = organisation(false);
    first.quietHours = Wire::QuietHours{"UTC", {Wire::QuietWindow{{0, 1, 2, 3, 4, 5, 6}, 720, 750}}};
    socket = live(first);
    ASSERT_TRUE(livetest::waitUntil([&] { return NotificationMenu::quietHours(state()).has_value(); }));
    settle();
    RailItem* bell = railItem(QStringLiteral("Notifications"));
    ASSERT_NE(bell, nullptr);
    EXPECT_TRUE(bell->dot().has_value());
    EXPECT_TRUE(bell->detail()->startsWith(QStringLiteral("Quiet hours until "))) << bell->detail()->toStdString();
    clock.advance(31min);
    settle();
    rail().flush();
    EXPECT_FALSE(bell->dot().has_value()) << "quiet hours that ended leave no dot";
    EXPECT_EQ(bell->detail(), QStringLiteral("Notifications on"));
}

TEST_F(SidebarRailLiveTest, AFactoryTaskUpdateChangesTheBadgeInPlace)
{
    launch({"app"});
    socket = live(organisation(false));
    settle();
    QPointer<RailItem> inbox = railItem(QStringLiteral("Inbox"));
    ASSERT_TRUE(inbox);
    const std::vector<RailItem*> goals = rail().section().goalItems();
    const int before = badgeOf(QStringLiteral("Inbox"));

    Wire::Task plan = livetest::task("t1");
    plan.state = Wire::TaskState::awaitingApproval;
    plan.owner = "tester";
    deliver(*socket, Wire::ServerToClient(Wire::ServerToClientTaskUpdated{plan}),
        [&] { return state().taskSource().task("t1") && state().taskSource().task("t1")->state == TaskState::awaitingApproval; });
    settle();
    EXPECT_EQ_SOON(badgeOf(QStringLiteral("Inbox")), before + 1);
    EXPECT_EQ_SOON(railItem(QStringLiteral("Inbox")), inbox.data()) << "the item changed in place";
    EXPECT_EQ_SOON(rail().section().goalItems(), goals) << "the goal items stay";
}

TEST_F(SidebarRailLiveTest, TheGitHubItemShowsWhileGitHubHasAProblemAndOpensOnlyItsStatusPages)
{
    launch({"app"});
    socket = live(organisation(false));
    settle();
    EXPECT_EQ_SOON(railItem(QStringLiteral("GitHub is having issues")), nullptr);
    struct Row {
        const char* name;
        std::optional<std::string> url;
        std::string opened;
    };
    const Row rows[] = {
        {"the incident's own page", "https://www.githubstatus.com/incidents/x1", "https://www.githubstatus.com/incidents/x1"},
        {"a page elsewhere", "https://phish.example/githubstatus", std::string(GitHubStatusNotice::statusPage)},
        {"a local file", "file:///home/me/.ssh/id_ed25519", std::string(GitHubStatusNotice::statusPage)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Wire::GitHubStatus problem;
        problem.indicator = Wire::GitHubIndicator::major;
        problem.description = "Major outage";
        problem.incidents = {Wire::GitHubIncident{std::string("Actions ") + row.name, "investigating", row.url}};
        deliver(*socket, Wire::ServerToClient(Wire::ServerToClientGithubStatus{problem}),
                [&] { return client().feed().githubStatus() && client().feed().githubStatus()->incidents == problem.incidents; });
        settle();
        RailItem* github = railItem(QStringLiteral("GitHub is having issues"));
        ASSERT_NE(github, nullptr);
        EXPECT_EQ(github->detail(), QString::fromStdString(problem.incidents.front().name));
        opened.clear();
        click(github);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened.front().toString().toStdString(), row.opened);
    }
    renderRail(QStringLiteral("github"));
    deliver(*socket, Wire::ServerToClient(Wire::ServerToClientGithubStatus{std::nullopt}), [&] { return !client().feed().githubStatus(); });
    settle();
    EXPECT_EQ_SOON(railItem(QStringLiteral("GitHub is having issues")), nullptr);
}

} // namespace
