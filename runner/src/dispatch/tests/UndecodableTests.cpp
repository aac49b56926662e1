// Frames that do not decode but whose kind can still be read: each gets its kind's failure reply,
// carrying back whatever identifies the request, and kinds that answer nothing get none.
#include "dispatch/Undecodable.h"
#include "protocol/Inbound.h"
#include "Frames.h"

#include <boost/json.hpp>
#include <gtest/gtest.h>
#include <set>

namespace {

using protocol::decode;
namespace in = protocol::inbound;

using runner_test::kInboundId;
using runner_test::with_id;

struct ReplyCase {
    const char* name;
    std::string frame;
    std::string reply_part;  // part of the reply's text; empty when nothing can be answered
};

class UndecodableReplies : public testing::TestWithParam<ReplyCase> {};

TEST_P(UndecodableReplies, AnswerWhatCanBeIdentified) {
    const auto& c = GetParam();
    const std::string frame = with_id(c.frame);
    const auto decoded = decode(frame);
    ASSERT_FALSE(decoded.message);
    const auto reply = dispatch::undecodable_reply(frame, decoded.error);
    if (c.reply_part.empty()) {
        EXPECT_FALSE(reply);
        return;
    }
    ASSERT_TRUE(reply);
    const auto text = reply->to_text();
    EXPECT_NE(text.find(with_id(c.reply_part)), std::string::npos) << text;
    EXPECT_NE(text.find("couldn't read this request"), std::string::npos) << text;
}

const ReplyCase kReplyCases[] = {
    {"session_open", R"({"type":"session.open","id":"ID","agent":"a","cwd":"~","rows":1})",
     R"({"type":"session.error","id":"ID")"},
    {"folder", R"({"type":"folder.read","reqId":"r7","path":"~"})", R"({"type":"folder.result","reqId":"r7","error")"},
    {"fs_list", R"({"type":"fs.list","reqId":"r1","hidden":"yes"})", R"("reqId":"r1","path":"","entries":[])"},
    {"file_read", R"({"type":"file.read","reqId":"r2","path":"p","offset":-1})", R"({"type":"file.chunk","reqId":"r2")"},
    {"http", R"({"type":"http.request","reqId":"r3","port":1})", R"({"type":"http.error","reqId":"r3","status":400)"},
    {"task_finish", R"({"type":"task.finish","taskId":"t","cwd":"c","repoDir":"r","branch":"b"})",
     R"({"type":"task.finished","taskId":"t","ok":false,"branch":"b","base":null)"},
    {"task_diff", R"({"type":"task.diff","taskId":"t"})", R"({"type":"task.diff","taskId":"t","ok":false,"files":[])"},
    {"no_id", R"({"type":"session.kill"})", ""},
    {"malformed", R"({"type":"folder.read","reqId":"r")", ""},
    {"no_request_id", R"({"type":"usage.refresh"})", ""},
};

INSTANTIATE_TEST_SUITE_P(Frames, UndecodableReplies, testing::ValuesIn(kReplyCases),
                         [](const auto& row) { return std::string(row.param.name); });

// One row per request kind: a frame of that kind that cannot be read but whose identifying field can, and
// the reply it must get (its type and the field that carries the identity back), or none for kinds that
// answer no request.
struct KindFailure {
    std::string kind;
    std::string frame;
    std::string reply_type;  // empty: the kind answers nothing
    std::string id_key;
    std::string id_value;
};

const KindFailure kKindFailures[] = {
    {"session.open", R"({"type":"session.open","id":"ID","agent":"claude","cwd":"~","cols":70000,"rows":24})",
     "session.error", "id", kInboundId},
    {"session.resize", R"({"type":"session.resize","id":"ID","cols":70000,"rows":24})", "session.error", "id", kInboundId},
    {"session.kill", R"(["session.kill","ID","extra"])", "session.error", "id", kInboundId},
    {"session.replay", R"({"type":"session.replay","id":"ID","nonce":5})", "session.error", "id", kInboundId},
    {"session.events.subscribe", R"({"type":"session.events.subscribe","id":"ID","since":"x"})", "session.error", "id",
     kInboundId},
    {"session.input", R"({"type":"session.input","id":"ID","input":5})", "session.error", "id", kInboundId},
    {"session.capture", R"({"type":"session.capture","reqId":"c1","id":"not-a-session"})", "session.captured", "reqId",
     "c1"},
    {"runner.update", R"({"type":"runner.update","version":5})", "update.status", "state", "failed"},
    {"runner.restart", R"(["runner.restart",1])", "runner.restart_status", "", ""},
    {"port.share", R"(["port.share",3000,"extra"])", "port.error", "port", "3000"},
    {"port.unshare", R"(["port.unshare",3000,"extra"])", "port.error", "port", "3000"},
    {"worktree.remove", R"({"type":"worktree.remove","path":"/w","force":"yes"})", "worktree.error", "path", "/w"},
    {"fs.list", R"({"type":"fs.list","reqId":"r1","hidden":"yes"})", "fs.listing", "reqId", "r1"},
    {"fs.mkdir", R"({"type":"fs.mkdir","reqId":"r2","path":7})", "fs.listing", "reqId", "r2"},
    {"folder.files", R"({"type":"folder.files","reqId":"r3","path":7})", "folder.result", "reqId", "r3"},
    {"folder.status", R"({"type":"folder.status","reqId":"r4","path":7})", "folder.result", "reqId", "r4"},
    {"folder.diff", R"({"type":"folder.diff","reqId":"r5","path":"/p","file":7})", "folder.result", "reqId", "r5"},
    {"folder.read", R"({"type":"folder.read","reqId":"r6","path":"/p","file":7})", "folder.result", "reqId", "r6"},
    {"file.stat", R"({"type":"file.stat","reqId":"r7","path":7})", "file.info", "reqId", "r7"},
    {"file.read", R"({"type":"file.read","reqId":"r8","path":"p","offset":-1})", "file.chunk", "reqId", "r8"},
    {"mcp.response", R"({"type":"mcp.response","reqId":"m1","error":5})", "", "", ""},
    {"http.request", R"({"type":"http.request","reqId":"h1","port":1})", "http.error", "reqId", "h1"},
    {"http.request.body", R"({"type":"http.request.body","reqId":"h2","end":"x"})", "http.error", "reqId", "h2"},
    {"http.ack", R"({"type":"http.ack","reqId":"h3","bytes":"x"})", "", "", ""},
    {"http.cancel", R"(["http.cancel","h4","extra"])", "", "", ""},
    {"task.finish", R"({"type":"task.finish","taskId":"t1","cwd":7})", "task.finished", "taskId", "t1"},
    {"task.handoff", R"({"type":"task.handoff","taskId":"t2","cwd":7})", "task.handed_off", "taskId", "t2"},
    {"task.prove", R"({"type":"task.prove","taskId":"t3","cwd":7})", "task.proved", "taskId", "t3"},
    {"task.prove_checks", R"({"type":"task.prove_checks","taskId":"t4","jobId":"j4","head":"h","checks":7})",
     "task.checks_proved", "taskId", "t4"},
    {"draft.run", R"({"type":"draft.run","id":"d1","prompt":7})", "draft.done", "id", "d1"},
    {"draft.cancel", R"(["draft.cancel","d2","extra"])", "", "", ""},
    {"agent.login", R"({"type":"agent.login","agent":"claude","cancel":"x"})", "", "", ""},
    {"task.cleanup", R"({"type":"task.cleanup","taskId":"t5","cwd":7})", "task.cleaned", "taskId", "t5"},
    {"task.images", R"({"type":"task.images","reqId":"i1","taskId":7})", "task.images.fetched", "reqId", "i1"},
    {"task.diff", R"({"type":"task.diff","taskId":"t6","cwd":7})", "task.diff", "taskId", "t6"},
    {"task.merge_check", R"({"type":"task.merge_check","taskId":"t7","cwd":7})", "task.merge_check", "taskId", "t7"},
    {"task.merge", R"({"type":"task.merge","taskId":"t8","cwd":7})", "task.merged", "taskId", "t8"},
    {"task.token", R"({"type":"task.token","reqId":"k1","token":5})", "", "", ""},
    {"secrets.reply", R"({"type":"secrets.reply","reqId":"s1","values":5})", "", "", ""},
    {"usage.config", R"({"type":"usage.config","claudeCheck":"x"})", "", "", ""},
    {"usage.refresh", R"({"type":"usage.refresh","agent":5})", "", "", ""},
    {"thumbs.watch", R"({"type":"thumbs.watch","sessions":5})", "", "", ""},
};

std::string field_text(const boost::json::value& value) {
    if (value.is_string()) return std::string(value.as_string());
    return boost::json::serialize(value);
}

TEST(UndecodableRequests, EveryKindGetsItsOwnFailureCarryingItsId) {
    for (const auto& row : kKindFailures) {
        const std::string frame = with_id(row.frame);
        const auto decoded = decode(frame);
        ASSERT_FALSE(decoded.message) << row.kind << ": the row's frame must not decode";
        const auto reply = dispatch::undecodable_reply(frame, decoded.error);
        if (row.reply_type.empty()) {
            EXPECT_FALSE(reply) << row.kind << " answers nothing, yet got " << reply->to_text();
            continue;
        }
        ASSERT_TRUE(reply) << row.kind << " was left without an answer";
        const auto text = reply->to_text();
        const auto json = boost::json::parse(text).as_object();
        EXPECT_EQ(json.at("type").as_string(), row.reply_type) << row.kind << ": " << text;
        if (!row.id_key.empty()) {
            EXPECT_EQ(field_text(json.at(row.id_key)), row.id_value) << row.kind << ": " << text;
        }
        EXPECT_NE(text.find("couldn't read this request"), std::string::npos) << row.kind << ": " << text;
    }
}

TEST(UndecodableRequests, TheTableCoversEveryRequestKind) {
    std::set<std::string> listed;
    for (const auto& row : kKindFailures) listed.insert(row.kind);
    std::set<std::string> kinds;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (
            [&] {
                using Kind = std::variant_alternative_t<I, protocol::Inbound>;
                if constexpr (!std::is_same_v<Kind, in::Unknown>) kinds.insert(std::string(Kind::type));
            }(),
            ...);
    }(std::make_index_sequence<std::variant_size_v<protocol::Inbound>>{});
    EXPECT_EQ(listed, kinds);
}

}  // namespace
