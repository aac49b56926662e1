#include "WireRecordTesting.h"

#include <TarvoKit/Wire/ClientMessage.h>
#include <TarvoKit/Wire/ClientMessageBuilders.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <set>

namespace {

using namespace WireTesting;
using Wire::ClientMessage;

// Every kind of the union's table has a realistic message in the fixture, and each reads as its own
// kind, writes back every key it was given and reads back equal.
TEST(ClientMessage, EveryKindOfTheTableRoundTrips)
{
    const auto fixture = loadFixture("client-messages.json");
    std::set<std::string> seen;
    for (const auto& json : fixture.as_array()) {
        const std::string kind(json.as_object().at("type").as_string());
        SCOPED_TRACE(kind);
        seen.insert(kind);
        auto message = Wire::decode<ClientMessage>(json);
        ASSERT_TRUE(message) << message.error().message();
        ASSERT_FALSE(message->unknown());
        EXPECT_EQ(message->kind(), kind);
        EXPECT_EQ(ClientMessage::kinds[message->index()], kind);

        auto written = Wire::encode(*message);
        ASSERT_TRUE(written) << written.error().message();
        for (const auto& member : json.as_object())
            EXPECT_TRUE(written->as_object().contains(member.key())) << "lost key " << member.key();
        auto again = Wire::decode<ClientMessage>(*written);
        ASSERT_TRUE(again) << again.error().message();
        EXPECT_EQ(*message, *again);
        EXPECT_EQ(message->hash(), again->hash());
        EXPECT_EQ(Wire::serializeJSON(*written), Wire::serializeJSON(Wire::encode(*again).value()));
    }
    for (std::string_view kind : ClientMessage::kinds)
        EXPECT_TRUE(seen.contains(std::string(kind))) << "no fixture message for " << kind;
    EXPECT_EQ(seen.size(), ClientMessage::knownKindCount);
    EXPECT_EQ(ClientMessage::knownKindCount, 112u);
}

TEST(ClientMessage, EnvelopeReadsKindsExactlyAndKeepsOnlyTheTextOfUnknownOnes)
{
    const RecodeCase cases[] = {
        {"payload-less kind ignores other keys", recode<ClientMessage>, R"({"type":"subscribe","id":"x"})",
            R"({"type":"subscribe"})"},
        {"push devices", recode<ClientMessage>, R"({"type":"push.devices","all":true})", R"({"type":"push.devices"})"},
        {"repos refresh", recode<ClientMessage>, R"({"type":"repos.refresh"})", R"({"type":"repos.refresh"})"},
        {"presence for no task", recode<ClientMessage>, R"({"type":"presence","viewing":null})", R"({"type":"presence"})"},
        {"payload kind without its required key fails", recode<ClientMessage>, R"({"type":"task.merge"})",
            R"(error: "task.merge": id: missing key)"},
        {"other letter case is unknown and written back as its text alone", recode<ClientMessage>,
            R"({"type":"Task.merge","id":"t1","extra":[1,{"a":null}]})", R"({"type":"Task.merge"})"},
        {"trailing space is unknown", recode<ClientMessage>, R"({"type":"task.merge ","id":"t1"})", R"({"type":"task.merge "})"},
        {"steer that interrupts", recode<ClientMessage>, R"({"type":"task.steer","id":"t1","text":"stop","interrupt":true})",
            R"({"type":"task.steer","id":"t1","text":"stop","interrupt":true})"},
        {"steer at the next step leaves interrupt out", recode<ClientMessage>,
            R"({"type":"task.steer","id":"t1","text":"later"})", R"({"type":"task.steer","id":"t1","text":"later"})"},
        {"missing dot is unknown", recode<ClientMessage>, R"({"type":"taskmerge"})", R"({"type":"taskmerge"})"},
        {"unknown kind with members of any type", recode<ClientMessage>, R"({"type":"task.teleport","id":5})",
            R"({"type":"task.teleport"})"},
        {"no type", recode<ClientMessage>, R"({"id":"t1"})", "error: type: missing key"},
        {"null type", recode<ClientMessage>, R"({"type":null})", "error: type: expected string, found null"},
        {"number type", recode<ClientMessage>, R"({"type":7})", "error: type: expected string"},
        {"array", recode<ClientMessage>, R"([{"type":"subscribe"}])", "error: expected object"},
        {"bare string", recode<ClientMessage>, R"("subscribe")", "error: expected object"},
    };
    for (const auto& c : cases)
        expectRecodes(c);

    // An unknown kind whose text is a known kind reads back as that kind, or fails for its payload.
    const ClientMessage subscribe = Wire::UnknownKind{"subscribe", {}};
    EXPECT_EQ(Wire::decode<ClientMessage>(Wire::encode(subscribe).value())->kind(), "subscribe");
    EXPECT_FALSE(Wire::decode<ClientMessage>(Wire::encode(ClientMessage(Wire::UnknownKind{"task.merge", {}})).value()));
}

TEST(ClientMessage, PayloadReadingRules)
{
    const RecodeCase cases[] = {
        {"task.create without tickets", recode<ClientMessage>,
         R"({"type":"task.create","goal":"g","title":"T","brief":"B","shareable":false,"plan":true,"tickets":null})",
         R"({"type":"task.create","goal":"g","title":"T","brief":"B","shareable":false,"plan":true,"tickets":[]})"},
        {"task.create without plan", recode<ClientMessage>,
         R"({"type":"task.create","goal":"g","title":"T","brief":"B","shareable":false})",
         R"(error: "task.create": plan: missing key)"},
        {"task.create with tickets as text", recode<ClientMessage>,
         R"({"type":"task.create","goal":"g","title":"T","brief":"B","shareable":false,"plan":true,"tickets":"WEB-1"})",
         R"(error: "task.create": tickets: expected array)"},
        {"task.edit with only id", recode<ClientMessage>, R"({"type":"task.edit","id":"t1"})", R"({"type":"task.edit","id":"t1"})"},
        {"task.edit leaving its effort", recode<ClientMessage>, R"({"type":"task.edit","id":"t1","effort":""})",
         R"({"type":"task.edit","id":"t1","effort":""})"},
        {"task.followUp with null items", recode<ClientMessage>, R"({"type":"task.followUp","id":"t1","items":null})",
         R"({"type":"task.followUp","id":"t1","items":[]})"},
        {"task.requestReviewers with add only", recode<ClientMessage>,
         R"({"type":"task.requestReviewers","id":"t1","add":["u2"]})",
         R"({"type":"task.requestReviewers","id":"t1","add":["u2"],"remove":[]})"},
        {"task.review with one bad note", recode<ClientMessage>,
         R"({"type":"task.review","id":"t1","notes":[{"path":"a","start":1,"end":2,"side":"new","snippet":"","text":"x"},{"path":"b"}]})",
         R"(error: "task.review": notes[1].start: missing key)"},
        {"task.queue with negative start", recode<ClientMessage>, R"({"type":"task.queue","id":"t1","startAt":-1})",
         R"(error: "task.queue": startAt: number out of range)"},
        {"task.queue with fractional start", recode<ClientMessage>, R"({"type":"task.queue","id":"t1","startAt":1.5})",
         R"(error: "task.queue": startAt: expected a whole number)"},
        {"task.split beyond 32 bits", recode<ClientMessage>, R"({"type":"task.split","id":"t1","parts":4294967296})",
         R"(error: "task.split": parts: number out of range)"},
        {"task.answerPrompt names the prompt it answers", recode<ClientMessage>,
         R"({"type":"task.answerPrompt","id":"t1","choice":"no","promptAt":1700000000123})",
         R"({"type":"task.answerPrompt","id":"t1","choice":"no","promptAt":1700000000123})"},
        {"task.answerPrompt with a boolean", recode<ClientMessage>, R"({"type":"task.answerPrompt","id":"t1","choice":true})",
         R"(error: "task.answerPrompt": choice: expected string)"},
        {"task.merge spelling ID in capitals", recode<ClientMessage>, R"({"type":"task.merge","ID":"t1"})",
         R"(error: "task.merge": id: missing key)"},
        {"tasks.older with nothing", recode<ClientMessage>, R"({"type":"tasks.older"})", R"({"type":"tasks.older"})"},
        {"session.open with 65536 columns", recode<ClientMessage>,
         R"({"type":"session.open","machine":"m","agent":"a","cwd":"~","cols":65536,"rows":36})",
         R"(error: "session.open": cols: number out of range)"},
        {"session.open without rows", recode<ClientMessage>,
         R"({"type":"session.open","machine":"m","agent":"a","cwd":"~","cols":120})",
         R"(error: "session.open": rows: missing key)"},
        {"session.share without shares", recode<ClientMessage>, R"({"type":"session.share","machine":"m","id":"s"})",
         R"({"type":"session.share","machine":"m","id":"s","shares":[]})"},
        {"session.sendInput keeps two levels of type", recode<ClientMessage>,
         R"({"type":"session.sendInput","machine":"m","id":"s","input":{"type":"text","text":"hi"}})",
         R"({"type":"session.sendInput","machine":"m","id":"s","input":{"type":"text","text":"hi"}})"},
        {"session.subscribeEvents with machine and id", recode<ClientMessage>,
         R"({"type":"session.subscribeEvents","machine":"m","id":"s"})", R"({"type":"session.subscribeEvents","machine":"m","id":"s"})"},
        {"integrations.save without values", recode<ClientMessage>,
         R"({"type":"integrations.save","kind":"jira","enabled":false,"values":null})",
         R"({"type":"integrations.save","kind":"jira","enabled":false,"values":{}})"},
        {"integrations.save with a number value", recode<ClientMessage>,
         R"({"type":"integrations.save","kind":"jira","enabled":false,"values":{"a":1}})",
         R"(error: "integrations.save": values.a: expected string)"},
        {"connectors.save with an object", recode<ClientMessage>, R"({"type":"connectors.save","connectors":{}})",
         R"(error: "connectors.save": connectors: expected array)"},
        {"repos.owners.set without owners", recode<ClientMessage>, R"({"type":"repos.owners.set"})",
         R"({"type":"repos.owners.set","owners":[]})"},
        {"push.register without environment", recode<ClientMessage>, R"({"type":"push.register","platform":"apns","token":"t"})",
         R"(error: "push.register": environment: missing key)"},
        {"push.register with another platform", recode<ClientMessage>,
         R"({"type":"push.register","platform":"hms","token":"t","environment":"sandbox"})",
         R"({"type":"push.register","platform":"hms","token":"t","environment":"sandbox"})"},
        {"quietHours.set turning them off", recode<ClientMessage>, R"({"type":"quietHours.set","quietHours":null})",
         R"({"type":"quietHours.set"})"},
        {"machine.settings without settings", recode<ClientMessage>, R"({"type":"machine.settings","machine":"m"})",
         R"(error: "machine.settings": settings: missing key)"},
        {"decision.propose without options", recode<ClientMessage>,
         R"({"type":"decision.propose","id":"d","doc":"x","question":"Q","rationale":"R"})",
         R"({"type":"decision.propose","id":"d","doc":"x","question":"Q","options":[],"rationale":"R"})"},
        {"decision.edit without rationale", recode<ClientMessage>, R"({"type":"decision.edit","id":"d","question":"Q"})",
         R"(error: "decision.edit": rationale: missing key)"},
        {"doc.makeTasks without chain", recode<ClientMessage>, R"({"type":"doc.makeTasks","doc":"x","tasks":[]})",
         R"(error: "doc.makeTasks": chain: missing key)"},
        {"doc.suggestion with accept as text", recode<ClientMessage>,
         R"({"type":"doc.suggestion","doc":"x","thread":"t","accept":"true"})",
         R"(error: "doc.suggestion": accept: expected boolean)"},
        {"doc.comment with an incomplete anchor", recode<ClientMessage>,
         R"({"type":"doc.comment","doc":"x","text":"hi","anchor":{"from":"a","to":"b"}})",
         R"(error: "doc.comment": anchor.quote: missing key)"},
        {"memory.edit with tags absent stays absent", recode<ClientMessage>, R"({"type":"memory.edit","id":"m"})",
         R"({"type":"memory.edit","id":"m"})"},
        {"note.save with null note", recode<ClientMessage>, R"({"type":"note.save","note":null})",
         R"(error: "note.save": note: null where a value is required)"},
        {"note ids are kept as given", recode<ClientMessage>, R"({"type":"note.delete","id":"Note-7F3A"})",
         R"({"type":"note.delete","id":"Note-7F3A"})"},
        {"goal.follow without following", recode<ClientMessage>, R"({"type":"goal.follow","id":"g"})",
         R"(error: "goal.follow": following: missing key)"},
        {"goal.archive without unfinished", recode<ClientMessage>, R"({"type":"goal.archive","id":"g","archived":false})",
         R"({"type":"goal.archive","id":"g","archived":false})"},
        {"goal.acceptRisk withdrawn", recode<ClientMessage>, R"({"type":"goal.acceptRisk","goal":"g"})",
         R"({"type":"goal.acceptRisk","goal":"g"})"},
        {"report.get without until", recode<ClientMessage>, R"({"type":"report.get","since":1})",
         R"(error: "report.get": until: missing key)"},
    };
    for (const auto& c : cases)
        expectRecodes(c);
}

TEST(ClientMessage, PayloadReadingLimits)
{
    const RecodeCase cases[] = {
        {"task.create without after leaves it absent", recode<ClientMessage>,
            R"({"type":"task.create","goal":"g","title":"T","brief":"B","shareable":true,"plan":false})",
            R"({"type":"task.create","goal":"g","title":"T","brief":"B","shareable":true,"plan":false,"tickets":[]})"},
        {"task.create without shareable", recode<ClientMessage>,
            R"({"type":"task.create","goal":"g","title":"T","brief":"B","plan":false})",
            R"(error: "task.create": shareable: missing key)"},
        {"task.requestReviewers with only id", recode<ClientMessage>, R"({"type":"task.requestReviewers","id":"t1"})",
            R"({"type":"task.requestReviewers","id":"t1","add":[],"remove":[]})"},
        {"task.queue without start", recode<ClientMessage>, R"({"type":"task.queue","id":"t1"})", R"({"type":"task.queue","id":"t1"})"},
        {"task.split at the 32-bit limit", recode<ClientMessage>, R"({"type":"task.split","id":"t1","parts":4294967295})",
            R"({"type":"task.split","id":"t1","parts":4294967295})"},
        {"task.answerPrompt with an unknown choice", recode<ClientMessage>,
            R"({"type":"task.answerPrompt","id":"t1","choice":"always"})", R"({"type":"task.answerPrompt","id":"t1","choice":"always"})"},
        {"decision.edit with empty options", recode<ClientMessage>,
            R"({"type":"decision.edit","id":"d","question":"Q","options":[],"rationale":"R"})",
            R"({"type":"decision.edit","id":"d","question":"Q","options":[],"rationale":"R"})"},
        {"decision.accept with only id", recode<ClientMessage>, R"({"type":"decision.accept","id":"d"})",
            R"({"type":"decision.accept","id":"d"})"},
        {"doc.comment without thread", recode<ClientMessage>, R"({"type":"doc.comment","doc":"x","text":"hi"})",
            R"({"type":"doc.comment","doc":"x","text":"hi"})"},
        {"doc.comment without text", recode<ClientMessage>, R"({"type":"doc.comment","doc":"x","thread":"t"})",
            R"(error: "doc.comment": text: missing key)"},
        {"doc.makeTasks without tasks", recode<ClientMessage>, R"({"type":"doc.makeTasks","doc":"x","chain":false})",
            R"({"type":"doc.makeTasks","doc":"x","tasks":[],"chain":false})"},
        {"memory.status with an unknown status", recode<ClientMessage>, R"({"type":"memory.status","id":"m","status":"frozen"})",
            R"({"type":"memory.status","id":"m","status":"frozen"})"},
        {"goal.archive without archived", recode<ClientMessage>, R"({"type":"goal.archive","id":"g"})",
            R"(error: "goal.archive": archived: missing key)"},
        {"session.open at the 16-bit limit", recode<ClientMessage>,
            R"({"type":"session.open","machine":"m","agent":"a","cwd":"~","cols":65535,"rows":36})",
            R"({"type":"session.open","machine":"m","agent":"a","cwd":"~","cols":65535,"rows":36})"},
        {"session.attach", recode<ClientMessage>, R"({"type":"session.attach","machine":"m","id":"s","cols":80,"rows":24})",
            R"({"type":"session.attach","machine":"m","id":"s","cols":80,"rows":24})"},
        {"session.resize", recode<ClientMessage>, R"({"type":"session.resize","machine":"m","id":"s","cols":80,"rows":24})",
            R"({"type":"session.resize","machine":"m","id":"s","cols":80,"rows":24})"},
        {"integrations.save without enabled", recode<ClientMessage>, R"({"type":"integrations.save","kind":"jira"})",
            R"(error: "integrations.save": enabled: missing key)"},
        {"integrations.save with an unknown kind", recode<ClientMessage>,
            R"({"type":"integrations.save","kind":"teams","enabled":true})",
            R"({"type":"integrations.save","kind":"teams","enabled":true,"values":{}})"},
        {"quietHours.set with nothing", recode<ClientMessage>, R"({"type":"quietHours.set"})", R"({"type":"quietHours.set"})"},
        {"presence with nothing", recode<ClientMessage>, R"({"type":"presence"})", R"({"type":"presence"})"},
        {"push.unregister with nothing", recode<ClientMessage>, R"({"type":"push.unregister"})", R"({"type":"push.unregister"})"},
        {"stats.get with only days", recode<ClientMessage>, R"({"type":"stats.get","days":30})", R"({"type":"stats.get","days":30})"},
        {"stats.get without days", recode<ClientMessage>, R"({"type":"stats.get","goal":"g"})",
            R"(error: "stats.get": days: missing key)"},
    };
    for (const auto& c : cases)
        expectRecodes(c);
}

// The JSON text of a built payload as its message, for comparing with what the factory receives.
template <class Payload>
std::string sent(const Payload& payload)
{
    return Wire::encodeJSON(ClientMessage(payload)).value();
}

template <class Payload>
std::string sent(const std::optional<Payload>& payload)
{
    return payload ? sent(*payload) : "nothing";
}

template <class Payload>
std::string sent(const Wire::Built<Payload>& built)
{
    if (const auto* refusal = std::get_if<Wire::Refusal>(&built))
        return "refused: " + refusal->notice;
    return sent(std::get<Payload>(built));
}

std::string sent(const ClientMessage& message)
{
    return Wire::encodeJSON(message).value();
}

Wire::Goal wireGoal(std::string id, std::string name, std::vector<std::string> repos)
{
    Wire::Goal goal;
    goal.id = std::move(id);
    goal.name = std::move(name);
    goal.repos = std::move(repos);
    return goal;
}

Wire::Task wireTask(std::string id)
{
    Wire::Task task;
    task.id = std::move(id);
    task.title = "Fix login";
    task.agent = "claude";
    return task;
}

TEST(ClientMessageBuilders, TaskCreateFromTheComposer)
{
    const std::vector<Wire::Goal> goals{wireGoal("g-1", "Checkout", {"acme/web"}), wireGoal("g-2", "Auth", {})};
    Wire::TaskDraft draft;
    draft.title = " \tFix login\t ";
    draft.body = "\n  \n";
    draft.goalName = "Checkout";
    draft.repo = "acme/web";
    draft.tickets = {{Wire::TicketTracker::jira, "WEB-1", "Login", "Open", true}};
    draft.intake = "in-3";
    EXPECT_EQ(sent(Wire::createTask(draft, true, goals)),
              R"({"type":"task.create","goal":"g-1","title":"Fix login","brief":"Fix login","shareable":false,"plan":true,)"
              R"("tickets":[{"system":"Jira","key":"WEB-1","title":"Login","status":"Open","asContext":true}],"intake":"in-3","repo":"acme/web"})");

    draft.goalName = "Auth";
    draft.body = " Users loop\n";
    draft.tickets = {};
    draft.intake.reset();
    EXPECT_EQ(sent(Wire::createTask(draft, false, goals)),
              R"({"type":"task.create","goal":"g-2","title":"Fix login","brief":"Users loop","shareable":false,"plan":false,"tickets":[]})")
        << "a repository outside the goal is left out";
    draft.goalName = "auth";
    EXPECT_EQ(sent(Wire::createTask(draft, false, goals)), "refused: Pick a goal first");
    draft.title = " \t ";
    EXPECT_EQ(sent(Wire::createTask(draft, false, goals)), "refused: Give the task a title first");
}

TEST(ClientMessageBuilders, TaskEditsCarryOnlyWhatChanged)
{
    Wire::Task current = wireTask("t1");
    current.effort = "auth";
    current.after = {"t0"};
    current.model = "opus";
    const struct {
        const char* name;
        std::string actual;
        std::string expected;
    } cases[] = {
        {"rename trims", sent(Wire::renameTask(current, "\n Login loop \n")), R"({"type":"task.edit","id":"t1","title":"Login loop"})"},
        {"rename to the same title", sent(Wire::renameTask(current, " Fix login")), "nothing"},
        {"rename to blank", sent(Wire::renameTask(current, "\n")), "nothing"},
        {"effort collapses white space", sent(Wire::setTaskEffort(current, "  web \t\n rollout ")),
         R"({"type":"task.edit","id":"t1","effort":"web rollout"})"},
        {"leaving the effort sends the empty text", sent(Wire::setTaskEffort(current, "")),
         R"({"type":"task.edit","id":"t1","effort":""})"},
        {"same effort", sent(Wire::setTaskEffort(current, " auth ")), "nothing"},
        {"no effort counts as empty", sent(Wire::setTaskEffort(wireTask("t2"), "  ")), "nothing"},
        {"after replaces the list", sent(Wire::setTaskAfter(current, {"t5"})), R"({"type":"task.edit","id":"t1","after":["t5"]})"},
        {"same after", sent(Wire::setTaskAfter(current, {"t0"})), "nothing"},
        {"default model is the empty text", sent(Wire::setTaskAgent(current, "claude", " \t")),
         R"({"type":"task.edit","id":"t1","agent":"claude","model":""})"},
        {"agent and model unchanged", sent(Wire::setTaskAgent(current, "claude", " opus ")), "nothing"},
        {"no model on a task without one", sent(Wire::setTaskAgent(wireTask("t2"), "claude", std::nullopt)), "nothing"},
        {"sharing", sent(Wire::setTaskShareable(current, true)), R"({"type":"task.edit","id":"t1","shareable":true})"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name;
}

TEST(ClientMessageBuilders, WorkflowMessages)
{
    Wire::Task idle = wireTask("t1");
    Wire::Task working = wireTask("t1");
    working.worker = Wire::Worker{};
    const struct {
        const char* name;
        std::string actual;
        std::string expected;
    } cases[] = {
        {"hand answered cancel drops the note", sent(Wire::answerHand(idle, "Cancel it", "sorry")), R"({"type":"task.cancel","id":"t1"})"},
        {"retry without a worker", sent(Wire::answerHand(idle, "Retry", "again")), R"({"type":"task.retry","id":"t1"})"},
        {"retry with a worker", sent(Wire::answerHand(working, "Retry", "again")),
         R"({"type":"task.resolveHand","id":"t1","option":"Retry","note":"again"})"},
        {"no option", sent(Wire::answerHand(idle, std::nullopt, "")), R"({"type":"task.resolveHand","id":"t1","note":""})"},
        {"queue", sent(Wire::queueTask("t1", Wire::QueueAction::queue)), R"({"type":"task.queue","id":"t1"})"},
        {"move to bottom", sent(Wire::queueTask("t1", Wire::QueueAction::moveToBottom)), R"({"type":"task.queue","id":"t1"})"},
        {"move to top", sent(Wire::queueTask("t1", Wire::QueueAction::moveToTop)), R"({"type":"task.queue","id":"t1","before":"top"})"},
        {"start now", sent(Wire::queueTask("t1", Wire::QueueAction::startNow)),
         R"({"type":"task.queue","id":"t1","before":"top","clearSchedule":true})"},
        {"run now", sent(Wire::queueTask("t1", Wire::QueueAction::runNowSkippingSlotWait)),
         R"({"type":"task.queue","id":"t1","before":"top","clearSchedule":true,"force":true})"},
        {"unschedule", sent(Wire::queueTask("t1", Wire::QueueAction::unschedule)), R"({"type":"task.queue","id":"t1","clearSchedule":true})"},
        {"schedule truncates to milliseconds", sent(Wire::scheduleTask("t1", 1735689600.5009)),
         R"({"type":"task.queue","id":"t1","startAt":1735689600500})"},
        {"schedule before 1970", sent(Wire::scheduleTask("t1", -0.5)), "nothing"},
        {"draft to top", sent(Wire::rankDraft("t1", true)), R"({"type":"task.rankDraft","id":"t1","before":"top"})"},
        {"draft to bottom", sent(Wire::rankDraft("t1", false)), R"({"type":"task.rankDraft","id":"t1"})"},
        {"reply", sent(Wire::replyToComment("t1", "c-2", "\n ok \n")), R"({"type":"task.comment","id":"t1","text":"ok","replyTo":"c-2"})"},
        {"blank reply", sent(Wire::replyToComment("t1", "c-2", " \n")), "nothing"},
        {"review with a blank summary", sent(Wire::submitReview("t1", {}, " \n\t")), R"({"type":"task.review","id":"t1","notes":[]})"},
        {"review summary trimmed", sent(Wire::submitReview("t1", {}, " Nice ")),
         R"({"type":"task.review","id":"t1","notes":[],"summary":"Nice"})"},
        {"approve keeping the title", sent(Wire::approvePlan("t1", true)), R"({"type":"task.approvePlan","id":"t1","keepTitle":true})"},
        {"approve with the plan's title", sent(Wire::approvePlan("t1", false)), R"({"type":"task.approvePlan","id":"t1"})"},
        {"review focus", sent(Wire::requestReview("t1", " errors\n")), R"({"type":"task.requestReview","id":"t1","focus":"errors"})"},
        {"blank focus", sent(Wire::requestReview("t1", "\n")), "nothing"},
        {"waive note trimmed", sent(Wire::waiveCheck("t1", "pnpm e2e", " manual \n")),
         R"({"type":"task.waiveCheck","id":"t1","command":"pnpm e2e","note":"manual"})"},
        {"attest without a reason", sent(Wire::attestCriterion("t1", 0, "Logs in", "   ")),
         R"({"type":"task.checkedIt","id":"t1","item":0,"text":"Logs in"})"},
        {"attest with a reason", sent(Wire::attestCriterion("t1", 2, "Logs in", " seen ")),
         R"({"type":"task.checkedIt","id":"t1","item":2,"note":"seen","text":"Logs in"})"},
        {"blank mockup change", sent(Wire::askMockupChange("t1", "mk", " \n ")), "nothing"},
        {"mockup change", sent(Wire::askMockupChange("t1", "mk", " bigger ")),
         R"({"type":"task.mockupChange","id":"t1","mockup":"mk","text":"bigger"})"},
        {"statistics", sent(Wire::statsRequest(7, "Europe/Berlin")), R"({"type":"stats.get","days":7,"tz":"Europe/Berlin"})"},
        {"session open", sent(Wire::openSession("m", "codex")),
         R"({"type":"session.open","machine":"m","agent":"codex","cwd":"~","cols":120,"rows":36})"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name;
}

TEST(ClientMessageBuilders, SessionSharingEditsTheWholeList)
{
    const std::vector<Wire::ShareGrant> grants{{"ana", false}, {"jonas", true}};
    EXPECT_EQ(Wire::shareSession("m", "s", grants, "ana", true).shares, (std::vector<Wire::ShareGrant>{{"ana", true}, {"jonas", true}}));
    EXPECT_EQ(Wire::shareSession("m", "s", grants, "sam", false).shares.back(), (Wire::ShareGrant{"sam", false}));
    EXPECT_EQ(sent(Wire::shareSession("m", "s", {{"ana", true}}, "ana", std::nullopt)),
              R"({"type":"session.share","machine":"m","id":"s","shares":[]})");
}

// Day reports follow the host's calendar: a night whose clock changes makes the day 23 or 25 hours.
TEST(ClientMessageBuilders, DayReportFollowsTheHostCalendar)
{
    const char* previous = std::getenv("TZ");
    const std::string saved = previous ? previous : "";
    const auto useZone = [](const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    };
    const struct {
        const char* zone;
        std::time_t moment;
        std::uint64_t since;
        std::uint64_t hours;
    } cases[] = {
        {"UTC", 1741600000, 1741564800000, 24},
        {"Europe/Berlin", 1743328800, 1743289200000, 23},
        {"Europe/Berlin", 1761480000, 1761429600000, 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        useZone(c.zone);
        const auto request = Wire::dayReportRequest(c.moment);
        ASSERT_TRUE(request);
        EXPECT_EQ(request->since, c.since);
        EXPECT_EQ(request->until - request->since, c.hours * 3600 * 1000);
    }
    if (previous)
        useZone(saved.c_str());
    else {
        unsetenv("TZ");
        tzset();
    }
}

TEST(ClientMessageBuilders, NotesIntakeAndDocs)
{
    Wire::Note note{"Note-7F3A", "someone", "Plan", "body", 1733000000000, std::nullopt};
    EXPECT_EQ(sent(Wire::saveNote(note, "mira")),
              R"({"type":"note.save","note":{"id":"Note-7F3A","owner":"mira","title":"Plan","body":"body","updatedAt":0}})")
        << "the note id goes out as given, so saves and deletes name the same note";
    EXPECT_EQ(sent(Wire::saveNote(note, std::nullopt)), "nothing");
    EXPECT_EQ(sent(Wire::askIntake("in-1", "")), "nothing");
    EXPECT_EQ(sent(Wire::askIntake("in-1", "Which version?")), R"({"type":"intake.ask","id":"in-1","text":"Which version?"})");
    EXPECT_EQ(sent(Wire::createDoc("\n Plan \t", std::nullopt)), R"({"type":"doc.create","title":"Plan"})");
    EXPECT_EQ(sent(Wire::createDoc(" \n", std::string("g-1"))), "nothing");
    Wire::Doc doc;
    doc.id = "d-1";
    doc.title = "Plan";
    EXPECT_EQ(sent(Wire::renameDoc(doc, " Plan ")), "nothing");
    EXPECT_EQ(sent(Wire::renameDoc(doc, " ")), "nothing");
    EXPECT_EQ(sent(Wire::renameDoc(doc, "Plan v2")), R"({"type":"doc.rename","id":"d-1","title":"Plan v2"})");
}

TEST(ClientMessageBuilders, DocEditorCommandsReadThroughTheUnion)
{
    const struct {
        const char* name;
        const char* command;
        const char* expected;
    } cases[] = {
        {"comment without thread", R"({"type":"doc.comment","doc":"d","text":"hi"})", R"({"type":"doc.comment","doc":"d","text":"hi"})"},
        {"comment without text", R"({"type":"doc.comment","doc":"d"})", "nothing"},
        {"suggestion without accept", R"({"type":"doc.suggestion","doc":"d","thread":"t"})", "nothing"},
        {"ask with extra keys", R"({"type":"doc.ask","doc":"d","text":"why?","page":{"x":1}})", R"({"type":"doc.ask","doc":"d","text":"why?"})"},
        {"propose without options", R"({"type":"decision.propose","id":"x","doc":"d","question":"Q","rationale":"R","options":null})",
         R"({"type":"decision.propose","id":"x","doc":"d","question":"Q","options":[],"rationale":"R"})"},
        {"edit without rationale", R"({"type":"decision.edit","id":"x","question":"Q"})", "nothing"},
        {"accept", R"({"type":"decision.accept","id":"x"})", R"({"type":"decision.accept","id":"x"})"},
        {"threads request is not a command", R"({"type":"doc.threads","doc":"d"})", "nothing"},
        {"make tasks is not a command", R"({"type":"doc.makeTasks","doc":"d","chain":true})", "nothing"},
        {"decision log is not a command", R"({"type":"decision.log","id":"x"})", "nothing"},
        {"no type", R"({"doc":"d"})", "nothing"},
        {"not an object", R"(["doc.comment"])", "nothing"},
    };
    for (const auto& c : cases) {
        const auto message = Wire::readDocCommand(Wire::parseJSON(c.command).value());
        EXPECT_EQ(message ? sent(*message) : "nothing", c.expected) << c.name;
    }
}

TEST(ClientMessageBuilders, MemoryTagsSplitAtCommas)
{
    EXPECT_EQ(Wire::memoryTags(" ui, , build ,,"), (std::vector<std::string>{"ui", "build"}));
    EXPECT_EQ(Wire::memoryTags(""), std::vector<std::string>{});
    EXPECT_EQ(Wire::memoryTags("a\n, b"), (std::vector<std::string>{"a\n", "b"})) << "line breaks are not trimmed";
    EXPECT_EQ(sent(Wire::editMemory("m-1", "Use pnpm", Wire::MemoryKind::convention, " ui, , build ,,")),
              R"({"type":"memory.edit","id":"m-1","text":"Use pnpm","kind":"convention","tags":["ui","build"]})");
}

TEST(ClientMessageBuilders, DraftsRecurringSetupQuietHoursAndGoals)
{
    const auto draft = Wire::startDraft(" Dark mode\n", "\n Follow the system \n", std::nullopt, std::nullopt);
    const auto* start = std::get_if<Wire::ClientMessageDraftStart>(&draft);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->idea, "Dark mode\n\nFollow the system");
    EXPECT_TRUE(std::regex_match(start->id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << start->id;
    EXPECT_NE(start->id, Wire::newDraftId());
    EXPECT_FALSE(start->goal || start->agent);
    EXPECT_EQ(std::get<Wire::ClientMessageDraftStart>(Wire::startDraft("", " body ", std::string("g"), std::string("codex"))).idea,
              "body");
    EXPECT_EQ(sent(Wire::startDraft(" \n", "\t", std::nullopt, std::nullopt)),
              "refused: Write a line or two about what you want first");

    Wire::Draft current;
    current.id = "dr-1";
    current.state = Wire::DraftState::reading;
    EXPECT_EQ(sent(Wire::cancelDraft(current)), R"({"type":"draft.cancel","id":"dr-1"})");
    current.state = Wire::DraftState::ready;
    EXPECT_EQ(sent(Wire::cancelDraft(current)), "nothing");
    EXPECT_EQ(sent(Wire::cancelDraft(std::nullopt)), "nothing");

    Wire::Recurring entry;
    entry.id = "r-1";
    entry.paused = true;
    EXPECT_EQ(sent(Wire::toggleRecurringPause(entry)), R"({"type":"recurring.pause","id":"r-1","paused":false})");

    Wire::RepoSetupRun run;
    run.repo = "acme/web";
    EXPECT_EQ(sent(Wire::repoSetupButton("acme/web", run)), R"({"type":"repo.setup.cancel","repo":"acme/web"})");
    run.state = Wire::RepoSetupState::done;
    EXPECT_EQ(sent(Wire::repoSetupButton("acme/web", run)), R"({"type":"repo.setup.start","repo":"acme/web"})");

    Wire::QuietHours quiet = Wire::quietHoursOn("Europe/Berlin");
    EXPECT_TRUE(quiet.windows.empty());
    quiet = Wire::withQuietWindowAdded(Wire::withQuietWindowAdded(quiet));
    EXPECT_EQ(sent(Wire::ClientMessageQuietHoursSet{quiet}),
              R"({"type":"quietHours.set","quietHours":{"timeZone":"Europe/Berlin","windows":[)"
              R"({"days":[0,1,2,3,4],"start":1320,"end":420},{"days":[1,2,3,4,5],"start":540,"end":1020}]}})");
    EXPECT_EQ(sent(Wire::ClientMessageQuietHoursSet{}), R"({"type":"quietHours.set"})");

    EXPECT_EQ(sent(Wire::archiveGoal("g", false, std::nullopt)), R"({"type":"goal.archive","id":"g","archived":true})");
    EXPECT_EQ(sent(Wire::archiveGoal("g", true, Wire::UnfinishedTasks::finish)),
              R"({"type":"goal.archive","id":"g","archived":true,"unfinished":"finish"})");
    EXPECT_EQ(sent(Wire::archiveGoal("g", true, std::nullopt)), "nothing");
    EXPECT_EQ(sent(Wire::restoreGoal("g")), R"({"type":"goal.archive","id":"g","archived":false})");
}

TEST(ClientMessageBuilders, MachinesIntegrationsRepositoriesAndRisk)
{
    Wire::MachineSettings settings;
    settings.teamSlots = 2;
    settings.pausedUntil = 1733000000000;
    const auto pausedNew = Wire::setMachineWork("m", settings, Wire::MachineWork::pauseNew);
    EXPECT_TRUE(pausedNew.settings.paused);
    EXPECT_EQ(pausedNew.settings.pauseNew, true);
    EXPECT_FALSE(pausedNew.settings.pausedUntil);
    EXPECT_FALSE(pausedNew.handOff);
    const auto resumed = Wire::setMachineWork("m", pausedNew.settings, Wire::MachineWork::resume);
    EXPECT_FALSE(resumed.settings.paused);
    EXPECT_FALSE(resumed.settings.pauseNew);
    const auto paused = Wire::setMachineWork("m", pausedNew.settings, Wire::MachineWork::pause);
    EXPECT_TRUE(paused.settings.paused);
    EXPECT_FALSE(paused.settings.pauseNew);
    EXPECT_EQ(paused.settings.teamSlots, 2u);

    Wire::Integration slack;
    slack.values = {{"botToken", "xoxb"}, {"channel", "#a"}, {"signingSecret", "from-env"}};
    slack.fromEnv = {"signingSecret"};
    EXPECT_EQ(sent(Wire::saveIntegration(slack, true, {{"channel", "#b"}})),
              R"({"type":"integrations.save","kind":"slack","enabled":true,"values":{"botToken":"xoxb","channel":"#b"}})");

    EXPECT_EQ(sent(Wire::addRepo("  acme/web\t")), R"({"type":"repos.add","name":"acme/web"})");
    EXPECT_EQ(sent(Wire::addRepo(" \t ")), "nothing");
    EXPECT_EQ(sent(Wire::approveOwner({"Acme-Labs"}, " mira ")), R"({"type":"repos.owners.set","owners":["Acme-Labs","mira"]})");
    EXPECT_EQ(sent(Wire::approveOwner({"Acme-Labs"}, "acme-labs")), "nothing");
    EXPECT_EQ(sent(Wire::approveOwner({}, "  ")), "nothing");
    EXPECT_EQ(sent(Wire::removeOwner({"mira"}, "mira")), R"({"type":"repos.owners.set","owners":[]})");

    const std::vector<Wire::Goal> goals{wireGoal("g-1", "Checkout", {})};
    EXPECT_EQ(sent(Wire::acceptRisk(goals, "Checkout", std::nullopt, std::nullopt)), R"({"type":"goal.acceptRisk","goal":"g-1"})");
    EXPECT_EQ(sent(Wire::acceptRisk(goals, "Checkout", Wire::RiskLevel::medium, "launch")),
              R"({"type":"goal.acceptRisk","goal":"g-1","upTo":"medium","note":"launch"})");
    EXPECT_EQ(sent(Wire::acceptRisk(goals, "Auth", Wire::RiskLevel::low, std::nullopt)), "nothing");
}

} // namespace
