// The collapsed rail's rules: badges and details of the page items, who counts as the person,
// which items show, the goal, machine, update and notifications items.

#include <TarvoZezuzoz/Models/Rail/RailRules.h>
#include <TarvoZezuzoz/Models/Sidebar/SidebarRules.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace std::chrono_literals;

Agent railMember(std::string name, std::optional<std::string> login)
{
    Agent agent;
    agent.name = std::move(name);
    agent.isHuman = true;
    agent.github = std::move(login);
    return agent;
}

InboxItem railInboxItemFor(Agent assignee)
{
    InboxItem item;
    item.kind = InboxItem::Kind::approval;
    item.taskID = "t1";
    item.assignee = std::move(assignee);
    return item;
}

std::vector<std::string> railTitles(const std::vector<RailRules::PageItem>& items)
{
    std::vector<std::string> shown;
    for (const auto& item : items)
        shown.push_back(item.title);
    return shown;
}

TEST(RailInboxBadge, CountsTheItemsOfThePersonByLogin)
{
    const Agent sample = ZezuzozData::me();
    const Agent member = railMember("Ada Quill", "ada");
    // Someone in the factory who happens to carry the sample person's display name.
    const Agent namesake = railMember(sample.name, "someone-else");
    struct Row {
        const char* name;
        std::vector<InboxItem> items;
        Agent me;
        int badge;
    };
    const Row rows[] = {
        {"demo: the sample person's items", {railInboxItemFor(sample), railInboxItemFor(ZezuzozData::oskar())}, sample, 1},
        {"live: the signed-in member's items", {railInboxItemFor(member), railInboxItemFor(member), railInboxItemFor(sample)}, member, 2},
        {"live: a namesake of the sample person is not the member", {railInboxItemFor(namesake)}, member, 0},
        {"live: the sample person is not the signed-in member", {railInboxItemFor(sample)}, member, 0},
        {"live: a member without a login matches nobody", {railInboxItemFor(railMember("Ada Quill", std::nullopt))}, railMember("Ada Quill", std::nullopt), 0},
        {"nothing waiting", {}, member, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(RailRules::inboxBadge(row.items, row.me), row.badge);
    }
}

TEST(RailPageItems, ShowTheirBadgesAndDetailsAndStatisticsOnlyWhereAllowed)
{
    struct Row {
        const char* name;
        RailRules::Counts counts;
        std::size_t itemCount;
        bool statistics;
    };
    const Row rows[] = {
        {"demo", {.signedIn = false, .isAdmin = false}, 10, true},
        {"signed-in admin", {.signedIn = true, .isAdmin = true}, 10, true},
        {"signed-in member", {.signedIn = true, .isAdmin = false}, 9, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto items = RailRules::pageItems(row.counts);
        EXPECT_EQ(items.size(), row.itemCount);
        const auto names = railTitles(items);
        EXPECT_EQ(std::ranges::count(names, "Statistics"), row.statistics ? 1 : 0);
        EXPECT_EQ(names.front(), "Inbox");
    }
    const auto items = RailRules::pageItems({.inboxMine = 3, .newIntake = 0, .handRaises = 120, .notes = 1, .docs = 0,
                                             .usage = std::string(RailRules::demoUsage)});
    EXPECT_EQ(railTitles(items), (std::vector<std::string>{"Inbox", "Requests", "My tasks", "Day report", "Needs a hand", "Activity",
                                                      "Scratchpad", "Docs", "Usage", "Statistics"}));
    EXPECT_EQ(items[0].badge, 3);
    EXPECT_EQ(items[0].detail, "3 waiting");
    EXPECT_EQ(items[1].badge, 0);
    EXPECT_EQ(items[1].detail, std::nullopt);
    EXPECT_EQ(items[4].detail, "120 waiting");
    EXPECT_EQ(items[4].badgeTint, RailRules::Tint::cancelled);
    EXPECT_EQ(items[6].detail, "1 note");
    EXPECT_EQ(items[7].detail, "0 docs");
    EXPECT_EQ(items[8].detail, RailRules::demoUsage);
    EXPECT_EQ(items[9].destination, Destination(Destination::Kind::statistics));
}

TEST(RailPageItems, AreSelectedOnlyOnTheirPageWithNothingOpenOverIt)
{
    const Destination inbox(Destination::Kind::inbox);
    struct Row {
        const char* name;
        Destination shown;
        bool taskOpen;
        bool composing;
        bool selected;
    };
    const Row rows[] = {
        {"on its page", inbox, false, false, true},
        {"another page", Destination(Destination::Kind::activity), false, false, false},
        {"a task open in full", inbox, true, false, false},
        {"the composer open", inbox, false, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(RailRules::isPageSelected(inbox, row.shown, row.taskOpen, row.composing), row.selected);
    }
}

TEST(RailFactoryButton, NamesTheFactoryOrTheSampleOrganisation)
{
    EXPECT_EQ(RailRules::factoryName(false, std::string("Ignored"), "acme"), "Studio Workspace");
    EXPECT_EQ(RailRules::factoryName(true, std::string("Acme Works"), "acme"), "Acme Works");
    EXPECT_EQ(RailRules::factoryName(true, std::nullopt, "acme"), "acme");
}

TEST(RailUsage, ReadsNothingWithoutAPlanWindow)
{
    EXPECT_EQ(RailRules::usageDetail({}, std::string("ada")), std::nullopt);
    UsageAccount bare;
    bare.id = "claude-ada";
    EXPECT_EQ(RailRules::usageDetail({bare}, std::string("ada")), std::nullopt);
}

TEST(RailGoals, ReadMergedOfTotal)
{
    EXPECT_EQ(RailRules::goalDetail(0, 0), "0 of 0 merged");
    EXPECT_EQ(RailRules::goalDetail(3, 8), "3 of 8 merged");
    EXPECT_DOUBLE_EQ(RailRules::goalProgress(0, 0), 0);
    EXPECT_DOUBLE_EQ(RailRules::goalProgress(3, 4), 0.75);
}

Wire::Machine railWireMachine(std::string name, std::string owner, bool online, bool battery, std::size_t sessions)
{
    Wire::Machine machine;
    machine.id = name + "-id";
    machine.name = std::move(name);
    machine.owner = std::move(owner);
    machine.online = online;
    if (battery) {
        Wire::Health health;
        health.battery = Wire::Battery{};
        machine.health = health;
    } else {
        machine.health = Wire::Health{};
    }
    machine.sessions.resize(sessions);
    return machine;
}

TEST(RailMachines, LiveMachinesReadTheirOwnerAndState)
{
    struct Row {
        const char* name;
        Wire::Machine machine;
        std::string detail;
        std::string_view icon;
        std::optional<RailRules::Tint> dot;
        bool mine;
    };
    const Row rows[] = {
        {"the member's own", railWireMachine("forge", "ada", true, true, 2), "Yours · 2 sessions", "laptopcomputer", std::nullopt, true},
        {"another member's", railWireMachine("anvil", "mira", true, false, 1), "mira · 1 session", "desktopcomputer", std::nullopt, false},
        {"offline", railWireMachine("kiln", "mira", false, false, 0), "mira · offline", "desktopcomputer", RailRules::Tint::cancelled, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const RailRules::MachineItem item = RailRules::liveMachine(row.machine, std::string("ada"));
        EXPECT_EQ(item.title, row.machine.name);
        EXPECT_EQ(item.detail, row.detail);
        EXPECT_EQ(item.icon, row.icon);
        EXPECT_EQ(item.dot, row.dot);
        EXPECT_EQ(item.mine, row.mine);
    }
    Wire::Machine noHealth = railWireMachine("bare", "ada", true, false, 0);
    noHealth.health.reset();
    EXPECT_EQ(RailRules::liveMachine(noHealth, std::string("ada")).icon, "desktopcomputer");
    EXPECT_EQ(RailRules::liveMachine(noHealth, std::nullopt).detail, "ada · 0 sessions");
}

TEST(RailMachines, DemoMachinesKeepThePersonsAndTheSharedOnes)
{
    const Agent me = ZezuzozData::me();
    Machine own;
    own.id = "studio";
    own.kind = Machine::Kind::desktop;
    own.owner = me;
    own.capacity = 4;
    own.sessions.resize(2);
    Machine private_;
    private_.id = "private";
    private_.owner = ZezuzozData::oskar();
    Machine offline = private_;
    offline.id = "offline";
    offline.teamSlots = 1;
    offline.status = Machine::Offline{"3h"};
    Machine paused = private_;
    paused.id = "paused";
    paused.kind = Machine::Kind::mini;
    paused.lendIdle = true;
    paused.pause = Machine::Pause{};
    Machine sleeping = private_;
    sleeping.id = "sleeping";
    sleeping.teamSlots = 2;
    sleeping.status = Machine::Sleeping{};
    // A teammate's machine that carries the person's display name but not their login.
    Machine namesake = private_;
    namesake.id = "namesake";
    namesake.owner.name = me.name;

    const auto shown = SidebarRules::demoSidebarMachines({own, private_, offline, paused, sleeping, namesake}, me);
    std::vector<std::string> ids;
    for (const Machine& machine : shown)
        ids.push_back(machine.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"studio", "offline", "paused", "sleeping"}));

    const auto ownItem = RailRules::demoMachine(own, me);
    EXPECT_EQ(ownItem.detail, "Yours · 2/4 busy");
    EXPECT_EQ(ownItem.icon, "macstudio");
    EXPECT_TRUE(ownItem.mine);
    const auto offlineItem = RailRules::demoMachine(offline, me);
    EXPECT_EQ(offlineItem.detail, "Oskar's · Offline · 3h");
    EXPECT_EQ(offlineItem.dot, RailRules::Tint::cancelled);
    EXPECT_FALSE(offlineItem.faint);
    const auto pausedItem = RailRules::demoMachine(paused, me);
    EXPECT_EQ(pausedItem.dot, RailRules::Tint::awaitingApproval);
    EXPECT_EQ(pausedItem.icon, "macmini");
    EXPECT_TRUE(RailRules::demoMachine(sleeping, me).faint);
    EXPECT_EQ(RailRules::demoMachine(sleeping, me).dot, std::nullopt);
}

TEST(RailUpdateItem, FollowsThePhase)
{
    using Action = UpdatePhase::Action;
    struct Row {
        const char* name;
        UpdatePhase phase;
        std::string title;
        std::optional<Action> action;
        bool ring;
        std::optional<double> fraction;
    };
    const Row rows[] = {
        {"available", {UpdatePhase::Available{"2.4.0"}}, "Update available", Action::install, false, std::nullopt},
        {"downloading, size unknown", {UpdatePhase::Downloading{10, 0}}, "Downloading", Action::cancel, true, std::nullopt},
        {"downloading", {UpdatePhase::Downloading{25, 100}}, "Downloading", Action::cancel, true, 0.25},
        {"downloading past the size", {UpdatePhase::Downloading{300, 100}}, "Downloading", Action::cancel, true, 1.0},
        {"extracting below 0", {UpdatePhase::Extracting{-0.5}}, "Preparing", std::nullopt, true, 0.0},
        {"extracting above 1", {UpdatePhase::Extracting{1.5}}, "Preparing", std::nullopt, true, 1.0},
        {"ready", {UpdatePhase::ReadyToRelaunch{"2.4.0"}}, "Update ready", Action::relaunch, false, std::nullopt},
        {"failed", {UpdatePhase::Failed{"disk full"}}, "Couldn't update", Action::retry, false, std::nullopt},
        {"checking", {UpdatePhase::Checking{}}, "Checking…", Action::cancel, true, std::nullopt},
        {"installing", {UpdatePhase::Installing{}}, "Installing", std::nullopt, true, std::nullopt},
        {"up to date", {UpdatePhase::UpToDate{}}, "You're up to date", std::nullopt, false, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto item = RailRules::updateItem(row.phase);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->title, row.title);
        EXPECT_EQ(item->action, row.action);
        EXPECT_EQ(item->ring, row.ring);
        EXPECT_EQ(item->fraction, row.fraction);
        EXPECT_EQ(item->detail, row.phase.detail());
    }
    EXPECT_EQ(RailRules::updateItem(UpdatePhase{}), std::nullopt);
}

TEST(RailNotifications, ShowTheSnoozeAsADotAndALine)
{
    const auto now = std::chrono::system_clock::time_point(std::chrono::hours(480'000));
    struct Row {
        const char* name;
        NotificationSnooze snooze;
        bool on;
        bool dot;
        std::string statusStart;
    };
    const Row rows[] = {
        {"on", {true, std::nullopt}, true, false, "Notifications on"},
        {"snoozed", {true, now + 1h}, false, true, "Snoozed until "},
        {"a snooze that ended", {true, now - 1h}, true, false, "Notifications on"},
        {"off", {false, std::nullopt}, false, false, "Notifications off"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(RailRules::notificationsOn(row.snooze, now), row.on);
        EXPECT_EQ(RailRules::notificationsDot(row.snooze, now), row.dot);
        EXPECT_TRUE(RailRules::notificationsStatus(row.snooze, now).starts_with(row.statusStart));
    }
}

} // namespace
