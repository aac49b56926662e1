#include "ClientFixture.h"

#include <TarvoZezuzoz/Models/Palette.h>
#include <TarvoZezuzoz/Models/Timeline/TimelineEntries.h>

namespace livetest {
namespace {

class ClientViewModels : public ClientFixture {
protected:
    std::vector<std::string> modelIds()
    {
        std::vector<std::string> ids;
        for (const ZezuzozTask& task : client().factoryTasks())
            ids.push_back(task.id);
        return ids;
    }
    std::vector<std::string> feedIds()
    {
        std::vector<std::string> ids;
        for (const Wire::Task& task : client().feed().tasks())
            ids.push_back(task.id);
        return ids;
    }
    const ZezuzozTask& model(const std::string& id)
    {
        for (const ZezuzozTask& task : client().factoryTasks())
            if (task.id == id)
                return task;
        throw std::runtime_error("no view model for " + id);
    }
};

Wire::Presence presence(std::string login, std::optional<std::string> viewing, bool mobile = false)
{
    return Wire::Presence{std::move(login), std::move(viewing), 0, mobile};
}

// The view models stay one per task, in the feed's order, through every kind of task change.
// A goal followed through the person's own tasks follows each change of those tasks, however often it
// was asked before: a list of goals asks for every goal, and the answer is kept between the changes.
TEST_F(ClientViewModels, AGoalFollowedThroughItsTasksFollowsEachChangeOfThem)
{
    FakeSocket socket = goLive();
    const auto following = [&](const std::string& id) { return client().isFollowing(*client().goalRecord(id)); };
    EXPECT_FALSE(following("g1"));
    EXPECT_FALSE(following("g2"));
    Wire::Task owned = task("t1");
    owned.owner = "tester";
    deliver(socket, Wire::ServerToClientTaskUpdated{owned}, [&] { return following("g1"); });
    EXPECT_FALSE(following("g2"));
    Wire::Task reviewed = task("t2", "g2");
    reviewed.reviews = {"tester"};
    deliver(socket, Wire::ServerToClientTaskUpdated{reviewed}, [&] { return following("g2"); });
    deliver(socket, Wire::ServerToClientTaskRemoved{"t1"}, [&] { return !following("g1"); });
    EXPECT_TRUE(following("g2"));
}

TEST_F(ClientViewModels, FollowTheFeedsTasksInOrder)
{
    FakeSocket socket = goLive();
    EXPECT_EQ(modelIds(), feedIds());
    const auto revision = client().tasksRevision();
    deliver(socket, Wire::ServerToClientTaskUpdated{task("t2", "g2", "Renamed")}, [&] { return model("t2").title == "Renamed"; });
    EXPECT_EQ(client().tasksRevision(), revision + 1);
    deliver(socket, Wire::ServerToClientTaskUpdated{task("t3")}, [&] { return client().factoryTasks().size() == 3; });
    deliver(socket, Wire::ServerToClientTaskRemoved{"t1"}, [&] { return client().factoryTasks().size() == 2; });
    EXPECT_EQ(modelIds(), (std::vector<std::string>{"t3", "t2"}));
    EXPECT_EQ(modelIds(), feedIds());
}

// Nobody is a viewer of their own screen; a person on a phone shows as such; a presence change
// rewrites the tasks concerned in one write, and one that changes nobody's task writes nothing.
TEST_F(ClientViewModels, ViewersComeFromPresence)
{
    Wire::ServerToClientSnapshot first = snapshot();
    first.online = {presence("tester", "t1"), presence("mira", "t1", true), presence("olu", std::nullopt)};
    FakeSocket socket = goLive(first);
    ASSERT_EQ(model("t1").viewers.size(), 1u);
    EXPECT_EQ(model("t1").viewers[0].github, "mira");
    EXPECT_TRUE(model("t1").viewers[0].mobile);
    ASSERT_TRUE(liveData.presence());
    EXPECT_EQ(liveData.presence()->size(), 3u);

    auto revision = client().tasksRevision();
    deliver(socket, Wire::ServerToClientPresence{{presence("mira", "t2")}}, [&] { return model("t1").viewers.empty(); });
    EXPECT_EQ(model("t2").viewers.size(), 1u);
    EXPECT_EQ(client().tasksRevision(), revision + 1);

    revision = client().tasksRevision();
    deliver(socket, Wire::ServerToClientPresence{{presence("mira", "t2"), presence("tester", "t2")}},
            [&] { return liveData.presence()->size() == 2; });
    EXPECT_EQ(client().tasksRevision(), revision);
}

// Who views a task is told by login: a person without a login is never taken for the signed-in
// person, and two members who share a display name are two viewers.
TEST(ClientViewers, ToldByLoginNeverByName)
{
    const std::vector<Wire::Member> members{Wire::Member{.login = "sam1", .name = "Sam"}, Wire::Member{.login = "sam2", .name = "Sam"}};
    const auto loginless = ZezuzozClient::viewers({presence("", "t1")}, std::string(), members);
    ASSERT_EQ(loginless.count("t1"), 1u) << "a signed-in person without a login hid another one";

    ZezuzozTask viewed;
    viewed.id = "t1";
    viewed.viewers = ZezuzozClient::viewers({presence("sam1", "t1")}, std::nullopt, members).at("t1");
    const auto changes = ZezuzozClient::viewerChanges({viewed}, ZezuzozClient::viewers({presence("sam2", "t1")}, std::nullopt, members));
    ASSERT_EQ(changes.size(), 1u) << "one Sam taken for the other";
    EXPECT_EQ(changes[0].second.at(0).github, "sam2");
}

// Every write of the task view models names the tasks it concerns; a new organisation is a reset.
TEST_F(ClientViewModels, TaskChangesNameTheirIds)
{
    FakeSocket socket = goLive();
    std::vector<ListChanges> told;
    QObject::connect(&client().records(), &ZezuzozRecords::factoryTaskChanges, &client(), [&](const ListChanges& changes) { told.push_back(changes); });
    deliver(socket, Wire::ServerToClientTaskUpdated{task("t2", "g2", "Renamed")}, [&] { return told.size() == 1; });
    EXPECT_EQ(told.back(), ListChanges{.updated = {"t2"}});
    deliver(socket, Wire::ServerToClientTaskUpdated{task("t3")}, [&] { return told.size() == 2; });
    EXPECT_EQ(told.back(), ListChanges{.added = {"t3"}});
    deliver(socket, Wire::ServerToClientTaskRemoved{"t1"}, [&] { return told.size() == 3; });
    EXPECT_EQ(told.back(), ListChanges{.removed = {"t1"}});
    client().expect("t3", [](ZezuzozTask& model) { model.title = "Expected"; });
    ASSERT_EQ(told.size(), 4u);
    EXPECT_EQ(told.back(), ListChanges{.updated = {"t3"}});
    deliver(socket, Wire::ServerToClient(snapshot()), [&] { return told.size() >= 5; });
    EXPECT_TRUE(told.back().reset);
}

// Presence rewrites the viewers of the tasks concerned where they stand: the list is not copied.
TEST_F(ClientViewModels, PresenceChangesTheViewedTasksInPlace)
{
    FakeSocket socket = goLive();
    std::vector<ListChanges> told;
    QObject::connect(&client().records(), &ZezuzozRecords::factoryTaskChanges, &client(), [&](const ListChanges& changes) { told.push_back(changes); });
    const ZezuzozTask* held = client().factoryTasks().data();
    deliver(socket, Wire::ServerToClientPresence{{presence("mira", "t2")}}, [&] { return !model("t2").viewers.empty(); });
    EXPECT_EQ(client().factoryTasks().data(), held) << "the task list was copied for a presence change";
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], ListChanges{.updated = {"t2"}});
}

