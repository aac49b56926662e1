// Decoding the factory's frames: one strict layer for every kind.
#include "agents/Unattended.h"
#include "protocol/Inbound.h"
#include "Frames.h"

#include <gtest/gtest.h>

namespace {

using protocol::decode;
namespace in = protocol::inbound;

using runner_test::kInboundId;
using runner_test::with_id;

struct Case {
    const char* name;
    std::string frame;
    std::size_t kind;        // index in protocol::Inbound when it decodes
    std::string error_part;  // part of the error when it fails; empty when it decodes
};

class InboundKinds : public testing::TestWithParam<Case> {};

TEST_P(InboundKinds, DecodeOrFailWithTheFault) {
    const auto& c = GetParam();
    const auto decoded = decode(with_id(c.frame));
    if (c.error_part.empty()) {
        ASSERT_TRUE(decoded.message) << decoded.error;
        EXPECT_EQ(decoded.message->index(), c.kind);
    } else {
        EXPECT_FALSE(decoded.message);
        EXPECT_NE(decoded.error.find(c.error_part), std::string::npos) << decoded.error;
    }
}

template <class T>
constexpr std::size_t kind_of() {
    std::size_t index = 0;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        ((std::is_same_v<std::variant_alternative_t<I, protocol::Inbound>, T> ? (index = I) : 0), ...);
    }(std::make_index_sequence<std::variant_size_v<protocol::Inbound>>{});
    return index;
}

