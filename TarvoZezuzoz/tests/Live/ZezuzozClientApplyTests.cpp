#include "ClientFixture.h"

#include <mutex>

namespace livetest {
namespace {

using Message = Wire::ServerToClient;

class ClientApply : public ClientFixture {
protected:
    // Sends the messages in order, then a marker task, and waits until the marker is applied: the
    // frames of one socket are applied in the order they came.
    void deliverAll(FakeSocket& socket, std::vector<Message> messages)
    {
        for (Message& message : messages)
            socket.sendText(text(std::move(message)));
        const std::string marker = "marker-" + std::to_string(++m_markers);
        deliver(socket, Wire::ServerToClientTaskUpdated{task(marker)}, [&] { return client().feed().task(marker) != nullptr; });
    }

private:
    int m_markers = 0;
};

Wire::Note note(std::string id, std::string title)
{
    return Wire::Note{std::move(id), "tester", std::move(title), "body", 5, std::nullopt};
}

Wire::SessionEnd end(std::string id, std::optional<std::string> by = std::nullopt)
{
    Wire::SessionEnd end;
    end.id = std::move(id);
    end.by = std::move(by);
    return end;
}

Wire::AgentLoginStatus login(std::string agent, Wire::AgentLoginState state, std::optional<std::string> message = std::nullopt)
{
    Wire::AgentLoginStatus status;
    status.agent = std::move(agent);
    status.state = state;
    status.message = std::move(message);
    return status;
}

struct ApplyCase {
    const char* name;
    std::vector<Message> messages;
    std::function<void(const ZezuzozClient&, const RecordingNotifier&)> check;
};

class MessageFamilies : public ClientApply, public ::testing::WithParamInterface<ApplyCase> {};

TEST_P(MessageFamilies, AreApplied)
{
    FakeSocket socket = goLive();
    deliverAll(socket, GetParam().messages);
    GetParam().check(client(), notifier);
}

INSTANTIATE_TEST_SUITE_P(
    Client, MessageFamilies,
    ::testing::Values(
        ApplyCase{"taskUpdatedNewGoesFirst", {Wire::ServerToClientTaskUpdated{task("t3")}},
                  [](const ZezuzozClient& c, const auto&) { EXPECT_EQ(c.feed().tasks().at(1).id, "t3"); }},
        ApplyCase{"taskUpdatedKeepsItsPlace", {Wire::ServerToClientTaskUpdated{task("t2", "g2", "Renamed")}},
                  [](const ZezuzozClient& c, const auto&) {
                      EXPECT_EQ(c.feed().tasks().at(2).title, "Renamed");
                      EXPECT_EQ(*c.feed().taskIndex("t2"), 2u);
                  }},
        ApplyCase{"taskRemoved", {Wire::ServerToClientTaskRemoved{"t1"}},
                  [](const ZezuzozClient& c, const auto&) { EXPECT_FALSE(c.feed().task("t1")); }},
        ApplyCase{"goalRenamedTwice",
                  {Wire::ServerToClientGoalUpdated{goal("g1", "Ship")}, Wire::ServerToClientGoalUpdated{goal("g1", "Done")}},
                  [](const ZezuzozClient& c, const auto&) {
                      EXPECT_EQ(c.goalRenames(), (std::map<std::string, std::string>{{"Launch", "Done"}, {"Ship", "Done"}}));
                      EXPECT_EQ(c.goalUpdates(), 2);
                  }},
        ApplyCase{"agentLoginStoredAndCancelled",
                  {Wire::ServerToClientMachineAgentLogin{"m1", login("claude", Wire::AgentLoginState::waiting)},
                   Wire::ServerToClientMachineAgentLogin{"m1", login("codex", Wire::AgentLoginState::waiting)},
                   Wire::ServerToClientMachineAgentLogin{"m1", login("codex", Wire::AgentLoginState::cancelled)}},
                  [](const ZezuzozClient& c, const auto&) {
                      EXPECT_EQ(c.machines().agentLogins().size(), 1u);
                      EXPECT_TRUE(c.machines().agentLogins().contains("m1:claude"));
                  }},
        ApplyCase{"notesUpsertedAndRemovedIgnoringCase",
                  {Wire::ServerToClientNoteUpdated{note("N1", "one")}, Wire::ServerToClientNoteUpdated{note("n2", "two")},
                   Wire::ServerToClientNoteRemoved{"n1"}},
                  [](const ZezuzozClient& c, const auto&) {
                      ASSERT_EQ(c.notes().size(), 1u);
                      EXPECT_EQ(c.notes().front().id, "n2");
                  }},
        ApplyCase{"memories", {Wire::ServerToClientMemoryUpdated{{.id = "mem1"}}, Wire::ServerToClientMemoryUpdated{{.id = "mem2"}},
                               Wire::ServerToClientMemoryRemoved{"mem1"}},
                  [](const ZezuzozClient& c, const auto&) {
                      ASSERT_EQ(c.memories().size(), 1u);
                      EXPECT_EQ(c.memories().front().id, "mem2");
                  }},
        ApplyCase{"runsKeyed",
                  {Wire::ServerToClientDraftUpdated{{.id = "dr1"}}, Wire::ServerToClientScoutUpdated{{.goal = "g1"}},
                   Wire::ServerToClientRepoSetupUpdated{{.repo = "Acme/App"}}},
                  [](const ZezuzozClient& c, const auto&) {
                      EXPECT_TRUE(c.drafts().contains("dr1"));
                      EXPECT_TRUE(c.scoutRuns().contains("g1"));
                      EXPECT_TRUE(c.setupRun("ACME/app"));
                  }},
        ApplyCase{"quietHoursReachTheNotifier",
                  {Wire::ServerToClientQuietHoursUpdated{Wire::QuietHours{"Europe/Berlin", {}}}, Wire::ServerToClientQuietHoursUpdated{}},
                  [](const ZezuzozClient& c, const RecordingNotifier& n) {
                      EXPECT_FALSE(c.quietHours());
                      ASSERT_GE(n.quiet.size(), 2u);
                      EXPECT_EQ(n.quiet[n.quiet.size() - 2]->timeZone, "Europe/Berlin");
                      EXPECT_FALSE(n.quiet.back());
                  }},
        ApplyCase{"settingsSentWhole",
                  {Wire::ServerToClientPromptsUpdated{}, Wire::ServerToClientConnectorsUpdated{}, Wire::ServerToClientIntegrationsUpdated{},
                   Wire::ServerToClientIconUpdated{"/api/icon/1"}},
                  [](const ZezuzozClient& c, const auto&) {
                      EXPECT_TRUE(c.prompts());
                      EXPECT_TRUE(c.connectors());
                      EXPECT_TRUE(c.integrations());
                      EXPECT_EQ(c.factoryIcon().iconLink(), "/api/icon/1");
                  }},
        ApplyCase{"reposWithoutScriptsKeepThem",
                  {Wire::ServerToClientReposUpdated{{}, std::vector<Wire::RepoWorktreeScripts>{{.repo = "acme/app"}}, std::vector<std::string>{"acme"}},
                   Wire::ServerToClientReposUpdated{}},
                  [](const ZezuzozClient& c, const auto&) {
                      EXPECT_TRUE(c.scripts("ACME/APP"));
                      EXPECT_EQ(c.repoOwners(), std::vector<std::string>{"acme"});
                  }},
        ApplyCase{"sessionEndsNewestFirstWithoutTheFactorysOwn",
                  {Wire::ServerToClientSessionEnded{"m1", end("s1")}, Wire::ServerToClientSessionEnded{"m1", end("s2", "zezuzoz")},
                   Wire::ServerToClientSessionEnded{"m2", end("s3")}},
                  [](const ZezuzozClient& c, const auto&) {
                      ASSERT_EQ(c.ends().size(), 2u);
                      EXPECT_EQ(c.ends().front().id(), "s3");
                  }},
        ApplyCase{"statsAndReport", {Wire::ServerToClientStats{}, Wire::ServerToClientReport{}},
                  [](const ZezuzozClient& c, const auto&) {
                      EXPECT_TRUE(c.stats());
                      EXPECT_TRUE(c.dayReport());
                  }},
        ApplyCase{"unaskedCheckLogIsDropped", {Wire::ServerToClientCheckLog{"t1", "build", std::nullopt, "log"}},
                  [](const ZezuzozClient& c, const auto&) { EXPECT_TRUE(c.review().checkLogs().empty()); }},
        ApplyCase{"toast", {Wire::ServerToClientToast{"Merged", "t1"}},
                  [](const ZezuzozClient& c, const auto&) {
                      ASSERT_TRUE(c.toast());
                      EXPECT_EQ(c.toast()->text, "Merged");
                      EXPECT_EQ(c.toast()->taskID, "t1");
                  }},
        ApplyCase{"errorWithoutRequestIsTheNotice", {Wire::ServerToClientError{"No such repo", std::nullopt}},
                  [](const ZezuzozClient& c, const auto&) { EXPECT_EQ(c.notice(), "No such repo"); }},
        ApplyCase{"errorOfATaskFetchIsQuiet", {Wire::ServerToClientError{"gone", "task.get:t7"}},
                  [](const ZezuzozClient& c, const auto&) { EXPECT_FALSE(c.notice()); }},
        ApplyCase{"unknownKindsChangeNothing", {Wire::ServerToClientDecisionLog{}, Wire::ServerToClientPushDevices{}},
                  [](const ZezuzozClient& c, const auto&) { EXPECT_FALSE(c.notice()); }}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(ClientApply, AnAskedCheckLogLoadsOrFails)
{
    FakeSocket socket = goLive();
    client().review().loadCheckLog({"t1", "build"});
    client().review().loadCheckLog({"t1", "lint"});
    client().review().loadCheckLog({"t1", "web"});
    client().review().loadCheckLog({"t1", "file"});
    EXPECT_TRUE(std::holds_alternative<CheckLogLoading>(client().review().checkLogs().at("t1/build")));
    deliverAll(socket, {Wire::ServerToClientCheckLog{"t1", "build", "not a url", "log", true, "step 2"},
                        Wire::ServerToClientError{"no log", "checkLog:t1/lint"},
                        Wire::ServerToClientCheckLog{"t1", "web", "https://ci.example/run/1", "log"},
                        Wire::ServerToClientCheckLog{"t1", "file", "file:///etc/passwd", "log"}});
    EXPECT_EQ(std::get<CheckLog>(client().review().checkLogs().at("t1/web")).url, "https://ci.example/run/1");
    EXPECT_FALSE(std::get<CheckLog>(client().review().checkLogs().at("t1/file")).url);
    const auto* log = std::get_if<CheckLog>(&client().review().checkLogs().at("t1/build"));
    ASSERT_TRUE(log);
    EXPECT_EQ(*log, (CheckLog{"log", true, "step 2", std::nullopt}));
    EXPECT_EQ(client().review().checkLogs().at("t1/lint"), CheckLogLoad(CheckLogFailed{"no log"}));
    EXPECT_FALSE(client().notice());
}

TEST_F(ClientApply, OnlyFiftyEndsAreKept)
{
    FakeSocket socket = goLive();
    std::vector<Message> ended;
    for (int i = 0; i < 51; ++i)
        ended.push_back(Wire::ServerToClientSessionEnded{"m1", end("s" + std::to_string(i))});
    deliverAll(socket, std::move(ended));
    ASSERT_EQ(client().ends().size(), ZezuzozClient::endsKept);
    EXPECT_EQ(client().ends().front().id(), "s50");
    EXPECT_EQ(client().ends().back().id(), "s1");
}

TEST_F(ClientApply, AMachineReportingAnAgentSignedInEndsItsSignIn)
{
    FakeSocket socket = goLive();
    Wire::Machine machine;
    machine.id = "m1";
    machine.health = Wire::Health{};
    machine.health->agents = {Wire::AgentInstall{"claude", std::nullopt, true}, Wire::AgentInstall{"codex", std::nullopt, true}};
    deliverAll(socket, {Wire::ServerToClientMachineAgentLogin{"m1", login("claude", Wire::AgentLoginState::waiting)},
                        Wire::ServerToClientMachineAgentLogin{"m1", login("codex", Wire::AgentLoginState::done)},
                        Wire::ServerToClientMachineUpdated{machine}});
    EXPECT_FALSE(client().machines().agentLogins().contains("m1:claude"));
    EXPECT_TRUE(client().machines().agentLogins().contains("m1:codex"));
}

// The factory answers "doc.create" as the test scripts it: only the doc that echoes this request's id
// is opened; a refusal ends the wait, so a doc that merely carries the same title by the same person
// is never taken for it.
TEST_F(ClientApply, OnlyTheDocThatEchoesTheCreateRequestIsOpened)
{
    enum class Answer { echo, sameTitleNoEcho, otherRequest, refusal };
    struct Row {
        const char* name;
        Answer answer;
        std::string docID;
        std::vector<std::string> opened;
        bool stillWaiting;
    };
    const std::vector<Row> rows{
        {"the echoed doc", Answer::echo, "d1", {"d1"}, false},
        {"a same-titled doc of mine without the echo", Answer::sameTitleNoEcho, "d2", {}, true},
        {"another request's doc", Answer::otherRequest, "d3", {}, true},
        {"a refusal", Answer::refusal, "", {}, false},
    };
    std::atomic<int> answering = 0;
    std::mutex docMutex;
    std::string answeringDoc;
    factory.onFrame(Endpoint::Client, [&](FakeSocket socket, const tarvo::fake::Frame& frame) {
        if (!frame.isText())
            return;
        const boost::json::object message = json(frame.data).as_object();
        if (message.at("type") != "doc.create")
            return;
        const std::string request(message.at("requestId").as_string());
        Wire::Doc doc;
        doc.title = std::string(message.at("title").as_string());
        doc.createdBy = "tester";
        {
            const std::lock_guard lock(docMutex);
            doc.id = answeringDoc;
        }
        switch (Answer(answering.load())) {
        case Answer::echo:
            socket.sendText(text(Wire::ServerToClientDocUpdated{doc, request}));
            break;
        case Answer::sameTitleNoEcho:
            socket.sendText(text(Wire::ServerToClientDocUpdated{doc, std::nullopt}));
            break;
        case Answer::otherRequest:
            socket.sendText(text(Wire::ServerToClientDocUpdated{doc, std::string("another-request")}));
            break;
        case Answer::refusal:
            socket.sendText(text(Wire::ServerToClientError{"Docs are read-only here", "doc.create:" + request}));
            break;
        }
    });
    FakeSocket socket = goLive();
    const auto hasDoc = [&](const std::string& id) {
        return std::ranges::any_of(client().feed().docs(), [&](const Wire::Doc& doc) { return doc.id == id; });
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        answering = int(row.answer);
        {
            const std::lock_guard lock(docMutex);
            answeringDoc = row.docID;
        }
        std::vector<std::string> opened;
        client().onDocCreated = [&](const std::string& id) { opened.push_back(id); };
        const std::string request = client().createDoc("Plan", "g1");
        EXPECT_EQ(client().pendingDocRequest(), std::optional(request));
        EXPECT_TRUE(waitUntil([&] { return sent(socket).back() == json(R"({"type":"doc.create","title":"Plan","goal":"g1","requestId":")" + request + R"("})"); }))
            << "the request carries its id";
        if (row.answer == Answer::refusal)
            ASSERT_TRUE(waitUntil([&] { return client().notice() == std::optional<std::string>("Docs are read-only here"); }));
        else
            ASSERT_TRUE(waitUntil([&] { return hasDoc(row.docID); }));
        EXPECT_EQ(opened, row.opened);
        EXPECT_EQ(client().pendingDocRequest().has_value(), row.stillWaiting);
    }
    Wire::Doc lookalike;
    lookalike.id = "d7";
    lookalike.title = "Plan";
    lookalike.createdBy = "tester";
    std::vector<std::string> opened;
    client().onDocCreated = [&](const std::string& id) { opened.push_back(id); };
    deliver(socket, Wire::ServerToClientDocUpdated{lookalike, std::nullopt}, [&] { return hasDoc("d7"); });
    EXPECT_TRUE(opened.empty()) << "after a refusal, a doc with its title is not taken for it";
}

TEST_F(ClientApply, AFetchedTaskJoinsWithoutMovingOthers)
{
    FakeSocket socket = goLive();
    client().fetchTask("t9");
    EXPECT_TRUE(client().feed().fetching().contains("t9"));
    deliverAll(socket, {Wire::ServerToClientTaskUpdated{task("t9")}});
    EXPECT_FALSE(client().feed().fetching().contains("t9"));
    EXPECT_EQ(client().feed().tasks().front().id, "marker-1");
    EXPECT_EQ(client().feed().tasks().back().id, "t9");
}

// Each signal is told once per message, and only for what changed.
TEST_F(ClientApply, TellsEachChangedGroupOnce)
{
    FakeSocket socket = goLive();
    int tasks = 0;
    int goals = 0;
    QObject::connect(&client().records(), &ZezuzozRecords::feedTasksChanged, [&] { ++tasks; });
    QObject::connect(&client().records(), &ZezuzozRecords::goalsChanged, [&] { ++goals; });
    deliverAll(socket, {Wire::ServerToClientTaskUpdated{task("t1")}});
    EXPECT_EQ(tasks, 1) << "only the marker changed the tasks";
    EXPECT_EQ(goals, 0);
}

// A task with a brief, a comment from GitHub and an event, whose texts are long enough to need memory of
// their own.
Wire::Task discussed(std::string id, const std::string& brief)
{
    Wire::Task discussed = task(std::move(id));
    discussed.brief = brief;
    Wire::Comment comment;
    comment.id = "c-" + discussed.id;
    comment.author = "mira";
    comment.text = "What mira said about " + brief;
    comment.source = "github";
    discussed.comments = {comment};
    discussed.events = {Wire::TaskEvent{"planner", "Planned the change to " + brief, 5, {}}};
    return discussed;
}

// The app's copy of a task holds the feed's own brief, comment and event texts. An update of one task, or
// a change shown at once on the app's copy, gives that copy other texts and leaves the feed's, and
// every other task's, as they were.
TEST_F(ClientApply, TasksShareTheirTextsWithTheFeedAndAChangeStaysInItsTask)
{
    const std::string first = "The first brief, long enough to be kept apart";
    const std::string second = "The second brief, long enough to be kept apart";
    const std::string rewritten = "The first brief as rewritten by its owner";
    Wire::ServerToClientSnapshot organisation = snapshot();
    organisation.tasks = {discussed("t1", first), discussed("t2", second)};
    FakeSocket socket = goLive(organisation);
    const auto app = [this](std::string_view id) { return taskWithID(client().factoryTasks(), id); };
    const auto feed = [this](std::string_view id) { return client().feed().task(id); };
    const auto shares = [&](std::string_view id) {
        const ZezuzozTask& mine = *app(id);
        const Wire::Task& held = *feed(id);
        return mine.brief.sharesWith(held.brief) && mine.spec->sharesWith(held.brief)
            && mine.comments.at(0).text.sharesWith(held.comments.at(0).text)
            && mine.comments.at(0).source->sharesWith(*held.comments.at(0).source)
            && mine.activity.at(0).text.sharesWith(held.events.at(0).text);
    };
    ASSERT_TRUE(waitUntil([&] { return app("t1") && app("t2"); }));
    EXPECT_TRUE(shares("t1"));
    EXPECT_TRUE(shares("t2"));

    deliver(socket, Wire::ServerToClientTaskUpdated{discussed("t1", rewritten)}, [&] { return app("t1")->brief == rewritten; });
    EXPECT_EQ(app("t1")->comments.at(0).text, "What mira said about " + rewritten);
    EXPECT_TRUE(shares("t1"));
    EXPECT_EQ(app("t2")->brief, second);
    EXPECT_EQ(feed("t2")->brief, second);
    EXPECT_TRUE(shares("t2"));

    client().expect("t2", [](ZezuzozTask& task) {
        task.brief = "Shown at once";
        task.comments.at(0).text = "Edited at once";
    });
    EXPECT_EQ(app("t2")->brief, "Shown at once");
    EXPECT_EQ(app("t2")->comments.at(0).text, "Edited at once");
    EXPECT_EQ(feed("t2")->brief, second);
    EXPECT_EQ(feed("t2")->comments.at(0).text, "What mira said about " + second);
    EXPECT_EQ(*app("t2")->spec, second);
    EXPECT_TRUE(shares("t1"));
}

} // namespace
} // namespace livetest
