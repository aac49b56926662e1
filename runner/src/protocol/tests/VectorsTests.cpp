// The shared runner-protocol vectors (testing/vectors/runner), read and written by the runner: every
// message the factory may send decodes as its kind, those the kit and the runner must refuse are refused
// whole with the runner's own wording, and every message the runner sends is written byte for byte.
#include "protocol/Inbound.h"
#include "protocol/Outbound.h"

#include <TarvoKit/Wire/ServerToRunner.h>
#include <TarvoKit/Wire/Strict/JSONText.h>
#include <TarvoKit/Wire/Strict/Read.h>

#include <boost/describe/bases.hpp>
#include <boost/json.hpp>
#include <boost/mp11/algorithm.hpp>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <set>

namespace {

namespace fs = std::filesystem;
namespace json = boost::json;

const fs::path kVectors = fs::path(TARVO_VECTORS_DIR);

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> vectors_in(const fs::path& dir) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string kind_name(const protocol::Inbound& message) {
    return std::visit(
        [](const auto& m) -> std::string {
            if constexpr (std::is_same_v<std::decay_t<decltype(m)>, protocol::inbound::Unknown>) return "unknown:" + m.type;
            else return std::string(std::decay_t<decltype(m)>::type);
        },
        message);
}

std::string type_in(const std::string& text) { return std::string(json::parse(text).at("type").as_string()); }

TEST(FactoryToRunnerVectors, DecodeAsTheirKind) {
    for (const auto* folder : {"", "lenient"}) {
        for (const auto& file : vectors_in(kVectors / "factory-to-runner" / folder)) {
            const auto text = read_file(file);
            const auto decoded = protocol::decode(text);
            ASSERT_TRUE(decoded.message) << file << ": " << decoded.error;
            EXPECT_EQ(kind_name(*decoded.message), type_in(text)) << file;
        }
    }
}

TEST(FactoryToRunnerVectors, KindsTheKitDoesNotKnow) {
    for (const auto& file : vectors_in(kVectors / "factory-to-runner" / "unknown")) {
        const auto text = read_file(file);
        const auto decoded = protocol::decode(text);
        ASSERT_TRUE(decoded.message) << file << ": " << decoded.error;
        const auto type = type_in(text);
        const bool runner_knows = type != "Session.kill";
        EXPECT_EQ(kind_name(*decoded.message), runner_knows ? type : "unknown:" + type) << file;
    }
}

TEST(FactoryToRunnerVectors, InvalidOnesAreRefusedWhole) {
    for (const auto& file : vectors_in(kVectors / "factory-to-runner" / "invalid")) {
        const auto decoded = protocol::decode(read_file(file));
        EXPECT_FALSE(decoded.message) << file;
        EXPECT_FALSE(decoded.error.empty()) << file;
    }
}

// The kit's record an order of the runner carries, when it carries one: the runner reads it by its
// own strict rules, the kit by its lenient ones, and both must arrive at the same record.
template <class Order>
struct KitRecordOf {
    using type = void;
};
template <class Order>
    requires(boost::mp11::mp_size<boost::describe::describe_bases<Order, boost::describe::mod_any_access>>::value == 1)
struct KitRecordOf<Order> {
    using Base = typename boost::mp11::mp_front<
        boost::describe::describe_bases<Order, boost::describe::mod_any_access>>::type;
    using type = std::conditional_t<boost::mp11::mp_contains<Wire::ServerToRunner::Value, Base>::value, Base, void>;
};

// The kit's record as the runner reads it: the fields the runner does not know stay unset.
template <class Record>
Record as_the_runner_reads(Record record) {
    boost::mp11::mp_for_each<wire::members_of<Record>>([&](auto member) {
        if constexpr (Wire::namesField(Wire::StrictUnread<Record>::fields, Wire::wireName(member.name)))
            record.*member.pointer = {};
    });
    return record;
}

TEST(FactoryToRunnerVectors, SharedRecordsReadAlikeByTheRunnerAndTheKit) {
    std::set<std::string> shared;
    for (const auto* folder : {"", "lenient"}) {
        for (const auto& file : vectors_in(kVectors / "factory-to-runner" / folder)) {
            const auto text = read_file(file);
            const auto runner = protocol::decode(text);
            ASSERT_TRUE(runner.message) << file << ": " << runner.error;
            std::visit(
                [&](const auto& order) {
                    using Record = typename KitRecordOf<std::decay_t<decltype(order)>>::type;
                    if constexpr (!std::is_void_v<Record>) {
                        const auto kit = Wire::decodeJSON<Wire::ServerToRunner>(text);
                        ASSERT_TRUE(kit) << file << ": " << kit.error().message();
                        const Record* same = kit->template get<Record>();
                        ASSERT_NE(same, nullptr) << file;
                        EXPECT_TRUE(static_cast<const Record&>(order) == as_the_runner_reads(*same)) << file;
                        shared.insert(std::string(std::decay_t<decltype(order)>::type));
                    }
                },
                *runner.message);
        }
    }
    EXPECT_EQ(shared, (std::set<std::string>{"agent.login", "draft.cancel", "draft.run", "mcp.response",
                                             "runner.restart", "runner.update", "secrets.reply",
                                             "session.events.subscribe", "session.input", "session.kill",
                                             "session.open", "session.replay", "session.resize", "task.cleanup", "task.diff",
                                             "task.finish", "task.handoff", "task.merge", "task.merge_check",
                                             "task.prove_checks", "task.token"}));
}

}  // namespace