TEST_F(ClientViewModels, GoalsAreConvertedAndPublished)
{
    Wire::ServerToClientSnapshot first = snapshot();
    first.goals[0].color = "#14A866";
    first.goals[1].color = "teal";
    first.goals[1].archived = true;
    first.goals[1].team = "web";
    goLive(first);
    ASSERT_EQ(client().zezuzozGoals().size(), 2u);
    EXPECT_EQ(client().zezuzozGoals()[0].color.light, Rgb::fromHex(0x14A866));
    EXPECT_FALSE(client().zezuzozGoals()[0].archived);
    EXPECT_EQ(client().zezuzozGoals()[1].color, Palette::building);
    EXPECT_TRUE(client().zezuzozGoals()[1].archived);
    ASSERT_TRUE(liveData.goals());
    EXPECT_EQ(liveData.goals()->size(), 2u);
    ASSERT_TRUE(liveData.people());

    std::optional<Keychain::Result<void>> removed;
    client().signOut([&](auto result) { removed = result; });
    ASSERT_TRUE(waitUntil([&] { return removed.has_value(); }));
    EXPECT_FALSE(liveData.goals());
    EXPECT_FALSE(liveData.people());
    EXPECT_FALSE(liveData.presence());
}

// Acceptances are kept by goal id, the first of a goal winning; a goal that is not held drops its
// acceptance, and a level this app does not know reads as medium.
TEST_F(ClientViewModels, RiskAcceptancesByGoalId)
{
    Wire::ServerToClientSnapshot first = snapshot();
    first.goals[1].name = first.goals[0].name;
    first.acceptances = {Wire::RiskAcceptance{"g1", Wire::RiskLevel::high, "mira", 0, "ok"},
                         Wire::RiskAcceptance{"g1", Wire::RiskLevel::low, "mira", 0, std::nullopt},
                         Wire::RiskAcceptance{"g2", Wire::RiskLevel::fromRaw("extreme"), "tester", 0, std::nullopt},
                         Wire::RiskAcceptance{"gone", Wire::RiskLevel::low, "tester", 0, std::nullopt}};
    goLive(first);
    const auto& accepted = client().riskAcceptances();
    ASSERT_EQ(accepted.size(), 2u);
    EXPECT_EQ(accepted.at("g1").autoMergeUpTo, RiskLevel::high);
    EXPECT_EQ(accepted.at("g1").note, "ok");
    EXPECT_EQ(accepted.at("g2").autoMergeUpTo, RiskLevel::medium);
    ASSERT_TRUE(client().factoryPolicy());
}

