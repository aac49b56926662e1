// The exact JSON of every outbound kind, the two written forms agreeing, and size fitting.
#include "protocol/Fit.h"
#include "protocol/Outbound.h"

#include <TarvoKit/Wire/Strict/JSONText.h>

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

namespace {

namespace out = protocol::outbound;
using protocol::Outbound;

const wire::Uuid kSessionUuid = *wire::Uuid::parse("123E4567-E89B-12D3-A456-426614174000");

struct OutboundCase {
    const char* name;
    Outbound message;
    std::string json;
};

std::vector<OutboundCase> cases() {
    out::TaskFinished finished;
    finished.taskId = "t";
    finished.branch = "b";
    out::TaskProved proved;
    proved.taskId = "t";
    proved.results = {Wire::RunnerCheckResult{"make", std::nullopt, 5, true, "x"}};
    out::FsListing listing{"r", "~/a", {{"src", true}}, false, std::nullopt, std::nullopt};
    out::FsListing cut{"r", "~/a", {}, true, std::string("~/a/new"), std::string("no")};
    out::TaskStarted started{{{"t", std::nullopt, "/r", "main", std::nullopt}, std::nullopt, std::nullopt}};
    out::TaskStarted started_with_rules{{{"t", std::string("acme/app"), "/r", "main", std::string("web")},
                                         Wire::RunnerTaskFileReport{true, {"autoMerge"}, std::nullopt},
                                         Wire::RunnerTaskRules{{"db/"}, std::nullopt, false}}};
    Wire::RunnerFolderFiles files;
    files.path = "~/p";
    files.paths = {"a"};
    Wire::RunnerFileChunk chunk{10, "text/plain", 0, "aGk=", true};
    Wire::RunnerGitState state{std::nullopt, 1, 2, 3, true};
    Wire::RunnerPortsReport report;
    report.ports.push_back(Wire::RunnerPort{3000, "127.0.0.1", 7, "node", std::nullopt, kSessionUuid.text(), false, std::nullopt});
    Wire::RunnerAgentUsage agent_usage;
    agent_usage.agent = "claude";
    agent_usage.windows = {Wire::UsageReading{"5h", 12.5, 300, std::nullopt, std::nullopt}};
    agent_usage.source = "statusline";
    agent_usage.account = Wire::RunnerUsageAccount{};
    Wire::RunnerAgentUsage signed_in = agent_usage;
    signed_in.account = Wire::RunnerUsageAccount{std::string("org_1"), std::string("ann@example.com"), std::string("Acme")};
    wire::message::Hello hello{"r1", "mac", "macos", "aarch64", "0.114.0", {}, {}, std::vector<std::string>{}};
    wire::message::TaskMergeCheck merge_check{"t", true, true, {}, std::nullopt};
    return {
        {"agents", out::Agents{{{{"claude", "Claude", true}}}},
         R"({"type":"agents","agents":[{"id":"claude","label":"Claude","takesPrompt":true}]})"},
        {"session_error", out::SessionError{kSessionUuid.text(), "no such session"},
         R"({"type":"session.error","id":"123e4567-e89b-12d3-a456-426614174000","message":"no such session"})"},
        {"thumb_no_scrollback", out::Thumb{kSessionUuid.text(), {"$ ls"}, 80, 5, 0},
         R"({"type":"thumb","id":"123e4567-e89b-12d3-a456-426614174000","lines":["$ ls"],"cols":80,"at":5})"},
        {"token_request", out::TaskTokenRequest{"q", "t", "o", "r", "fetch"},
         R"({"type":"task.token_request","reqId":"q","taskId":"t","owner":"o","repo":"r","purpose":"fetch"})"},
        {"secrets_request", out::SecretsRequest{"q", std::nullopt, "o/r"},
         R"({"type":"secrets.request","reqId":"q","repo":"o/r"})"},
        {"task_started_nulls", started,
         R"({"type":"task.started","taskId":"t","repo":null,"repoDir":"/r","base":"main","project":null,"zezuzoz":null,"rules":null})"},
        {"task_started_rules_without_limit", started_with_rules,
         R"({"type":"task.started","taskId":"t","repo":"acme/app","repoDir":"/r","base":"main","project":"web","zezuzoz":{"found":true,"keys":["autoMerge"]},"rules":{"highRiskPaths":["db/"],"maxDiffLines":null,"autoMerge":false}})"},
        {"repos", out::Repos{{{{"o/r", "/p", true, std::nullopt}}}},
         R"({"type":"repos","repos":[{"repo":"o/r","path":"/p","managed":true}]})"},
        {"task_finished_bare", finished, R"({"type":"task.finished","taskId":"t","ok":false,"branch":"b","base":null})"},
        {"checks_proved", out::TaskChecksProved{"t", "j", "h", true, {{"make", 0, false, 3, ""}}, std::nullopt},
         R"({"type":"task.checks_proved","taskId":"t","jobId":"j","head":"h","ok":true,"checks":[{"command":"make","code":0,"timedOut":false,"ms":3,"output":""}]})"},
        {"handed_off", out::TaskHandedOff{"t", true, std::string("app"), std::nullopt, std::nullopt},
         R"({"type":"task.handed_off","taskId":"t","ok":true,"pushed":"app"})"},
        {"task_check", out::TaskCheck{"t", "make", 1, 2}, R"({"type":"task.check","taskId":"t","command":"make","n":1,"of":2})"},
        {"task_proved", proved,
         R"({"type":"task.proved","taskId":"t","results":[{"command":"make","code":null,"ms":5,"timedOut":true,"tail":"x"}],"notRun":[]})"},
        {"draft_progress", out::DraftProgress{"d", "line", Wire::DraftLineKind::tool},
         R"({"type":"draft.progress","id":"d","text":"line","kind":"tool"})"},
        {"draft_done_nulls", out::DraftDone{"d", std::nullopt, std::nullopt},
         R"({"type":"draft.done","id":"d","output":null,"error":null})"},
        {"task_progress", out::TaskProgress{"t", "x"}, R"({"type":"task.progress","taskId":"t","text":"x"})"},
        {"task_cleaned", out::TaskCleaned{"t", true, false, std::nullopt},
         R"({"type":"task.cleaned","taskId":"t","ok":true,"branchDeleted":false,"message":null})"},
        {"replay", out::SessionReplay{kSessionUuid.text(), "n", "aGk="},
         R"({"type":"session.replay","id":"123e4567-e89b-12d3-a456-426614174000","nonce":"n","data":"aGk="})"},
        {"merged_nulls", out::TaskMerged{"t", false, std::nullopt, std::nullopt, std::nullopt},
         R"({"type":"task.merged","taskId":"t","ok":false,"commit":null,"message":null,"branch":null})"},
        {"update_status", out::update_status(protocol::UpdateState::up_to_date, std::nullopt, std::nullopt),
         R"({"type":"update.status","state":"up_to_date","version":null,"message":null})"},
        {"git", out::Git{{{{kSessionUuid.text(), state}}}},
         R"({"type":"git","sessions":[{"id":"123e4567-e89b-12d3-a456-426614174000","branch":null,"ahead":1,"behind":2,"changed":3,"worktree":true}]})"},
        {"restart_status", out::RunnerRestartStatus{"Can't restart: no"},
         R"({"type":"runner.restart_status","message":"Can't restart: no"})"},
        {"ports", out::Ports{report},
         R"({"type":"ports","tailnet":null,"ports":[{"port":3000,"bind":"127.0.0.1","pid":7,"process":"node","cwd":null,"sessionId":"123e4567-e89b-12d3-a456-426614174000","shared":false,"url":null}]})"},
        {"port_error", out::PortError{80, "no"}, R"({"type":"port.error","port":80,"message":"no"})"},
        {"worktrees", out::Worktrees{{{{"/r", std::nullopt, {}}}}},
         R"({"type":"worktrees","repos":[{"root":"/r","defaultBranch":null,"worktrees":[]}]})"},
        {"usage", out::Usage{{{agent_usage}}},
         R"({"type":"usage","agents":[{"agent":"claude","windows":[{"label":"5h","usedPercent":12.5,"windowMinutes":300}],"observedAt":0,"source":"statusline","account":{}}]})"},
        {"usage_account_email", out::Usage{{{signed_in}}},
         R"({"type":"usage","agents":[{"agent":"claude","windows":[{"label":"5h","usedPercent":12.5,"windowMinutes":300}],"observedAt":0,"source":"statusline","account":{"id":"org_1","email":"ann@example.com","name":"Acme"}}]})"},
        {"worktree_error", out::WorktreeError{"/w", "no", std::nullopt},
         R"({"type":"worktree.error","path":"/w","message":"no"})"},
        {"worktree_removed", out::WorktreeRemoved{"/w", "s"}, R"({"type":"worktree.removed","path":"/w","session":"s"})"},
        {"fs_listing", listing,
         R"({"type":"fs.listing","reqId":"r","path":"~/a","entries":[{"name":"src","isRepo":true}]})"},
        {"fs_listing_all", cut,
         R"({"type":"fs.listing","reqId":"r","path":"~/a","entries":[],"truncated":true,"created":"~/a/new","error":"no"})"},
        {"mcp_request", out::McpRequest{"q", kSessionUuid.text(), "tool", Wire::JSONValue::fromJson(boost::json::parse(R"({"z":1,"a":{"y":2,"b":3}})"))},
         R"({"type":"mcp.request","reqId":"q","session":"123e4567-e89b-12d3-a456-426614174000","tool":"tool","args":{"a":{"b":3,"y":2},"z":1}})"},
        {"captured", out::SessionCaptured{"q", "x", std::nullopt}, R"({"type":"session.captured","reqId":"q","text":"x"})"},
        {"images", out::TaskImagesFetched{"q", {{"a.png", std::string("/p"), std::nullopt}}, std::nullopt},
         R"({"type":"task.images.fetched","reqId":"q","got":[{"file":"a.png","path":"/p"}]})"},
        {"folder_files", out::FolderResult{"q", Wire::RunnerFolderAnswer(files)},
         R"({"type":"folder.result","reqId":"q","kind":"files","path":"~/p","repo":false,"paths":["a"],"truncated":false})"},
        {"folder_error", out::FolderResult{"q", protocol::Failure{"no"}},
         R"({"type":"folder.result","reqId":"q","error":"no"})"},
        {"http_response", out::HttpResponse{"q", 200, {{"a", "b"}}},
         R"({"type":"http.response","reqId":"q","status":200,"headers":[["a","b"]]})"},
        {"http_body", out::HttpResponseBody{"q", "", true}, R"({"type":"http.response.body","reqId":"q","data":"","end":true})"},
        {"http_error", out::HttpError{"q", 413, "big"}, R"({"type":"http.error","reqId":"q","status":413,"message":"big"})"},
        {"file_info", out::FileInfo{"q", Wire::RunnerFileStat{true, std::string("file"), 3, std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
         R"({"type":"file.info","reqId":"q","exists":true,"kind":"file","size":3})"},
        {"file_chunk", out::FileChunk{"q", chunk},
         R"({"type":"file.chunk","reqId":"q","size":10,"mime":"text/plain","offset":0,"data":"aGk=","eof":true})"},
        {"file_chunk_error", out::FileChunk{"q", protocol::Failure{"no"}}, R"({"type":"file.chunk","reqId":"q","error":"no"})"},
        {"hello", wire::RunnerMessage(hello),
         R"({"type":"hello","runnerId":"r1","hostname":"mac","os":"macos","arch":"aarch64","version":"0.114.0","sessions":[],"ended":[],"capabilities":[]})"},
        {"merge_check", wire::RunnerMessage(merge_check),
         R"({"type":"task.merge_check","taskId":"t","ok":true,"clean":true,"conflicts":[]})"},
    };
}

TEST(OutboundKinds, TextFormIsExactAndTreeFormHoldsTheSameValues) {
    for (const auto& c : cases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.message.to_text(), c.json);
        EXPECT_EQ(c.message.to_json(), boost::json::parse(c.json));
        const auto parsed = boost::json::parse(c.json);
        EXPECT_EQ(c.message.type(), std::string_view(parsed.at("type").as_string()));
    }
}

TEST(OutboundKinds, TreeFormListsKeysInByteOrder) {
    out::FsListing listing{"r", "~", {}, false, std::nullopt, std::string("e")};
    EXPECT_EQ(wire::tree_text(Outbound(listing).to_json()),
              R"({"entries":[],"error":"e","path":"~","reqId":"r","type":"fs.listing"})");
}

TEST(OutboundKinds, WriterNeverFailsOnInvalidUtf8AndAgreesWithJsonLen) {
    const std::string texts[] = {"abc", "\n", "\x01", "a\"b", "\x7f", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80",
                                 "", "bad\xff\xc3", "\xed\xa0\x80", "tab\there/\\"};
    for (const auto& text : texts) {
        std::string written;
        wire::write_string(written, text);
        EXPECT_EQ(written.size(), protocol::json_len(text) + 2) << written;
    }
    std::string invalid;
    wire::write_string(invalid, "x\xff");
    EXPECT_EQ(invalid, "\"x\xEF\xBF\xBD\"");
}

// Long plain runs are scanned several bytes at a time: a byte that needs escaping, or starts a
// character beyond ASCII, is found at every offset of such a run, as it is alone.
TEST(OutboundKinds, WriterFindsEveryAwkwardByteInsideLongRuns) {
    const std::string awkward[] = {"\"", "\\", "\x01", "\x1f", "\n", "\x7f", " ", "~", "\xc3\xa9", "\xe2\x82\xac", "\xff", "\x80"};
    const std::string plain = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (const auto& piece : awkward) {
        std::string alone;
        wire::write_string(alone, piece);
        const auto inner = alone.substr(1, alone.size() - 2);
        for (std::size_t at = 0; at <= 17; ++at) {
            const auto before = plain.substr(0, at);
            const auto after = plain.substr(at);
            std::string written;
            wire::write_string(written, before + piece + after);
            EXPECT_EQ(written, "\"" + before + inner + after + "\"") << at << " " << alone;
        }
    }
}

TEST(SizeFitting, JsonLenCountsEscapedBytes) {
    const std::pair<std::string, std::size_t> rows[] = {
        {"abc", 3}, {"\n", 2}, {"\x01", 6}, {"a\"b", 4}, {"\x7f", 1}, {"\xc3\xa9", 2}, {"\xe2\x82\xac", 3},
        {"\xf0\x9f\x98\x80", 4}, {"", 0}};
    for (const auto& [text, length] : rows) EXPECT_EQ(protocol::json_len(text), length) << text;
}

TEST(SizeFitting, FitItemsKeepsLeadingItems) {
    const std::pair<std::size_t, std::size_t> rows[] = {{14, 3}, {13, 2}, {5, 0}};
    for (const auto& [budget, kept] : rows) {
        std::vector<std::string> items{"a", "b", "c"};
        EXPECT_EQ(protocol::fit_items(items, budget), kept != 3);
        EXPECT_EQ(items.size(), kept) << budget;
    }
    std::vector<std::string> empty;
    EXPECT_FALSE(protocol::fit_items(empty, 0));
    std::vector<std::string> huge{"aaaaaaaaaa"};
    EXPECT_TRUE(protocol::fit_items(huge, 5));
    EXPECT_TRUE(huge.empty());
}

TEST(SizeFitting, FitTextAndTailCutAtLinesWithoutSplittingCharacters) {
    struct Row {
        bool tail;
        std::string text;
        std::size_t budget;
        std::string kept;
        bool cut;
    };
    const Row rows[] = {
        {false, "abc\ndef", 8, "abc\ndef", false}, {false, "abc\ndef", 7, "abc\n", true},
        {false, "abc\ndef", 5, "abc\n", true},     {false, "abc\ndef", 2, "ab", true},
        {false, "a\xc3\xa9", 2, "a", true},        {false, "abc", 0, "", true},
        {false, "", 0, "", false},                 {false, "\x01\x01\x01", 13, "\x01\x01", true},
        {true, "abc\ndef", 4, "def", true},        {true, "abc\ndef", 6, "def", true},
        {true, "abc\ndef", 8, "abc\ndef", false},  {true, "abc", 0, "", true},
        {true, "", 0, "", false},                  {true, "\xc3\xa9z", 2, "z", true},
    };
    for (const auto& row : rows) {
        std::string text = row.text;
        const bool cut = row.tail ? protocol::fit_tail(text, row.budget) : protocol::fit_text(text, row.budget);
        EXPECT_EQ(text, row.kept) << row.text << " budget " << row.budget;
        EXPECT_EQ(cut, row.cut) << row.text << " budget " << row.budget;
    }
}

}  // namespace
