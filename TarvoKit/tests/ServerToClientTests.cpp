#include "WireRecordTesting.h"

#include <TarvoKit/Wire/Protocol.h>
#include <TarvoKit/Wire/ServerToClient.h>

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace WireTesting;
using Wire::ServerFrame;
using Wire::ServerToClient;
using Wire::ServerToClientSnapshot;

const std::string minimalSnapshot =
    R"("type":"snapshot","org":"acme","me":{"login":"mira","role":"admin"},"policy":{"maxFiles":40,"maxLines":1200})";

std::string snapshotWith(const std::string& members)
{
    return "{" + minimalSnapshot + members + "}";
}

// Reads, writes and reads again one message: same kind, no top-level key lost, equal with equal hash.
void expectMessageRoundTrips(const boost::json::value& json)
{
    const std::string kind(json.as_object().at("type").as_string());
    SCOPED_TRACE(kind);
    const ServerFrame frame = Wire::readServerJSON(json);
    ASSERT_EQ(frame.status, ServerFrame::Status::message) << (frame.error ? frame.error->message() : "");
    const ServerToClient& message = *frame.message;
    EXPECT_EQ(message.kind(), kind);
    EXPECT_EQ(ServerToClient::kinds[message.index()], kind);
    auto written = Wire::encode(message);
    ASSERT_TRUE(written) << written.error().message();
    for (const auto& member : json.as_object())
        EXPECT_TRUE(written->as_object().contains(member.key())) << "lost key " << member.key();
    auto again = Wire::decode<ServerToClient>(*written);
    ASSERT_TRUE(again) << again.error().message();
    EXPECT_EQ(message, *again);
    EXPECT_EQ(message.hash(), again->hash());
    EXPECT_EQ(Wire::serializeJSON(*written), Wire::serializeJSON(Wire::encode(*again).value()));
}

TEST(ServerToClient, EveryKindOfTheTableRoundTrips)
{
    std::set<std::string> seen{"snapshot"};
    expectMessageRoundTrips(loadFixture("snapshot.json"));
    const auto messages = loadFixture("server-messages.json");
    for (const auto& json : messages.as_array()) {
        seen.insert(std::string(json.as_object().at("type").as_string()));
        expectMessageRoundTrips(json);
    }
    for (std::string_view kind : ServerToClient::kinds)
        EXPECT_TRUE(seen.contains(std::string(kind))) << "no fixture message for " << kind;
    EXPECT_EQ(seen.size(), ServerToClient::knownKindCount);
    EXPECT_EQ(ServerToClient::knownKindCount, 47u);
}

TEST(ServerToClientSnapshot, ReadsARealisticOrganisation)
{
    const ServerFrame frame = Wire::readServerFrame(Wire::serializeJSON(loadFixture("snapshot.json")));
    ASSERT_EQ(frame.status, ServerFrame::Status::message) << (frame.error ? frame.error->message() : "");
    const auto* snapshot = frame.message->get<ServerToClientSnapshot>();
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->org, "acme");
    EXPECT_EQ(snapshot->me.login, "mira");
    EXPECT_EQ(snapshot->protocolVersion, Wire::protocolVersion);
    EXPECT_EQ(snapshot->members.size(), 3u);
    EXPECT_EQ(snapshot->tasks.size(), 3u);
    EXPECT_FALSE(snapshot->tasks[0].comments.empty());
    EXPECT_GE(snapshot->machines.size(), 2u);
    EXPECT_EQ(snapshot->goals.size(), 2u);
    ASSERT_TRUE(snapshot->tallies);
    EXPECT_EQ(snapshot->tallies->front().merged, 40u);
    ASSERT_TRUE(snapshot->docs);
    EXPECT_EQ(snapshot->docs->size(), 2u);
    ASSERT_TRUE(snapshot->decisions);
    EXPECT_TRUE(snapshot->decisions->back().status.isOther());
    ASSERT_TRUE(snapshot->memories);
    EXPECT_TRUE(snapshot->memories->back().kind.isOther());
    ASSERT_TRUE(snapshot->quietHours);
    EXPECT_EQ(snapshot->quietHours->windows.front().start, 1320);
    ASSERT_TRUE(snapshot->githubStatus);
    EXPECT_EQ(snapshot->name, "Acme");
}