TEST_F(ClientViewModels, ExpectedChangesShowAtOnce)
{
    goLive();
    const auto revision = client().tasksRevision();
    client().expect("nope", [](ZezuzozTask& task) { task.effort = "x"; });
    EXPECT_EQ(client().tasksRevision(), revision);
    client().expect("t1", [](ZezuzozTask& task) { task.effort = "big"; });
    client().expect("t1", [](ZezuzozTask& task) { task.queueRank = 3; });
    EXPECT_EQ(client().tasksRevision(), revision + 2);
    EXPECT_EQ(model("t1").effort, "big");
}

std::vector<std::string> logins(const std::vector<Wire::Member>& members)
{
    std::vector<std::string> listed;
    for (const Wire::Member& member : members)
        listed.push_back(member.login);
    return listed;
}

// Ages are made from the clock and made again as they age: a task whose texts have turned untrue
// is converted again and told, the others are left as they are, and the timeline keeps its order;
// intake requests and risk acceptances age the same way.
TEST_F(ClientViewModels, AgeTextsAreMadeAgainOnceTheyNoLongerReadTrue)
{
    using namespace std::chrono_literals;
    const auto millis = [&](std::chrono::seconds before) {
        return std::uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>((wallClock - before).time_since_epoch()).count());
    };
    Wire::ServerToClientSnapshot first = snapshot();
    first.tasks[0].updatedAt = millis(30s);
    first.tasks[0].events = {Wire::TaskEvent{"tester", "created", millis(150s), {}}, Wire::TaskEvent{"tester", "planned", millis(30s), {}}};
    first.tasks[1].updatedAt = millis(72h);
    Wire::IntakeRequest request;
    request.id = "in-1";
    request.source = "slack";
    request.title = "Export is slow";
    request.at = millis(30s);
    request.status = "new";
    first.intake = {request};
    first.acceptances = {Wire::RiskAcceptance{"g1", Wire::RiskLevel::low, "mira", millis(30s), std::nullopt}};
    goLive(first);
    const auto timeline = [&] {
        std::vector<std::pair<std::string, std::string>> rows;
        for (const auto& entry : TimelineEntries::entries(model("t1"), {}, {}, false, TimelineEntries::Filter::all))
            rows.emplace_back(entry.event()->text, entry.when());
        return rows;
    };
    EXPECT_EQ(model("t1").updated, "now");
    EXPECT_EQ(client().intake().at(0).when, "now");
    EXPECT_EQ(client().riskAcceptances().at("g1").when, "now");
    using Rows = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(timeline(), (Rows{{"created", "2m"}, {"planned", "now"}}));
    std::vector<std::string> told;
    QObject::connect(&client().records(), &ZezuzozRecords::factoryTaskChanges, &client(),
        [&](const ListChanges& changes) { told.insert(told.end(), changes.updated.begin(), changes.updated.end()); });

    wallClock += 10min;
    ASSERT_TRUE(timers->fire("ages"));
    EXPECT_EQ(model("t1").updated, "10m");
    EXPECT_EQ(timeline(), (Rows{{"created", "12m"}, {"planned", "10m"}}));
    EXPECT_EQ(model("t2").updated, "3d");
    EXPECT_EQ(client().intake().at(0).when, "10m") << "a request waiting in intake ages too";
    EXPECT_EQ(client().riskAcceptances().at("g1").when, "10m") << "a risk acceptance ages too";
    EXPECT_EQ(told, std::vector<std::string>{"t1"}) << "a task whose texts still read true is not converted again";
    EXPECT_TRUE(timers->pending("ages")) << "the ages are looked at again";
}

