#include <TarvoKit/Wire/RunnerMachineReports.h>
#include <TarvoKit/Wire/RunnerMessage.h>
#include <TarvoKit/Wire/RunnerToolReports.h>
#include <TarvoKit/Wire/ServerToRunner.h>
#include <TarvoKit/Wire/ServerToRunnerToolOrders.h>

#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// The runner's messages in both directions, read from the vectors that the runner's own tests
// share (testing/vectors/runner, described in its README).

namespace {

namespace fs = std::filesystem;
using Wire::RunnerMessage;
using Wire::ServerToRunner;

template <class Message>
struct Direction;
template <>
struct Direction<RunnerMessage> {
    static constexpr const char* folder = "runner-to-factory";
};
template <>
struct Direction<ServerToRunner> {
    static constexpr const char* folder = "factory-to-runner";
};

template <class Message>
fs::path vectorFolder(const char* sub = "")
{
    return fs::path(TARVO_RUNNER_VECTORS) / Direction<Message>::folder / sub;
}

// The .json files directly in `folder`, sorted so that failures read the same on every machine.
std::vector<fs::path> vectorsIn(const fs::path& folder)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

boost::json::value readVector(const fs::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    auto json = Wire::parseJSON(text.str());
    if (!json)
        ADD_FAILURE() << file << ": " << json.error().message();
    return json ? *json : boost::json::value();
}

std::string typeOf(const boost::json::value& json)
{
    const auto* object = json.if_object();
    const auto* type = object ? object->if_contains("type") : nullptr;
    return type && type->is_string() ? std::string(type->get_string()) : std::string();
}

template <class Message>
class RunnerProtocol : public ::testing::Test {};
using Unions = ::testing::Types<RunnerMessage, ServerToRunner>;
TYPED_TEST_SUITE(RunnerProtocol, Unions);

TYPED_TEST(RunnerProtocol, CanonicalVectorsRoundTripAndCoverEveryKind)
{
    std::set<std::string, std::less<>> covered;
    const auto files = vectorsIn(vectorFolder<TypeParam>());
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        const boost::json::value json = readVector(file);
        auto message = Wire::decode<TypeParam>(json);
        ASSERT_TRUE(message) << message.error().message();
        EXPECT_FALSE(message->unknown());
        EXPECT_EQ(message->kind(), typeOf(json));
        covered.insert(std::string(message->kind()));

        auto encoded = Wire::encode(*message);
        ASSERT_TRUE(encoded) << encoded.error().message();
        EXPECT_EQ(*encoded, json) << boost::json::serialize(*encoded);

        const std::string text = Wire::encodeJSON(*message).value();
        EXPECT_EQ(text.rfind(R"({"type":")" + typeOf(json) + "\"", 0), 0u) << "\"type\" is written first: " << text;
        auto again = Wire::decodeJSON<TypeParam>(text);
        ASSERT_TRUE(again) << again.error().message();
        EXPECT_EQ(*message, *again);
        EXPECT_EQ(message->hash(), again->hash());
    }
    for (std::string_view kind : TypeParam::kinds)
        EXPECT_TRUE(covered.contains(kind)) << "no vector for \"" << kind << "\"";
}

TYPED_TEST(RunnerProtocol, LenientVectorsReadAsTheirCanonicalForm)
{
    for (const auto& file : vectorsIn(vectorFolder<TypeParam>("lenient"))) {
        SCOPED_TRACE(file.filename().string());
        const fs::path canonicalFile = vectorFolder<TypeParam>() / file.filename();
        ASSERT_TRUE(fs::exists(canonicalFile)) << "a lenient vector needs its canonical form";
        auto lenient = Wire::decode<TypeParam>(readVector(file));
        ASSERT_TRUE(lenient) << lenient.error().message();
        const boost::json::value canonical = readVector(canonicalFile);
        EXPECT_EQ(*lenient, Wire::decode<TypeParam>(canonical).value());
        EXPECT_EQ(lenient->hash(), Wire::decode<TypeParam>(canonical).value().hash());
        EXPECT_EQ(Wire::encode(*lenient).value(), canonical);
    }
}