TEST(ServerToClientSnapshot, ReadingRulesKeyByKey)
{
    auto snapshot = Wire::decodeJSON<ServerToClientSnapshot>(snapshotWith(R"(,"protocolVersion":2)"));
    ASSERT_TRUE(snapshot) << snapshot.error().message();
    EXPECT_TRUE(snapshot->members.empty() && snapshot->machines.empty() && snapshot->ended.empty() &&
                snapshot->goals.empty() && snapshot->tasks.empty() && snapshot->acceptances.empty() &&
                snapshot->online.empty() && snapshot->notes.empty() && snapshot->follows.empty() &&
                snapshot->intake.empty() && snapshot->repos.empty() && snapshot->secrets.empty());
    EXPECT_FALSE(snapshot->tallies || snapshot->olderTasks || snapshot->prompts || snapshot->connectors ||
                 snapshot->integrations || snapshot->docs || snapshot->decisions || snapshot->memories ||
                 snapshot->quietHours || snapshot->repoOwners || snapshot->mergeHolds || snapshot->githubApp ||
                 snapshot->scripts || snapshot->setupRuns || snapshot->scoutRuns || snapshot->recurring ||
                 snapshot->runnerLatest || snapshot->runnerReleases || snapshot->serverVersion ||
                 snapshot->serverUpdate || snapshot->githubStatus || snapshot->icon || snapshot->name);

    auto withEmptyDocs = Wire::decodeJSON<ServerToClientSnapshot>(snapshotWith(R"(,"protocolVersion":2,"docs":[])"));
    ASSERT_TRUE(withEmptyDocs);
    EXPECT_NE(*snapshot, *withEmptyDocs) << "absent docs differ from empty docs";

    const std::string core = R"({"type":"snapshot","org":"acme","me":{"login":"mira","role":"admin","teams":[]},"policy":{"maxFiles":40,"maxLines":1200,"areas":[],"planApprovals":{},"finalReviews":{},"autoMerge":{}},)";
    const std::string lists = R"("members":[],"machines":[],"ended":[],"goals":[],"tasks":[],"acceptances":[],"online":[],"notes":[],"follows":[],"intake":[],"repos":[],"secrets":[])";
    const RecodeCase cases[] = {
        {"null lists read empty, null optionals absent", recode<ServerToClient>,
         snapshotWith(R"(,"protocolVersion":2,"members":null,"docs":null,"tallies":null)"),
         core + lists + R"(,"protocolVersion":2})"},
        {"empty docs are written", recode<ServerToClient>, snapshotWith(R"(,"protocolVersion":2,"docs":[])"),
         core + R"("members":[],"machines":[],"ended":[],"goals":[],"tasks":[],"acceptances":[],"online":[],"notes":[],"docs":[],"follows":[],"intake":[],"repos":[],"secrets":[],"protocolVersion":2})"},
        {"a key in other letter case is ignored", recode<ServerToClient>,
         snapshotWith(R"(,"protocolVersion":2,"Members":[{"login":"x"}])"), core + lists + R"(,"protocolVersion":2})"},
        {"largest protocol version", recode<ServerToClient>, snapshotWith(R"(,"protocolVersion":4294967295)"),
         core + lists + R"(,"protocolVersion":4294967295})"},
        {"missing protocol version", recode<ServerToClient>, snapshotWith(""),
         R"(error: "snapshot": protocolVersion: missing key)"},
        {"null protocol version", recode<ServerToClient>, snapshotWith(R"(,"protocolVersion":null)"),
         R"(error: "snapshot": protocolVersion: null where a value is required)"},
        {"protocol version as text", recode<ServerToClient>, snapshotWith(R"(,"protocolVersion":"2")"),
         R"(error: "snapshot": protocolVersion: expected number)"},
        {"negative protocol version", recode<ServerToClient>, snapshotWith(R"(,"protocolVersion":-1)"),
         R"(error: "snapshot": protocolVersion: number out of range)"},
        {"protocol version beyond 32 bits", recode<ServerToClient>, snapshotWith(R"(,"protocolVersion":4294967296)"),
         R"(error: "snapshot": protocolVersion: number out of range)"},
        {"members as an object", recode<ServerToClient>, snapshotWith(R"(,"protocolVersion":2,"members":{})"),
         R"(error: "snapshot": members: expected array)"},
        {"server version as a number", recode<ServerToClient>, snapshotWith(R"(,"protocolVersion":2,"serverVersion":3)"),
         R"(error: "snapshot": serverVersion: expected string)"},
        {"one bad task fails the snapshot", recode<ServerToClient>,
         snapshotWith(R"(,"protocolVersion":2,"tasks":[{"id":"WEB-1","goal":"g","title":"T","state":"building","owner":"m","brief":"","createdAt":1,"updatedAt":1,"planVersion":1,"approvalsNeeded":0,"reviewsNeeded":0,"shareable":false,"agent":"claude"},{"id":7}])"),
         R"(error: "snapshot": tasks[1].id: expected string)"},
        {"missing me", recode<ServerToClient>,
         R"({"type":"snapshot","org":"acme","policy":{"maxFiles":1,"maxLines":1},"protocolVersion":2})",
         R"(error: "snapshot": me: missing key)"},
    };
    for (const auto& c : cases)
        expectRecodes(c);
}