// The screens make machines' ages from the feed: they are told once one of those ages reads
// otherwise, and not before.
TEST_F(ClientViewModels, MachineAgesAreToldOnceTheyNoLongerReadTrue)
{
    using namespace std::chrono_literals;
    const auto millis = [&](std::chrono::seconds before) {
        return std::uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>((wallClock - before).time_since_epoch()).count());
    };
    Wire::ServerToClientSnapshot first = snapshot();
    first.tasks.clear();
    Wire::Machine away;
    away.id = "m1";
    away.online = false;
    away.lastSeen = millis(2h + 20min);
    Wire::Machine reporting;
    reporting.id = "m2";
    reporting.online = true;
    reporting.lastSeen = millis(10s);
    reporting.usage = {Wire::AgentUsage{"claude", {}, std::nullopt, millis(59min + 30s), "statusline", std::nullopt, std::nullopt}};
    first.machines = {away, reporting};
    goLive(first);
    int told = 0;
    QObject::connect(&client().records(), &ZezuzozRecords::machineAgesChanged, &client(), [&] { ++told; });

    wallClock += 20s;
    ASSERT_TRUE(timers->fire("ages"));
    EXPECT_EQ(told, 0) << "every age still reads as it did";
    wallClock += 20s;
    ASSERT_TRUE(timers->fire("ages"));
    EXPECT_EQ(told, 1) << "the reading's age went from 59m to 1h";
    wallClock += 39min;
    ASSERT_TRUE(timers->fire("ages"));
    EXPECT_EQ(told, 1);
    wallClock += 1min;
    ASSERT_TRUE(timers->fire("ages"));
    EXPECT_EQ(told, 2) << "the offline machine's last sighting went from 2h to 3h";
    EXPECT_TRUE(timers->pending("ages"));
}

// A screen that makes ages of its own from the feed keeps the minute's look going, even where
// nothing the client converts has an age, and every look is told.
TEST_F(ClientViewModels, AScreensOwnAgesKeepTheLookGoing)
{
    Wire::ServerToClientSnapshot first = snapshot();
    first.tasks.clear();
    goLive(first);
    EXPECT_FALSE(timers->pending("ages")) << "nothing converted has an age";
    int told = 0;
    QObject::connect(&client().records(), &ZezuzozRecords::agesTicked, &client(), [&] { ++told; });
    client().followShownAges();
    client().followShownAges();
    ASSERT_TRUE(timers->fire("ages"));
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(timers->pending("ages")) << "each look is asked for again";
}

// The signed-in person comes first; the picks of this factory, else a shared team, choose the rest.
TEST_F(ClientViewModels, SidebarPeopleFollowThePicksOrTheTeams)
{
    Wire::ServerToClientSnapshot first = snapshot();
    first.me = member("tester", {"web"});
    first.members = {member("mira", {"web"}), member("olu", {"ops"}), member("tester", {"web"})};
    goLive(first);
    EXPECT_EQ(logins(client().sidebarMembers()), (std::vector<std::string>{"tester", "mira"}));
    client().setSidebarPicks(std::vector<std::string>{"olu"});
    EXPECT_EQ(logins(client().sidebarMembers()), (std::vector<std::string>{"tester", "olu"}));
    EXPECT_TRUE(defaults.data("sidebarPeople." + client().serverKey()));
    client().setSidebarPicks(std::vector<std::string>{});
    EXPECT_EQ(logins(client().sidebarMembers()), std::vector<std::string>{"tester"});
    client().setSidebarPicks(std::nullopt);
    EXPECT_FALSE(client().sidebarPicks());
    client().setGoalOrder(std::vector<std::string>{"g2", "g1"});
    EXPECT_EQ(client().goalOrder(), (std::vector<std::string>{"g2", "g1"}));
}