const Case kCases[] = {
    // Envelope.
    {"type_last", R"({"id":"ID","type":"session.kill"})", kind_of<in::SessionKill>(), ""},
    {"type_twice", R"({"type":"session.kill","id":"ID","type":"session.kill"})", 0, "duplicate field `type`"},
    {"type_missing", R"({"id":"ID"})", 0, "missing field `type`"},
    {"type_number", R"({"type":3})", 0, "invalid type"},
    {"unknown_kind", R"({"type":"session.teleport","x":[1,{"y":null}]})", kind_of<in::Unknown>(), ""},
    {"capitals_are_unknown", R"({"type":"SESSION.KILL","id":"ID"})", kind_of<in::Unknown>(), ""},
    {"trailing_space", "{\"type\":\"runner.restart\"} \n", kind_of<in::RunnerRestart>(), ""},
    {"second_object", R"({"type":"runner.restart"}{"type":"runner.restart"})", 0, "trailing characters at line 1"},
    {"top_level_string", R"("session.kill")", 0, "invalid type"},
    {"malformed", R"({"type":"session.kill",)", 0, "line 1"},
    {"restart_ignores_keys", R"({"type":"runner.restart","reason":"x"})", kind_of<in::RunnerRestart>(), ""},
    // Array form.
    {"array_kill", R"(["session.kill","ID"])", kind_of<in::SessionKill>(), ""},
    {"array_restart_extra", R"(["runner.restart",1])", 0, "invalid length"},
    {"array_resize_short", R"(["session.resize","ID",80])", 0, "missing field `rows`"},
    {"array_unknown_extra", R"(["nothing.here",1])", 0, "invalid length"},
    {"array_empty", R"([])", 0, "missing field `type`"},
    // session.open
    {"open_minimal", R"({"type":"session.open","id":"ID","agent":"claude","cwd":"~","cols":80,"rows":24})",
     kind_of<in::SessionOpen>(), ""},
    {"open_no_cwd", R"({"type":"session.open","id":"ID","agent":"claude","cols":80,"rows":24})", 0,
     "missing field `cwd`"},
    {"open_fraction_cols", R"({"type":"session.open","id":"ID","agent":"a","cwd":"~","cols":80.5,"rows":24})", 0,
     "`cols`"},
    {"open_negative_cols", R"({"type":"session.open","id":"ID","agent":"a","cwd":"~","cols":-1,"rows":24})", 0,
     "`cols`"},
    {"open_big_cols", R"({"type":"session.open","id":"ID","agent":"a","cwd":"~","cols":70000,"rows":24})", 0,
     "`cols`"},
    {"open_task_id_ignored", R"({"type":"session.open","id":"ID","agent":"a","cwd":"~","cols":1,"rows":1,"taskId":5})",
     kind_of<in::SessionOpen>(), ""},
    {"open_id_not_uuid", R"({"type":"session.open","id":"s","agent":"a","cwd":"~","cols":1,"rows":1})", 0,
     "`id`: invalid value: string \"s\", expected a UUID"},
    {"open_worktree_without_existing",
     R"({"type":"session.open","id":"ID","agent":"a","cwd":"~","cols":1,"rows":1,"worktree":{"name":"w"}})",
     kind_of<in::SessionOpen>(), ""},
    {"open_array_every_place",
     R"(["session.open","ID","a","~","p",80,24,null,null,"m",{"mode":0},["i.png"],true,[],null])",
     kind_of<in::SessionOpen>(), ""},
    {"open_array_one_too_many",
     R"(["session.open","ID","a","~","p",80,24,null,null,"m",null,[],true,null,null,"t"])", 0,
     "invalid length 15, expected a message with 14 elements"},
    {"open_mode_index_out_of_range",
     R"({"type":"session.open","id":"ID","agent":"a","cwd":"~","cols":1,"rows":1,"unattended":{"mode":3}})", 0,
     "expected variant index 0 <= i < 3"},
    {"open_null_prompt", R"({"type":"session.open","id":"ID","agent":"a","cwd":"~","cols":1,"rows":1,"prompt":null})",
     kind_of<in::SessionOpen>(), ""},
    {"open_null_images", R"({"type":"session.open","id":"ID","agent":"a","cwd":"~","cols":1,"rows":1,"images":null})",
     0, "`images`"},
    {"open_null_resume", R"({"type":"session.open","id":"ID","agent":"a","cwd":"~","cols":1,"rows":1,"resume":null})",
     0, "`resume`"},
    {"open_bad_mode",
     R"({"type":"session.open","id":"ID","agent":"a","cwd":"~","cols":1,"rows":1,"unattended":{"mode":"yolo"}})", 0,
     "unknown variant `yolo`, expected one of `ask`, `project`, `skip`"},
    {"open_duplicate_nested",
     R"({"type":"session.open","id":"ID","agent":"a","cwd":"~","cols":1,"rows":1,"worktree":{"name":"a","name":"b"}})",
     0, "duplicate field `name`"},
    {"open_connector_no_enabled",
     R"({"type":"session.open","id":"ID","agent":"a","cwd":"~","cols":1,"rows":1,"connectors":[{"name":"n","transport":"stdio","autoAllow":true}]})",
     0, "missing field `enabled`"},
    {"open_resume_from_not_uuid",
     R"({"type":"session.open","id":"ID","agent":"a","cwd":"~","cols":1,"rows":1,"resume_from":{"session":"x","prompt":"p"}})",
     0, "expected a UUID"},
    {"open_scripts_timeout_big",
     R"({"type":"session.open","id":"ID","agent":"a","cwd":"~","cols":1,"rows":1,"task":{"id":"t","scripts":{"timeoutSecs":4294967296}}})",
     0, "`timeoutSecs`"},
    // Other kinds: valid, missing, wrong form.
    {"resize", R"({"type":"session.resize","id":"ID","cols":1,"rows":2})", kind_of<in::SessionResize>(), ""},
    {"replay_no_nonce", R"({"type":"session.replay","id":"ID"})", 0, "missing field `nonce`"},
    {"resize_id_not_uuid", R"({"type":"session.resize","id":"s","cols":1,"rows":2})", 0,
     "`id`: invalid value: string \"s\", expected a UUID"},
    {"kill_id_number", R"({"type":"session.kill","id":7})", 0, "`id`: invalid type: integer `7`, expected a UUID string"},
    {"replay_id_braced", R"({"type":"session.replay","id":"{ID}","nonce":"n"})", kind_of<in::SessionReplay>(), ""},
    {"subscribe_id_null", R"({"type":"session.events.subscribe","id":null})", 0, "expected a UUID string"},
    {"input_id_not_uuid", R"({"type":"session.input","id":"s","input":{"type":"text","text":"hi"}})", 0,
     "expected a UUID"},
    {"subscribe_stop_null", R"({"type":"session.events.subscribe","id":"ID","stop":null})",
     kind_of<in::SessionEventsSubscribe>(), ""},
    {"input_text", R"({"type":"session.input","id":"ID","input":{"type":"text","text":"hi"}})",
     kind_of<in::SessionInput>(), ""},
    {"input_by_index", R"({"type":"session.input","id":"ID","input":{"type":2,"promptId":"p","key":"1"}})",
     kind_of<in::SessionInput>(), ""},
    {"input_index_out_of_range", R"({"type":"session.input","id":"ID","input":{"type":3,"text":"x"}})", 0,
     "variant index 0 <= i < 3"},
    {"input_capital", R"({"type":"session.input","id":"ID","input":{"type":"Text","text":"x"}})", 0,
     "unknown variant `Text`"},
    {"input_key_missing_both", R"({"type":"session.input","id":"ID","input":{"type":"key"}})", 0,
     "missing field `promptId`"},
    {"input_text_number", R"({"type":"session.input","id":"ID","input":{"type":"text","text":5}})", 0,
     "expected a string"},
    {"input_not_object", R"({"type":"session.input","id":"ID","input":"text"})", 0,
     "internally tagged enum SessionInput"},
    {"input_array_key", R"({"type":"session.input","id":"ID","input":["key","prompt-1","1"]})",
     kind_of<in::SessionInput>(), ""},
    {"input_array_short", R"({"type":"session.input","id":"ID","input":["key","prompt-1"]})", 0, "invalid length"},
    {"input_array_long", R"({"type":"session.input","id":"ID","input":["text","a","b"]})", 0, "invalid length"},
    {"input_paste", R"({"type":"session.input","id":"ID","input":{"type":"paste","text":"x"}})", 0,
     "unknown variant `paste`, expected one of `text`, `slash`, `key`"},
    {"input_type_twice", R"({"type":"session.input","id":"ID","input":{"type":"text","type":"text","text":"x"}})", 0,
     "duplicate field `type`"},
    {"connector_transport_map", R"({"type":"session.open","id":"ID","agent":"a","cwd":"~","cols":1,"rows":1,"connectors":[{"name":"n","transport":{"stdio":null},"enabled":true,"autoAllow":true}]})",
     kind_of<in::SessionOpen>(), ""},
    {"connector_transport_number", R"({"type":"session.open","id":"ID","agent":"a","cwd":"~","cols":1,"rows":1,"connectors":[{"name":"n","transport":5,"enabled":true,"autoAllow":true}]})",
     0, "string or map"},
    {"connector_transport_empty_map", R"({"type":"session.open","id":"ID","agent":"a","cwd":"~","cols":1,"rows":1,"connectors":[{"name":"n","transport":{},"enabled":true,"autoAllow":true}]})",
     0, "map with a single key"},
    {"connector_transport_two_keys", R"({"type":"session.open","id":"ID","agent":"a","cwd":"~","cols":1,"rows":1,"connectors":[{"name":"n","transport":{"stdio":null,"http":null},"enabled":true,"autoAllow":true}]})",
     0, "map with a single key"},
    {"connector_args_null", R"({"type":"session.open","id":"ID","agent":"a","cwd":"~","cols":1,"rows":1,"connectors":[{"name":"n","transport":"stdio","args":null,"enabled":true,"autoAllow":true}]})",
     0, "`args`"},
    {"scripts_timeout_negative", R"({"type":"session.open","id":"ID","agent":"a","cwd":"~","cols":1,"rows":1,"task":{"id":"t","scripts":{"timeoutSecs":-1}}})",
     0, "`timeoutSecs`"},
    {"thumbs_watch_fresh_not_a_uuid", R"({"type":"thumbs.watch","fresh":["7"]})", 0, "expected a UUID"},
    {"update", R"({"type":"runner.update"})", kind_of<in::RunnerUpdate>(), ""},
    {"port_share", R"({"type":"port.share","port":8080})", kind_of<in::PortShare>(), ""},
    {"port_unshare_text", R"({"type":"port.unshare","port":"8080"})", 0, "expected u16"},
    {"worktree_remove", R"({"type":"worktree.remove","path":"/x"})", kind_of<in::WorktreeRemove>(), ""},
    {"fs_list_no_path", R"({"type":"fs.list","reqId":"r"})", kind_of<in::FsList>(), ""},
    {"fs_mkdir_no_path", R"({"type":"fs.mkdir","reqId":"r"})", 0, "missing field `path`"},
    {"folder_diff", R"({"type":"folder.diff","reqId":"r","path":"~","file":"a"})", kind_of<in::FolderDiff>(), ""},
    {"folder_read_no_req", R"({"type":"folder.read","path":"~","file":"a"})", 0, "missing field `reqId`"},
    {"file_read_defaults", R"({"type":"file.read","reqId":"r","path":"~/a"})", kind_of<in::FileRead>(), ""},
    {"file_read_negative", R"({"type":"file.read","reqId":"r","path":"~/a","offset":-1})", 0, "`offset`"},
    {"mcp_response", R"({"type":"mcp.response","reqId":"r","result":{"b":1,"a":[2]}})", kind_of<in::McpResponse>(),
     ""},
    {"capture", R"({"type":"session.capture","reqId":"r","id":"ID"})", kind_of<in::SessionCapture>(), ""},
    {"http_request", R"({"type":"http.request","reqId":"r","port":3000,"method":"GET","path":"/","origin":"o"})",
     kind_of<in::HttpRequest>(), ""},
    {"http_request_three_headers",
     R"({"type":"http.request","reqId":"r","port":3000,"method":"GET","path":"/","origin":"o","headers":[["a","b","c"]]})",
     0, "pair of strings"},
    {"http_body_null_data", R"({"type":"http.request.body","reqId":"r","data":null})", 0, "`data`"},
    {"http_ack_max", R"({"type":"http.ack","reqId":"r","bytes":4294967295})", kind_of<in::HttpAck>(), ""},
    {"http_ack_over", R"({"type":"http.ack","reqId":"r","bytes":4294967296})", 0, "`bytes`"},
    {"http_cancel", R"({"type":"http.cancel","reqId":"r"})", kind_of<in::HttpCancel>(), ""},
    {"task_finish_no_title", R"({"type":"task.finish","taskId":"t","cwd":"c","repoDir":"r","branch":"b"})", 0,
     "missing field `title`"},
    {"task_handoff_no_base", R"({"type":"task.handoff","taskId":"t","cwd":"c","repoDir":"r","branch":"b","title":"x"})",
     kind_of<in::TaskHandoff>(), ""},
    {"task_merge_no_base", R"({"type":"task.merge","taskId":"t","cwd":"c","branch":"b","title":"x"})", 0,
     "missing field `base`"},
    {"task_prove", R"({"type":"task.prove","taskId":"t","cwd":"c"})", kind_of<in::TaskProve>(), ""},
    {"task_prove_checks", R"({"type":"task.prove_checks","taskId":"t","jobId":"j","branch":"b","head":"h","checks":"c"})",
     kind_of<in::TaskProveChecks>(), ""},
    {"draft_run_null_repo", R"({"type":"draft.run","id":"d","agent":"a","prompt":"p","repo":null})",
     kind_of<in::DraftRun>(), ""},
    {"draft_cancel", R"({"type":"draft.cancel","id":"d"})", kind_of<in::DraftCancel>(), ""},
    {"agent_login", R"({"type":"agent.login","agent":"codex"})", kind_of<in::AgentLogin>(), ""},
    {"agent_login_null_cancel", R"({"type":"agent.login","agent":"codex","cancel":null})", 0,
     "`cancel`: invalid type: null, expected a boolean"},
    {"update_null_version", R"({"type":"runner.update","version":null})", kind_of<in::RunnerUpdate>(), ""},
    {"mcp_response_no_req", R"({"type":"mcp.response","result":1})", 0, "missing field `reqId`"},
    {"cleanup_null_delete", R"({"type":"task.cleanup","taskId":"t","cwd":"c","repoDir":"r","branch":"b","deleteRemote":null})",
     0, "`deleteRemote`"},
    {"cleanup_bare", R"({"type":"task.cleanup","taskId":"t","cwd":"c","repoDir":"r","branch":"b"})",
     kind_of<in::TaskCleanup>(), ""},
    {"cleanup_null_merged", R"({"type":"task.cleanup","taskId":"t","cwd":"c","repoDir":"r","branch":"b","merged":null})",
     0, "`merged`: invalid type: null, expected a boolean"},
    {"cleanup_null_heads", R"({"type":"task.cleanup","taskId":"t","cwd":"c","repoDir":"r","branch":"b","heads":null})",
     0, "`heads`: invalid type: null, expected a sequence"},
    {"cleanup_text_delete", R"({"type":"task.cleanup","taskId":"t","cwd":"c","repoDir":"r","branch":"b","deleteRemote":"y"})",
     0, "`deleteRemote`: invalid type: string \"y\", expected a boolean"},
    {"task_finish_no_fallback", R"({"type":"task.finish","taskId":"t","cwd":"c","repoDir":"r","branch":"b","title":"x"})",
     kind_of<in::TaskFinish>(), ""},
    {"task_finish_null_fallback",
     R"({"type":"task.finish","taskId":"t","cwd":"c","repoDir":"r","branch":"b","title":"x","fallback":null})", 0,
     "`fallback`: invalid type: null, expected a boolean"},
    {"task_handoff_null_fallback",
     R"({"type":"task.handoff","taskId":"t","cwd":"c","repoDir":"r","branch":"b","title":"x","fallback":null})", 0,
     "`fallback`"},
    {"task_images", R"({"type":"task.images","reqId":"r","taskId":"t"})", kind_of<in::TaskImages>(), ""},
    {"task_diff", R"({"type":"task.diff","taskId":"t","cwd":"c","base":"main"})", kind_of<in::TaskDiff>(), ""},
    {"task_merge_check", R"({"type":"task.merge_check","taskId":"t","cwd":"c","base":"main"})",
     kind_of<in::TaskMergeCheck>(), ""},
    {"task_token", R"({"type":"task.token","reqId":"r","token":""})", kind_of<in::TaskToken>(), ""},
    {"secrets_reply", R"({"type":"secrets.reply","reqId":"r","values":{"A":"1","A":"2"}})",
     kind_of<in::SecretsReply>(), ""},
    {"usage_config", R"({"type":"usage.config"})", kind_of<in::UsageConfig>(), ""},
    {"usage_refresh_no_agent", R"({"type":"usage.refresh"})", 0, "missing field `agent`"},
    {"thumbs_watch_empty", R"({"type":"thumbs.watch"})", kind_of<in::ThumbsWatch>(), ""},
    {"thumbs_watch_big_lines", R"({"type":"thumbs.watch","sessions":[{"id":"ID","lines":65536}]})", 0, "`lines`"},
    {"thumbs_watch_not_a_uuid", R"({"type":"thumbs.watch","sessions":[{"id":"7"}]})", 0, "expected a UUID"},
};