TEST(ServerToClient, FramesAreToldApart)
{
    using Status = ServerFrame::Status;
    const struct {
        const char* name;
        std::string text;
        Status status;
        bool hasMessage;
        std::string error;
    } cases[] = {
        {"a known kind", R"({"type":"toast","text":"Saved","extra":1})", Status::message, true, ""},
        {"snapshot of our protocol", snapshotWith(R"(,"protocolVersion":2)"), Status::message, true, ""},
        {"a kind this client does not know", R"({"type":"Toast","text":"Saved"})", Status::unknownKind, true, ""},
        {"an empty kind", R"({"type":""})", Status::unknownKind, true, ""},
        {"not JSON", R"({"type":)", Status::malformedFrame, false, "invalid JSON"},
        {"an array holding a message", R"([{"type":"toast","text":"x"}])", Status::malformedFrame, false, "expected object"},
        {"no type", R"({"text":"x"})", Status::malformedFrame, false, "type: missing key"},
        {"a toast without text", R"({"type":"toast"})", Status::malformedPayload, false, R"("toast": text: missing key)"},
        {"a snapshot of our protocol that does not read", snapshotWith(R"(,"protocolVersion":2,"members":{})"),
         Status::malformedPayload, false, R"("snapshot": members: expected array)"},
        {"a snapshot of another protocol that reads", snapshotWith(R"(,"protocolVersion":3)"), Status::otherProtocol, true, ""},
        {"a snapshot of another protocol that does not read", R"({"type":"snapshot","protocolVersion":3,"org":7})",
         Status::otherProtocol, false, R"("snapshot": org: expected string)"},
        {"a snapshot whose version is no number", R"({"type":"snapshot","protocolVersion":"3"})", Status::malformedPayload,
         false, R"("snapshot": org: missing key)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ServerFrame frame = Wire::readServerFrame(c.text);
        EXPECT_EQ(frame.status, c.status);
        EXPECT_EQ(frame.message.has_value(), c.hasMessage);
        EXPECT_EQ(frame.error.has_value(), !c.error.empty());
        if (frame.error) {
            EXPECT_NE(frame.error->message().find(c.error), std::string::npos) << frame.error->message();
        }
        EXPECT_EQ(frame.protocolVersion.has_value(), c.status == Status::otherProtocol);
    }

    const ServerFrame later = Wire::readServerFrame(R"({"type":"snapshot","protocolVersion":3,"org":7})");
    EXPECT_EQ(later.protocolVersion, 3u);
    EXPECT_EQ(later.error->kind, "snapshot");
    EXPECT_EQ(later.error->path, "org");

    const ServerFrame unknown = Wire::readServerFrame(R"({"type":"org.renamed","name":"Acme","by":{"login":"mira"}})");
    ASSERT_TRUE(unknown.message);
    EXPECT_EQ(Wire::encode(*unknown.message).value(), Wire::parseJSON(R"({"type":"org.renamed"})").value())
        << "an unknown kind is written back as its text alone";
    EXPECT_EQ(*unknown.message, *Wire::readServerFrame(R"({"type":"org.renamed","name":"Other"})").message)
        << "two unknown kinds of one text are equal";
}

TEST(ServerToClient, PayloadReadingRules)
{
    const RecodeCase cases[] = {
        {"tasks page with only more", recode<ServerToClient>, R"({"type":"tasks.page","more":false})",
         R"({"type":"tasks.page","tasks":[],"more":false})"},
        {"tasks page with null goal and tasks", recode<ServerToClient>,
         R"({"type":"tasks.page","goal":null,"tasks":null,"more":true})", R"({"type":"tasks.page","tasks":[],"more":true})"},
        {"tasks page without more", recode<ServerToClient>, R"({"type":"tasks.page","goal":"g","tasks":[]})",
         R"(error: "tasks.page": more: missing key)"},
        {"tasks page with more as text", recode<ServerToClient>, R"({"type":"tasks.page","more":"true"})",
         R"(error: "tasks.page": more: expected boolean)"},
        {"machine removed with a number id", recode<ServerToClient>, R"({"type":"machine.removed","id":3})",
         R"(error: "machine.removed": id: expected string)"},
        {"task updated with an array", recode<ServerToClient>, R"({"type":"task.updated","task":[]})",
         R"(error: "task.updated": task: expected object)"},
        {"doc threads without threads", recode<ServerToClient>, R"({"type":"doc.threads","doc":"d-1"})",
         R"({"type":"doc.threads","doc":"d-1","threads":[]})"},
        {"doc threads with a doc object", recode<ServerToClient>, R"({"type":"doc.threads","doc":{"id":"d-1"}})",
         R"(error: "doc.threads": doc: expected string)"},
        {"decision log with null events", recode<ServerToClient>, R"({"type":"decision.log","id":"dec","events":null})",
         R"({"type":"decision.log","id":"dec","events":[]})"},
        {"intake under the wrong key", recode<ServerToClient>, R"({"type":"intake.updated","intake":{}})",
         R"(error: "intake.updated": request: missing key)"},
        {"memory removed with the empty id", recode<ServerToClient>, R"({"type":"memory.removed","id":""})",
         R"({"type":"memory.removed","id":""})"},
        {"memory removed with a number", recode<ServerToClient>, R"({"type":"memory.removed","id":7})",
         R"(error: "memory.removed": id: expected string)"},
        {"draft updated with null", recode<ServerToClient>, R"({"type":"draft.updated","draft":null})",
         R"(error: "draft.updated": draft: null where a value is required)"},
        {"repos updated with nothing", recode<ServerToClient>, R"({"type":"repos.updated"})",
         R"({"type":"repos.updated","repos":[]})"},
        {"repos updated with empty scripts", recode<ServerToClient>, R"({"type":"repos.updated","scripts":[]})",
         R"({"type":"repos.updated","repos":[],"scripts":[]})"},
        {"icon null", recode<ServerToClient>, R"({"type":"icon.updated","icon":null})", R"({"type":"icon.updated"})"},
        {"icon as a number", recode<ServerToClient>, R"({"type":"icon.updated","icon":3})",
         R"(error: "icon.updated": icon: expected string)"},
        {"policy updated without policy", recode<ServerToClient>, R"({"type":"policy.updated","acceptances":[]})",
         R"(error: "policy.updated": policy: missing key)"},
        {"policy updated without acceptances", recode<ServerToClient>,
         R"({"type":"policy.updated","policy":{"maxFiles":1,"maxLines":2}})",
         R"({"type":"policy.updated","policy":{"maxFiles":1,"maxLines":2,"areas":[],"planApprovals":{},"finalReviews":{},"autoMerge":{}},"acceptances":[]})"},
        {"presence online as an object", recode<ServerToClient>, R"({"type":"presence","online":{}})",
         R"(error: "presence": online: expected array)"},
        {"members null", recode<ServerToClient>, R"({"type":"members.updated","members":null})",
         R"({"type":"members.updated","members":[]})"},
        {"quiet hours off", recode<ServerToClient>, R"({"type":"quietHours.updated"})", R"({"type":"quietHours.updated"})"},
        {"runner released with neither key", recode<ServerToClient>, R"({"type":"runner.released"})",
         R"({"type":"runner.released","runnerReleases":[]})"},
        {"runner latest as a number", recode<ServerToClient>, R"({"type":"runner.released","runnerLatest":15})",
         R"(error: "runner.released": runnerLatest: expected string)"},
        {"github status null", recode<ServerToClient>, R"({"type":"github.status","status":null})",
         R"({"type":"github.status"})"},
        {"connectors updated with no key", recode<ServerToClient>, R"({"type":"connectors.updated"})",
         R"({"type":"connectors.updated","connectors":[]})"},
        {"session ended without machine", recode<ServerToClient>,
         R"({"type":"session.ended","end":{"id":"s","cause":"exited","at":1}})",
         R"(error: "session.ended": machine: missing key)"},
        {"session events without events", recode<ServerToClient>,
         R"({"type":"session.events","machine":"m","id":"s","backfill":false,"nextSeq":0,"epoch":"e"})",
         R"({"type":"session.events","machine":"m","id":"s","events":[],"backfill":false,"nextSeq":0,"epoch":"e"})"},
        {"session events without epoch", recode<ServerToClient>,
         R"({"type":"session.events","machine":"m","id":"s","backfill":false,"nextSeq":0})",
         R"(error: "session.events": epoch: missing key)"},
        {"session events with nextSeq 2^64", recode<ServerToClient>,
         R"({"type":"session.events","machine":"m","id":"s","backfill":false,"nextSeq":18446744073709551616,"epoch":"e"})",
         R"(error: "session.events": nextSeq: number out of range)"},
        {"session events with backfill as text", recode<ServerToClient>,
         R"({"type":"session.events","machine":"m","id":"s","backfill":"true","nextSeq":1,"epoch":"e"})",
         R"(error: "session.events": backfill: expected boolean)"},
        {"toast with null task", recode<ServerToClient>, R"({"type":"toast","text":"Hi","taskId":null})",
         R"({"type":"toast","text":"Hi"})"},
        {"check log without truncated", recode<ServerToClient>, R"({"type":"checkLog","id":"t","check":"c","text":"x"})",
         R"(error: "checkLog": truncated: missing key)"},
        {"check log without url and failed step", recode<ServerToClient>,
         R"({"type":"checkLog","id":"t","check":"c","text":"x","truncated":false})",
         R"({"type":"checkLog","id":"t","check":"c","text":"x","truncated":false})"},
        {"error with only a message", recode<ServerToClient>, R"({"type":"error","message":"No"})",
         R"({"type":"error","message":"No"})"},
        {"stats without summary", recode<ServerToClient>, R"({"type":"stats"})", R"(error: "stats": summary: missing key)"},
        {"report without report", recode<ServerToClient>, R"({"type":"report"})", R"(error: "report": report: missing key)"},
    };
    for (const auto& c : cases)
        expectRecodes(c);
}

} // namespace