TYPED_TEST(RunnerProtocol, UnknownKindsKeepOnlyTheirName)
{
    const auto files = vectorsIn(vectorFolder<TypeParam>("unknown"));
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        const boost::json::value json = readVector(file);
        auto message = Wire::decode<TypeParam>(json);
        ASSERT_TRUE(message) << message.error().message();
        ASSERT_TRUE(message->unknown());
        EXPECT_EQ(message->kind(), typeOf(json));
        EXPECT_EQ(message->index(), TypeParam::knownKindCount);
        EXPECT_EQ(Wire::encodeJSON(*message).value(), R"({"type":")" + typeOf(json) + "\"}");
    }
}

// A failure anywhere fails the whole message; a payload's failure names the kind and the key path.
TYPED_TEST(RunnerProtocol, InvalidVectorsFailAsAWhole)
{
    const auto files = vectorsIn(vectorFolder<TypeParam>("invalid"));
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        const boost::json::value json = readVector(file);
        auto message = Wire::decode<TypeParam>(json);
        ASSERT_FALSE(message) << "decoded as \"" << message->kind() << "\"";
        const std::string type = typeOf(json);
        if (type.empty()) {
            EXPECT_EQ(message.error().path, "type");
        } else {
            EXPECT_EQ(message.error().kind, type);
            EXPECT_FALSE(message.error().path.empty()) << message.error().message();
        }
    }
}

TYPED_TEST(RunnerProtocol, AnUnknownValueNamedLikeAKnownKindWritesTypeAlone)
{
    // Read back, the object is the known case when that kind's payload may be empty, else a failure.
    for (std::string_view kind : TypeParam::kinds) {
        SCOPED_TRACE(std::string(kind));
        const TypeParam unknown = Wire::UnknownKind{std::string(kind), {}};
        const std::string text = Wire::encodeJSON(unknown).value();
        EXPECT_EQ(text, R"({"type":")" + std::string(kind) + "\"}");
        auto read = Wire::decodeJSON<TypeParam>(text);
        if (read) {
            EXPECT_EQ(read->kind(), kind);
            EXPECT_FALSE(read->unknown());
            EXPECT_NE(*read, unknown) << "a known case never equals an unknown one of the same name";
        }
    }
}

struct ErrorCase {
    const char* name;
    const char* text;
    const char* error;
};

TEST(RunnerMessage, PayloadErrorsNameKindAndKey)
{
    const ErrorCase cases[] = {
        {"missing message", R"({"type":"session.error","id":"s"})", R"("session.error": message: missing key)"},
        {"negative seq", R"({"type":"session.events","id":"s","backfill":true,"nextSeq":-1,"epoch":"e"})",
         R"("session.events": nextSeq: number out of range)"},
        {"seq too large", R"({"type":"session.events","id":"s","backfill":true,"nextSeq":18446744073709551616,"epoch":"e"})",
         R"("session.events": nextSeq: number out of range)"},
        {"order read as report", R"({"type":"task.merge_check","taskId":"t1","cwd":"/w","base":"main"})",
         R"("task.merge_check": ok: missing key)"},
        {"null status", R"({"type":"agent.login_status","status":null})",
         R"("agent.login_status": status: null where a value is required)"},
        {"number for version", R"({"type":"update.status","state":"failed","version":2})",
         R"("update.status": version: expected string)"},
        {"kind not a word", R"({"type":"draft.progress","id":"d1","text":"x","kind":1})",
         R"("draft.progress": kind: expected string)"},
        {"nested check", R"({"type":"task.finished","taskId":"t","ok":true,"branch":"b","checks":[{"command":"c"}]})",
         R"("task.finished": checks[0].timedOut: missing key)"},
        {"no branch though failed", R"({"type":"task.finished","taskId":"t","ok":false})",
         R"("task.finished": branch: missing key)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = Wire::decodeJSON<RunnerMessage>(c.text);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().message(), c.error);
    }
}

TEST(ServerToRunner, PayloadErrorsNameKindAndKey)
{
    const ErrorCase cases[] = {
        {"resume not a flag", R"({"type":"session.open","id":"s","agent":"claude","cwd":"~","cols":80,"rows":24,"resume":"no"})",
            R"("session.open": resume: expected boolean)"},
        {"bad resume point", R"({"type":"session.open","id":"s","agent":"a","cwd":"~","cols":1,"rows":1,"resume":false,
            "resume_from":{"session":"s2"}})",
            R"("session.open": resume_from.prompt: missing key)"},
        {"bad connector", R"({"type":"session.open","id":"s","agent":"a","cwd":"~","cols":1,"rows":1,"resume":false,
            "connectors":[{"name":"n","transport":"stdio","enabled":true}]})",
            R"("session.open": connectors[0].autoAllow: missing key)"},
        {"secret not text", R"({"type":"secrets.reply","reqId":"r","values":{"A":"x","PORT":5432}})",
            R"("secrets.reply": values.PORT: expected string)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = Wire::decodeJSON<ServerToRunner>(c.text);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().message(), c.error);
    }
}