INSTANTIATE_TEST_SUITE_P(Frames, InboundKinds, testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(InboundValues, PresenceAndFormsReadAsDeclared) {
    const auto open = decode(with_id(
        R"({"resumeFrom":{"session":"x"},"taskId":"t","type":"session.open","id":"{ID}","agent":"codex","cwd":"~","cols":80,"rows":24,)"
        R"("unattended":{"mode":"skip"},"connectors":[{"name":"a","transport":"websocket","enabled":false,"autoAllow":true},)"
        R"({"name":"b","transport":{"http":null},"url":"u","enabled":true,"autoAllow":false,"headers":{"z":"1","a":"2"}}]})"));
    ASSERT_TRUE(open.message) << open.error;
    const auto& o = std::get<in::SessionOpen>(*open.message);
    EXPECT_EQ(o.id, kInboundId);
    EXPECT_FALSE(o.resumeFrom);
    EXPECT_FALSE(o.taskId);
    EXPECT_TRUE(o.images.empty());
    EXPECT_FALSE(o.resume);
    ASSERT_TRUE(o.unattended);
    EXPECT_EQ(o.unattended->mode, Wire::UnattendedMode::skip);
    EXPECT_TRUE(o.unattended->commands.empty());
    ASSERT_EQ(o.connectors->size(), 2u);
    EXPECT_TRUE((*o.connectors)[0].transport.isOther());
    EXPECT_EQ((*o.connectors)[0].transport.rawValue(), "websocket");
    EXPECT_FALSE(agents::usable((*o.connectors)[0]));
    EXPECT_EQ((*o.connectors)[1].transport, Wire::McpTransport::http);
    EXPECT_TRUE(agents::usable((*o.connectors)[1]));
    EXPECT_EQ((*o.connectors)[1].headers.begin()->first, "a");
    EXPECT_EQ(agents::Unattended::with_connectors(*o.unattended, *o.connectors).connectors, std::vector<std::string>{"a"});

    const auto cleanup = decode(R"(["task.cleanup","t","c","r","b"])");
    ASSERT_TRUE(cleanup.message) << cleanup.error;
    const auto& bare = std::get<in::TaskCleanup>(*cleanup.message);
    EXPECT_FALSE(bare.merged);
    EXPECT_TRUE(bare.heads.empty());
    EXPECT_FALSE(bare.deleteRemote);
    const auto removing = decode(R"({"type":"task.cleanup","taskId":"t","cwd":"c","repoDir":"r","branch":"b",)"
                                 R"("merged":true,"heads":["h"],"deleteRemote":false})");
    ASSERT_TRUE(removing.message) << removing.error;
    EXPECT_EQ(std::get<in::TaskCleanup>(*removing.message).deleteRemote, std::optional<bool>(false));
    const auto handoff = decode(R"({"type":"task.handoff","taskId":"t","cwd":"c","repoDir":"r","branch":"b","title":"x"})");
    EXPECT_FALSE(std::get<in::TaskHandoff>(*handoff.message).fallback);

    const auto login = decode(R"(["agent.login","codex"])");
    ASSERT_TRUE(login.message) << login.error;
    EXPECT_FALSE(std::get<in::AgentLogin>(*login.message).cancel);
    const auto answer = decode(R"({"type":"mcp.response","reqId":"r","result":{"b":18446744073709551615,"a":[2],"b":-3}})");
    ASSERT_TRUE(answer.message) << answer.error;
    const auto& result = std::get<in::McpResponse>(*answer.message).result;
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, Wire::JSONValue(Wire::JSONValue::Object{{"a", Wire::JSONValue::Array{2}}, {"b", -3}}));
    const auto big = decode(R"({"type":"mcp.response","reqId":"r","result":[18446744073709551615]})");
    EXPECT_EQ(std::get<in::McpResponse>(*big.message).result,
              Wire::JSONValue(Wire::JSONValue::Array{Wire::JSONValue(std::uint64_t{18446744073709551615u})}));
    const auto none = decode(R"({"type":"mcp.response","reqId":"r","result":null})");
    EXPECT_FALSE(std::get<in::McpResponse>(*none.message).result);

    const auto read = decode(R"({"type":"file.read","reqId":"r","path":"p"})");
    EXPECT_EQ(std::get<in::FileRead>(*read.message).length, 524288u);
    const auto secrets = decode(R"({"type":"secrets.reply","reqId":"r","values":{"A":"1","A":"2"}})");
    EXPECT_EQ(std::get<in::SecretsReply>(*secrets.message).values->at("A"), "2");
    const auto usage = decode(R"({"type":"usage.config"})");
    EXPECT_TRUE(std::get<in::UsageConfig>(*usage.message).claudeCheck);
    const auto upper = decode(R"(["session.kill","123E4567E89B12D3A456426614174000"])");
    EXPECT_EQ(std::get<in::SessionKill>(*upper.message).id, kInboundId);
}

TEST(InboundValues, NestingIsLimitedTo127Levels) {
    const auto nest = [](int levels) {
        std::string inner;
        for (int i = 1; i < levels; ++i) inner += "[";
        for (int i = 1; i < levels; ++i) inner += "]";
        return R"({"type":"mcp.response","reqId":"r","result":)" + (inner.empty() ? std::string("0") : inner) + "}";
    };
    EXPECT_TRUE(decode(nest(127)).message);
    const auto deep = decode(nest(128));
    EXPECT_FALSE(deep.message);
    EXPECT_NE(deep.error.find("recursion limit"), std::string::npos) << deep.error;
}

}  // namespace