TEST(SidebarMachines, OwnFirstThenThoseOfferedToTeammates)
{
    const auto machine = [](std::string id, std::string owner, std::optional<Wire::MachineSettings> settings) {
        Wire::Machine m;
        m.id = std::move(id);
        m.owner = std::move(owner);
        m.settings = std::move(settings);
        return m;
    };
    const std::vector<Wire::Machine> machines = {
        machine("shared", "mira", Wire::MachineSettings{.teamSlots = 2}), machine("lent", "olu", Wire::MachineSettings{.lendIdle = true}),
        machine("private", "mira", Wire::MachineSettings{}), machine("unset", "olu", std::nullopt), machine("mine", "tester", std::nullopt)};
    std::vector<std::string> ids;
    for (const Wire::Machine& m : ZezuzozClient::sidebarMachines(machines, "tester"))
        ids.push_back(m.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"mine", "shared", "lent"}));
    EXPECT_EQ(ZezuzozClient::sidebarMachines(machines, std::nullopt).size(), machines.size());
}

struct NotifyCase {
    const char* name;
    std::optional<Wire::Task> before;
    Wire::Task after;
    std::vector<NotificationReason::Kind> expected;
    bool withdrawn;
};

Wire::Task commented(std::vector<Wire::Comment> comments)
{
    Wire::Task changed = task("t1");
    changed.comments = std::move(comments);
    return changed;
}

Wire::Comment said(std::string id, std::string author, std::string text, std::optional<std::vector<std::string>> mentions = std::nullopt)
{
    Wire::Comment comment;
    comment.id = std::move(id);
    comment.author = std::move(author);
    comment.text = std::move(text);
    comment.mentions = std::move(mentions);
    return comment;
}

Wire::Task awaitingApproval(std::vector<std::string> approvals = {})
{
    Wire::Task changed = task("t1");
    changed.state = Wire::TaskState::awaitingApproval;
    changed.approvals = std::move(approvals);
    return changed;
}

Wire::Task retitled(Wire::Task changed)
{
    changed.title = "New title";
    return changed;
}

using Kind = NotificationReason::Kind;

class TaskNotifications : public ClientViewModels, public ::testing::WithParamInterface<NotifyCase> {};

TEST_P(TaskNotifications, TellThePersonWhatStartsToNeedThem)
{
    const NotifyCase& row = GetParam();
    Wire::ServerToClientSnapshot first = snapshot();
    first.tasks = {row.before.value_or(task("t0"))};
    FakeSocket socket = goLive(first);
    deliver(socket, Wire::ServerToClientTaskUpdated{row.after}, [&] {
        const Wire::Task* held = client().feed().task("t1");
        return held && *held == row.after;
    });
    std::vector<Kind> kinds;
    for (const auto& [id, reason] : notifier.notified)
        kinds.push_back(reason.kind);
    EXPECT_EQ(kinds, row.expected);
    EXPECT_EQ(notifier.withdrawn, row.withdrawn ? std::vector<std::string>{"t1"} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Client, TaskNotifications,
    ::testing::Values(
        NotifyCase{"mentionsInOrderNotOwn", std::nullopt,
            commented({said("c1", "mira", "@tester look"), said("c2", "olu", "cc (@TESTER)"), said("c3", "Tester", "@tester note to self")}),
            {Kind::mention, Kind::mention}, false},
        NotifyCase{"emptyMentionListWinsOverText", std::nullopt, commented({said("c1", "mira", "@tester look", std::vector<std::string>{})}), {}, false},
        NotifyCase{"notAMentionInsideAWord", std::nullopt, commented({said("c1", "mira", "mail a@tester or @tester-bot or @testers")}), {}, false},
        NotifyCase{"notAMentionAfterALetterOfAnyScript", std::nullopt, commented({said("c1", "mira", "café@tester or Ω@tester")}), {}, false},
        NotifyCase{"onlyNewCommentsCount", commented({said("c1", "mira", "@tester look")}),
            commented({said("c1", "mira", "@tester look"), said("c2", "mira", "thanks")}), {}, false},
        NotifyCase{"aPlanToApprove", task("t1"), awaitingApproval(), {Kind::approval}, false},
        NotifyCase{"stillNeededStaysQuiet", awaitingApproval(), retitled(awaitingApproval()), {}, false},
        NotifyCase{"noLongerNeededIsWithdrawn", awaitingApproval(), awaitingApproval({"tester"}), {}, true}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace livetest