// An order the runner takes without one of its flags reads as the flag false here too, and is written
// with it.
TEST(ServerToRunner, AMissingFlagReadsAsFalseAsTheRunnerReadsIt)
{
    const struct {
        const char* without;
        const char* written;
    } cases[] = {
        {R"({"type":"task.merge","taskId":"t","cwd":"c","branch":"b","base":"m","title":"x"})",
            R"({"type":"task.merge","taskId":"t","cwd":"c","branch":"b","base":"m","title":"x","fallback":false})"},
        {R"({"type":"task.handoff","taskId":"t","cwd":"/w","repoDir":"/r","branch":"b","title":"x"})",
            R"({"type":"task.handoff","taskId":"t","cwd":"/w","repoDir":"/r","branch":"b","title":"x","fallback":false})"},
        {R"({"type":"task.finish","taskId":"t","cwd":"/w","repoDir":"/r","branch":"b","title":"x"})",
            R"({"type":"task.finish","taskId":"t","cwd":"/w","repoDir":"/r","branch":"b","title":"x","fallback":false})"},
        {R"({"type":"task.cleanup","taskId":"t","cwd":"/w","repoDir":"/r","branch":"b"})",
            R"({"type":"task.cleanup","taskId":"t","cwd":"/w","repoDir":"/r","branch":"b","merged":false,"heads":[]})"},
        {R"({"type":"agent.login","agent":"codex"})", R"({"type":"agent.login","agent":"codex","cancel":false})"},
        {R"({"type":"session.open","id":"s","agent":"a","cwd":"~","cols":1,"rows":1,"worktree":{"name":"w"}})",
            R"({"type":"session.open","id":"s","agent":"a","cwd":"~","cols":1,"rows":1,"resume":false,"worktree":{"name":"w","existing":false}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.without);
        auto order = Wire::decodeJSON<ServerToRunner>(c.without);
        ASSERT_TRUE(order) << order.error().message();
        EXPECT_EQ(Wire::encode(*order).value(), Wire::parseJSON(c.written).value());
    }
}

// The runner reads the resume point only under "resume_from", so that is the key the kit writes.
TEST(ServerToRunner, ResumePointTravelsUnderTheRunnersKey)
{
    const std::string open = R"({"type":"session.open","id":"s","agent":"claude","cwd":"~","cols":80,"rows":24,"resume":false)";
    auto camel = Wire::decodeJSON<ServerToRunner>(open + R"(,"resumeFrom":{"session":"s0","prompt":"go on"}})");
    ASSERT_TRUE(camel) << camel.error().message();
    EXPECT_FALSE(camel->get<Wire::ServerToRunnerSessionOpen>()->resumeFrom);

    Wire::ServerToRunnerSessionOpen order{.id = "s", .agent = "claude", .cwd = "~", .cols = 80, .rows = 24, .resume = false};
    order.resumeFrom = Wire::ResumeFrom{"s0", "go on"};
    EXPECT_EQ(Wire::encodeJSON(ServerToRunner(order)).value(),
              open + R"(,"resume_from":{"session":"s0","prompt":"go on"}})");
}

// Absent and present-but-empty (or false) are different values, written differently.
TEST(RunnerProtocolValues, AbsentDiffersFromEmpty)
{
    const struct {
        const char* absent;
        const char* present;
        bool runnerMessage;
    } cases[] = {
        {R"({"type":"task.finished","taskId":"t","ok":true,"branch":"b"})",
         R"({"type":"task.finished","taskId":"t","ok":true,"branch":"b","checks":[]})", true},
        {R"({"type":"hello","runnerId":"r","hostname":"h","os":"macos","arch":"aarch64","version":"1","sessions":[],"ended":[]})",
         R"({"type":"hello","runnerId":"r","hostname":"h","os":"macos","arch":"aarch64","version":"1","sessions":[],"ended":[],"capabilities":[]})",
         true},
        {R"({"type":"secrets.reply","reqId":"r"})", R"({"type":"secrets.reply","reqId":"r","values":{}})", false},
        {R"({"type":"task.cleanup","taskId":"t","cwd":"/w","repoDir":"/r","branch":"b","merged":false,"heads":[]})",
         R"({"type":"task.cleanup","taskId":"t","cwd":"/w","repoDir":"/r","branch":"b","merged":false,"heads":[],"deleteRemote":false})",
         false},
        {R"({"type":"session.open","id":"s","agent":"a","cwd":"~","cols":1,"rows":1,"resume":false})",
         R"({"type":"session.open","id":"s","agent":"a","cwd":"~","cols":1,"rows":1,"resume":false,"connectors":[]})", false},
    };
    auto check = [](auto absent, auto present, const char* absentText, const char* presentText) {
        ASSERT_TRUE(absent) << absent.error().message();
        ASSERT_TRUE(present) << present.error().message();
        EXPECT_NE(*absent, *present);
        EXPECT_EQ(Wire::encode(*absent).value(), Wire::parseJSON(absentText).value());
        EXPECT_EQ(Wire::encode(*present).value(), Wire::parseJSON(presentText).value());
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.present);
        if (c.runnerMessage)
            check(Wire::decodeJSON<RunnerMessage>(c.absent), Wire::decodeJSON<RunnerMessage>(c.present), c.absent, c.present);
        else
            check(Wire::decodeJSON<ServerToRunner>(c.absent), Wire::decodeJSON<ServerToRunner>(c.present), c.absent, c.present);
    }
}