namespace {

namespace out = protocol::outbound;
using protocol::Outbound;

// The vector's bytes without the line feed that ends the file.
std::string vector_text(const fs::path& file) {
    std::string text = read_file(file);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// The runner writes a message "type" first in declaration order, or, when secret values are known and
// the text goes through the scrubbed tree, with every object's keys in byte order; a vector holds one
// of the two, and the one it holds is written exactly.
std::string written_like(const Outbound& message, std::string_view vector) {
    if (vector.starts_with(R"({"type":)")) return message.to_text();
    return wire::tree_text(message.to_json());
}

TEST(FactoryToRunnerVectors, InvalidOnesAreRefusedWithTheRunnersWording) {
    const std::map<std::string, std::string> expected = {
        {"agent.login.cancel-text.json", "`cancel`: invalid type: string \"yes\", expected a boolean"},
        {"draft.run.no-prompt.json", "missing field `prompt`"},
        {"empty.json", "missing field `type` at line 2 column 0"},
        {"no-type.json", "missing field `type` at line 2 column 0"},
        {"null-type.json", "invalid type: null, expected a message kind at line 2 column 0"},
        {"numeric-type.json", "invalid type: integer `3`, expected a message kind at line 2 column 0"},
        {"secrets.reply.number-value.json", "`values`: `PORT`: invalid type: integer `5432`, expected a string"},
        {"session.events.subscribe.limit-too-big.json", "`limit`: invalid value: integer `4294967296`, expected u32"},
        {"session.input.no-input.json", "missing field `input`"},
        {"session.input.number-text.json", "`input`: `text`: invalid type: integer `5`, expected a string"},
        {"session.kill.no-id.json", "missing field `id`"},
        {"session.open.no-cols.json", "missing field `cols`"},
        {"session.resize.fractional.json", "`cols`: invalid type: floating point `80.5`, expected u16"},
        {"session.resize.negative.json", "`rows`: invalid value: integer `-1`, expected u16"},
        {"session.resize.too-wide.json", "`cols`: invalid value: integer `65536`, expected u16"},
        {"task.cleanup.bad-scripts.json", "`scripts`: `timeoutSecs`: invalid value: integer `-1`, expected u32"},
        {"task.cleanup.heads-not-texts.json", "`heads`: `[0]`: invalid type: integer `1`, expected a string"},
        {"task.finish.no-title.json", "missing field `title`"},
        {"task.merge.no-base.json", "missing field `base`"},
    };
    std::set<std::string> seen;
    for (const auto& file : vectors_in(kVectors / "factory-to-runner" / "invalid")) {
        const std::string name = file.filename().string();
        seen.insert(name);
        const auto decoded = protocol::decode(read_file(file));
        ASSERT_TRUE(expected.contains(name)) << name << ": " << decoded.error;
        EXPECT_EQ(decoded.error, expected.at(name)) << name;
    }
    EXPECT_EQ(seen.size(), expected.size());
}

// Every kind of the shared record, read strictly from its vector and written again through the union.
TEST(RunnerToFactoryVectors, SharedRecordsAreWrittenByteForByte) {
    std::set<std::string> kinds;
    for (const auto& file : vectors_in(kVectors / "runner-to-factory")) {
        SCOPED_TRACE(file.filename().string());
        const std::string text = vector_text(file);
        const auto parsed = wire::parse(text);
        ASSERT_TRUE(parsed.node) << parsed.error;
        wire::RunnerMessage message;
        const auto error = wire::read_union(*parsed.node, message, "a runner message", false);
        ASSERT_FALSE(error) << *error;
        const Outbound outbound(message);
        kinds.insert(std::string(outbound.type()));
        EXPECT_EQ(written_like(outbound, text), text);
    }
    EXPECT_EQ(kinds.size(), std::variant_size_v<wire::RunnerMessage>);
}

struct OwnVector {
    const char* file;  // under runner-to-factory/
    Outbound message;
};

const wire::Uuid kSession = *wire::Uuid::parse("3f6c1d2e-8b4a-4c1e-9f2d-7a5b6c8d9e01");
const wire::Uuid kOtherSession = *wire::Uuid::parse("0b9e4f7a-2c3d-4e5f-8a6b-1c2d3e4f5a6b");

std::vector<OwnVector> own_vectors() {
    out::TaskFinished finished_bare;
    finished_bare.taskId = "t-42";
    finished_bare.branch = "tarvo/t-42";
    finished_bare.message = "nothing to commit";

    Wire::RunnerAgentUsage claude;
    claude.agent = "claude";
    claude.windows = {Wire::UsageReading{"5h", 34.0, 300, 1717003600000, std::string("Current session")},
                      Wire::UsageReading{"7d", 41.5, std::nullopt, std::nullopt, std::nullopt}};
    claude.plan = "max";
    claude.observedAt = 1717000000000;
    claude.source = "usage-command";
    claude.account = Wire::RunnerUsageAccount{std::string("acc_1"), std::nullopt, std::string("Personal")};
    Wire::RunnerAgentUsage codex;
    codex.agent = "codex";
    codex.observedAt = 1717000000000;
    codex.source = "app-server";
    codex.resetCredits = 2;
    codex.account = Wire::RunnerUsageAccount{};

    out::TaskProved proved;
    proved.taskId = "t-42";
    proved.results = {Wire::RunnerCheckResult{"npm test", 0, 41250, false, "12 passing"},
                      Wire::RunnerCheckResult{"npm run e2e", std::nullopt, 600000, true, ""}};
    proved.notRun = {Wire::NotRunCheck{"xcodebuild test", "needs xcode", Wire::NotRunKind::requirement}};
    proved.screens = {Wire::RunnerScreenProof{"web", "The cart page with tax", std::nullopt,
                                         std::string("/Users/ada/.cache/tarvo/proofs/t-42/cart.png")}};
    proved.head = "9f2c4e1a";
    out::TaskProved proved_failed;
    proved_failed.taskId = "t-42";
    proved_failed.error = "no checks configured";

    Wire::RunnerPortsReport report;
    report.tailnet = Wire::RunnerTailnet{"ada-mbp.tail1234.ts.net", {"100.64.0.7"}};
    report.ports = {Wire::RunnerPort{3000, "127.0.0.1", 4312, "node", std::string("/Users/ada/src/shop"), kSession.text(), true,
                                std::string("https://ada-mbp.tail1234.ts.net:3000")},
                    Wire::RunnerPort{5432, "0.0.0.0", 88, "postgres", std::nullopt, std::nullopt, false, std::nullopt}};

    Wire::RunnerFolderStatus status;
    status.path = "~/src/shop";
    status.repo = true;
    status.branch = Wire::RunnerFolderBranch{std::string("main"), false, 1, 0, false};
    status.files = {Wire::RunnerFolderChange{"src/cart.ts", std::nullopt, "M", false, 1, 0},
                    Wire::RunnerFolderChange{"src/tax.ts", std::string("src/vat.ts"), "R", true, std::nullopt, std::nullopt}};

    Wire::RunnerFileStat stat;
    stat.exists = true;
    stat.kind = "file";
    stat.size = 5120;
    stat.mime = "image/png";
    stat.resolved = "/Users/ada/src/shop/logo.png";

    return {
        {"unknown/agents.json", out::Agents{{{{"claude", "Claude", true}, {"codex", "Codex", true}}}}},
        {"unknown/thumb.json", out::Thumb{kSession.text(), {"$ npm test", "12 passing"}, 80, 1717000000000, 0}},
        {"lenient/task.started.bare.json",
         out::TaskStarted{{{"t-42", std::nullopt, "/Users/ada/src/shop", "main", std::nullopt}, std::nullopt,
                           std::nullopt}}},
        {"unknown/repos.json",
         out::Repos{{{{"acme/shop", "/Users/ada/.local/share/tarvo/repos/acme/shop", true, 1717000000000},
                      {"acme/docs", "/Users/ada/src/docs", false, std::nullopt}}}}},
        {"lenient/task.finished.bare.json", finished_bare},
        {"unknown/task.check.json", out::TaskCheck{"t-42", "npm test", 1, 2}},
        {"unknown/task.proved.json", proved},
        {"unknown/task.proved.failed.json", proved_failed},
        {"draft.progress.json", out::DraftProgress{"d-1", "Read src/cart.ts", Wire::DraftLineKind::tool}},
        {"draft.progress.other.json", out::DraftProgress{"d-1", "\u2026", Wire::DraftLineKind::other("other")}},
        {"lenient/draft.done.json",
         out::DraftDone{"d-1", std::string("## Add a tax rate\n\nThe cart shows totals without tax."), std::nullopt}},
        {"lenient/task.cleaned.json", out::TaskCleaned{"t-42", true, true, std::nullopt}},
        {"lenient/task.merged.failed.json",
         out::TaskMerged{"t-42", false, std::nullopt, std::string("merge conflict in src/cart.ts"), std::nullopt}},
        {"lenient/update.status.json",
         out::update_status(protocol::UpdateState::updating, std::string("0.15.0"), std::nullopt)},
        {"unknown/git.json",
         out::Git{{{protocol::GitReport{kSession.text(), Wire::RunnerGitState{std::string("tarvo/t-42"), 2, 0, 3, true}},
                    protocol::GitReport{kOtherSession.text(), Wire::RunnerGitState{std::nullopt, 0, 0, 0, false}}}}}},
        {"unknown/runner.restart_status.json", out::RunnerRestartStatus{"Can't restart: this is a dev runner"}},
        {"unknown/ports.json", out::Ports{report}},
        {"unknown/ports.no-tailnet.json", out::Ports{Wire::RunnerPortsReport{}}},
        {"unknown/port.error.json", out::PortError{3000, "tailscale serve failed"}},
        {"unknown/worktrees.json",
         out::Worktrees{{{Wire::RunnerWorktreeRepo{"/Users/ada/src/shop",
                                         std::string("main"),
                                         {{"/Users/ada/src/shop", std::string("main"), "9f2c4e1a", 0, 0, false, true},
                                          {"/Users/ada/src/shop/.tarvo/t-42", std::string("tarvo/t-42"), "1a2b3c4d", 3,
                                           2, false, false}}},
                         Wire::RunnerWorktreeRepo{"/Users/ada/src/docs", std::nullopt, {}}}}}},
        {"usage.json", out::Usage{{{claude, codex}}}},
        {"usage.none.json", out::Usage{}},
        {"unknown/worktree.error.json",
         out::WorktreeError{"/Users/ada/src/shop/.tarvo/t-42", "worktree is dirty", kSession.text()}},
        {"unknown/worktree.removed.json", out::WorktreeRemoved{"/Users/ada/src/shop/.tarvo/t-42", kSession.text()}},
        {"unknown/fs.listing.json",
         out::FsListing{"r-3", "~/src", {{"docs", false}, {"shop", true}}, true, std::nullopt, std::nullopt}},
        {"unknown/fs.listing.created.json",
         out::FsListing{"r-4", "~/src/new", {}, false, std::string("~/src/new"), std::nullopt}},
        {"unknown/session.captured.json", out::SessionCaptured{"r-5", "$ npm test\n12 passing\n", std::nullopt}},
        {"unknown/task.images.fetched.json",
         out::TaskImagesFetched{"r-6",
                                {{"cart.png", std::string("/Users/ada/.cache/tarvo/images/t-42/cart.png"), std::nullopt},
                                 {"logo.png", std::nullopt, std::string("not found")}},
                                std::nullopt}},
        {"unknown/folder.result.json", out::FolderResult{"r-9", status}},
        {"unknown/folder.result.error.json", out::FolderResult{"r-10", protocol::Failure{"not a folder"}}},
        {"unknown/http.response.json",
         out::HttpResponse{"h-1", 200, {{"content-type", "text/html"}, {"content-length", "5"}}}},
        {"unknown/http.response.body.json", out::HttpResponseBody{"h-1", "aGVsbG8=", true}},
        {"unknown/http.error.json", out::HttpError{"h-2", 502, "connection refused"}},
        {"unknown/file.info.json", out::FileInfo{"f-1", stat}},
        {"unknown/file.chunk.json", out::FileChunk{"f-2", Wire::RunnerFileChunk{5120, "image/png", 0, "iVBORw0K", false}}},
        {"unknown/file.chunk.error.json", out::FileChunk{"f-3", protocol::Failure{"no such file"}}},
    };
}

// The union's own kinds: each written byte for byte as its vector holds it, every kind has one, and every
// vector of a kind the kit does not know is one of them (the one kind the runner does not have aside).
TEST(RunnerToFactoryVectors, OwnKindsAreWrittenByteForByte) {
    std::set<std::size_t> kinds;
    std::set<std::string> files;
    for (const auto& [file, message] : own_vectors()) {
        SCOPED_TRACE(file);
        const std::string text = vector_text(kVectors / "runner-to-factory" / file);
        EXPECT_EQ(written_like(message, text), text);
        kinds.insert(message.kind.index());
        files.insert(file);
    }
    EXPECT_EQ(kinds.size(), std::variant_size_v<protocol::OutboundKind> - 1);
    for (const auto& file : vectors_in(kVectors / "runner-to-factory" / "unknown")) {
        const std::string name = "unknown/" + file.filename().string();
        if (type_in(read_file(file)) == "Hello") continue;
        EXPECT_TRUE(files.contains(name)) << name;
    }
}

}  // namespace