// "args" of a tool call is a value even when null; "result" of its answer reads null as no result.
TEST(RunnerProtocolValues, NullToolArgumentsAreAValueButANullResultIsNone)
{
    auto request = Wire::decodeJSON<RunnerMessage>(R"({"type":"mcp.request","reqId":"r1","session":"s1","tool":"t","args":null})");
    ASSERT_TRUE(request) << request.error().message();
    EXPECT_TRUE(request->get<Wire::RunnerMessageMcpRequest>()->args.isNull());
    EXPECT_EQ(Wire::encodeJSON(*request).value(), R"({"type":"mcp.request","reqId":"r1","session":"s1","tool":"t","args":null})");

    auto response = Wire::decodeJSON<ServerToRunner>(R"({"type":"mcp.response","reqId":"r1","result":null})");
    ASSERT_TRUE(response) << response.error().message();
    EXPECT_FALSE(response->get<Wire::ServerToRunnerMcpResponse>()->result);
    EXPECT_EQ(Wire::encodeJSON(*response).value(), R"({"type":"mcp.response","reqId":"r1"})");
}

TEST(RunnerProtocolValues, OrdersAndReportsOfOneNameStayApart)
{
    const char* order = R"({"type":"task.diff","taskId":"t1","cwd":"/w","base":"main"})";
    const char* check = R"({"type":"task.merge_check","taskId":"t1","cwd":"/w","base":"main"})";
    auto diff = Wire::decodeJSON<ServerToRunner>(order).value();
    auto mergeCheck = Wire::decodeJSON<ServerToRunner>(check).value();
    EXPECT_TRUE(diff.get<Wire::ServerToRunnerTaskDiff>());
    EXPECT_TRUE(mergeCheck.get<Wire::ServerToRunnerTaskMergeCheck>());
    EXPECT_NE(diff, mergeCheck);
    EXPECT_FALSE(Wire::decodeJSON<RunnerMessage>(order)) << "an order is no report";

    EXPECT_TRUE(Wire::decodeJSON<ServerToRunner>(R"({"type":"task.token","reqId":"r"})").value().get<Wire::ServerToRunnerTaskToken>());
    EXPECT_TRUE(Wire::decodeJSON<RunnerMessage>(R"({"type":"task.token","reqId":"r"})").value().unknown());
    EXPECT_TRUE(Wire::decodeJSON<ServerToRunner>(R"({"type":"task.token_request","reqId":"r"})").value().unknown());
}

TEST(RunnerProtocolValues, RestartCarriesNothingAndIsNotItsUnknownNamesake)
{
    const ServerToRunner restart = Wire::ServerToRunnerRunnerRestart{};
    const ServerToRunner namesake = Wire::UnknownKind{"runner.restart", {}};
    EXPECT_EQ(restart.index(), 8u);
    EXPECT_EQ(namesake.index(), 21u);
    EXPECT_NE(restart, namesake);
    EXPECT_NE(restart.hash(), namesake.hash());
    auto reread = Wire::decode<ServerToRunner>(Wire::encode(namesake).value()).value();
    EXPECT_EQ(reread, restart) << "writing an unknown \"runner.restart\" and reading it back gives the real case";

    auto update = Wire::decodeJSON<ServerToRunner>(R"({"type":"runner.update"})").value();
    ASSERT_TRUE(update.get<Wire::ServerToRunnerRunnerUpdate>());
    EXPECT_FALSE(update.get<Wire::ServerToRunnerRunnerUpdate>()->version);
}

// The records only the runner writes: an absent limit is written as null and read back as absent, and the
// account's e-mail travels in the usage report but is passed over by readers of an account reference.
TEST(RunnerProtocolValues, RunnersOwnRecordsWriteTheirNullsAndTheAccountEmail)
{
    const struct {
        const char* name;
        Wire::RunnerTaskRules rules;
        const char* text;
    } cases[] = {
        {"no limit", Wire::RunnerTaskRules{}, R"({"highRiskPaths":[],"maxDiffLines":null})"},
        {"limit and no auto-merge", Wire::RunnerTaskRules{{"db/"}, 400, false},
         R"({"highRiskPaths":["db/"],"maxDiffLines":400,"autoMerge":false})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Wire::encodeJSON(c.rules).value(), c.text);
        const auto reread = Wire::decodeJSON<Wire::RunnerTaskRules>(c.text);
        ASSERT_TRUE(reread) << reread.error().message();
        EXPECT_EQ(reread->maxDiffLines, c.rules.maxDiffLines);
        EXPECT_EQ(reread->autoMerge, c.rules.autoMerge);
    }

    Wire::RunnerAgentUsage usage{.agent = "claude", .observedAt = 5, .source = "usage-command"};
    usage.account = Wire::RunnerUsageAccount{.id = "org_1", .email = "ann@example.com", .name = "Acme"};
    const auto text = Wire::encodeJSON(usage).value();
    EXPECT_EQ(text, R"({"agent":"claude","windows":[],"observedAt":5,"source":"usage-command",)"
                    R"("account":{"id":"org_1","email":"ann@example.com","name":"Acme"}})");
    const auto asReference = Wire::decodeJSON<Wire::AgentUsage>(text);
    ASSERT_TRUE(asReference) << asReference.error().message();
    ASSERT_TRUE(asReference->account);
    EXPECT_EQ(asReference->account->id, "org_1");
    EXPECT_EQ(asReference->account->name, "Acme");
    EXPECT_EQ(Wire::encodeJSON(*asReference->account).value(), R"({"id":"org_1","name":"Acme"})");
}

// The machine's reports write their absent fields as the runner does: null where the field is always
// written, nothing where it is left out.
TEST(RunnerProtocolValues, MachineReportsWriteAbsentFieldsAsTheRunnerDoes)
{
    const struct {
        const char* name;
        Wire::Result<std::string> text;
        const char* expected;
    } cases[] = {
        {"git state off a branch", Wire::encodeJSON(Wire::RunnerGitState{.ahead = 2}),
         R"({"branch":null,"ahead":2,"behind":0,"changed":0,"worktree":false})"},
        {"repository without a default branch", Wire::encodeJSON(Wire::RunnerWorktreeRepo{.root = "/r"}),
         R"({"root":"/r","defaultBranch":null,"worktrees":[]})"},
        {"worktree off a branch", Wire::encodeJSON(Wire::RunnerWorktree{.path = "/w", .head = "9f2c"}),
         R"({"path":"/w","head":"9f2c","changed":0,"ahead":0,"merged":false,"main":false})"},
        {"binary change", Wire::encodeJSON(Wire::RunnerFolderChange{.path = "a.png", .status = "M"}),
         R"({"path":"a.png","status":"M","staged":false,"additions":null,"deletions":null})"},
        {"checkout never fetched", Wire::encodeJSON(Wire::RunnerCheckout{.repo = "acme/shop", .path = "/s"}),
         R"({"repo":"acme/shop","path":"/s","managed":false})"},
        {"folder status, its branch flat beside it",
         Wire::encodeJSON(Wire::RunnerFolderStatus{.path = "~/p", .branch = {.branch = "main", .ahead = 1}}),
         R"({"kind":"status","path":"~/p","repo":false,"branch":"main","detached":false,"ahead":1,"behind":0,)"
         R"("unborn":false,"files":[],"truncated":false})"},
        {"ports off the tailnet",
         Wire::encodeJSON(Wire::RunnerPortsReport{
             .ports = {Wire::RunnerPort{.port = 3000, .bind = "127.0.0.1", .pid = 7, .process = "node"}}}),
         R"({"tailnet":null,"ports":[{"port":3000,"bind":"127.0.0.1","pid":7,"process":"node","cwd":null,)"
         R"("sessionId":null,"shared":false,"url":null}]})"},
        {"check without an exit code", Wire::encodeJSON(Wire::RunnerCheckResult{.command = "make", .timedOut = true}),
         R"({"command":"make","code":null,"ms":0,"timedOut":true,"tail":""})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.text) << c.text.error().message();
        EXPECT_EQ(*c.text, c.expected);
    }
}

// A flattened record reads back from the keys beside its owner's, and a request's headers are pairs.
TEST(RunnerProtocolValues, FlatBranchAndHeaderPairsReadBack)
{
    Wire::RunnerFolderStatus status{.path = "~/p",
        .repo = true,
        .branch = {.branch = "main", .behind = 2, .unborn = true}};
    // Set apart: GCC 12 takes the unwinding of a braced list of changes inside the status's own braces
    // for a read of the branch before it is made.
    status.files = {{.path = "a", .status = "M", .additions = 1}};
    const auto status_read = Wire::decodeJSON<Wire::RunnerFolderStatus>(Wire::encodeJSON(status).value());
    ASSERT_TRUE(status_read) << status_read.error().message();
    EXPECT_EQ(*status_read, status);

    const auto head = Wire::decodeJSON<Wire::ServerToRunnerHttpRequest>(
        R"({"reqId":"r","port":3000,"method":"GET","path":"/","origin":"o","headers":[["accept","*/*"],["accept","text/html"]]})");
    ASSERT_TRUE(head) << head.error().message();
    EXPECT_EQ(head->headers, (std::vector<std::pair<std::string, std::string>>{{"accept", "*/*"}, {"accept", "text/html"}}));
    EXPECT_TRUE(head->end);
    EXPECT_EQ(Wire::encodeJSON(*head).value(),
        R"({"reqId":"r","port":3000,"method":"GET","path":"/","headers":[["accept","*/*"],["accept","text/html"]],)"
        R"("origin":"o","end":true})");

    const struct {
        const char* headers;
        const char* error;
    } refused[] = {
        {R"([["a","b","c"]])", "headers[0]: expected a pair of strings"},
        {R"([["a",1]])", "headers[0][1]: expected string"},
        {R"(["a"])", "headers[0]: expected array"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.headers);
        const auto read = Wire::decodeJSON<Wire::ServerToRunnerHttpRequest>(
            std::string(R"({"reqId":"r","port":1,"method":"GET","path":"/","origin":"o","headers":)") + c.headers + "}");
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().message(), c.error);
    }
}

// Messages built field by field equal the vectors that spell them.
TEST(RunnerProtocolValues, BuiltMessagesEqualTheirVectors)
{
    auto fromVector = [](auto folder, const char* name) {
        using Message = decltype(folder);
        return Wire::decode<Message>(readVector(vectorFolder<Message>() / name)).value();
    };
    const ServerToRunner refused = Wire::ServerToRunnerTaskToken{
        .reqId = "r-5", .error = "The organisation's GitHub App isn't installed.", .code = "not_installed"};
    EXPECT_EQ(refused, fromVector(ServerToRunner{}, "task.token.refused.json"));

    const RunnerMessage noTask = Wire::RunnerMessageSecretsRequest{.reqId = "r-8", .repo = "acme/shop"};
    EXPECT_EQ(noTask, fromVector(RunnerMessage{}, "secrets.request.no-task.json"));

    const RunnerMessage clean = Wire::RunnerMessageTaskMergeCheck{.taskId = "t-42", .ok = true, .clean = true, .conflicts = {}};
    EXPECT_EQ(clean, fromVector(RunnerMessage{}, "task.merge_check.clean.json"));
}

} // namespace
