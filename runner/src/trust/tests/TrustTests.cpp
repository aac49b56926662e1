// Folder trust on a real .claude.json in a private HOME, and the screen watch on a real tmux session.
#include "Eventually.h"
#include "LogCapture.h"
#include "TmuxRegistry.h"

#include "trust/Trust.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

using runner_test::read_file;
using runner_test::write_file;
namespace json = boost::json;

class FolderTrust : public runner_test::TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();
        worktree = root / "work" / "tree";
        fs::create_directories(worktree);
        key = fs::canonical(worktree).string();
    }
    fs::path config() const { return home / ".claude.json"; }
    json::value document() { return json::parse(read_file(config())); }
    json::value trusted() { return document().at("projects").at(key).at("hasTrustDialogAccepted"); }

    fs::path worktree;
    std::string key;
};

TEST_F(FolderTrust, AddsTheMarkAndKeepsEverythingElse) {
    write_file(config(), R"({"numStartups": 12, "oauthAccount": {"email": "a@b.c"}, "z": [1, 2.5, "x"]})");
    ::chmod(config().c_str(), 0644);
    trust::trust_worktree(worktree);
    const auto after = document();
    EXPECT_EQ(after.at("numStartups"), 12);
    EXPECT_EQ(json::serialize(after.at("oauthAccount")), R"({"email":"a@b.c"})");
    EXPECT_EQ(json::serialize(after.at("z")), R"([1,2.5E0,"x"])");
    EXPECT_EQ(trusted(), true);
    const auto text = read_file(config());
    EXPECT_EQ(text.substr(0, 4), "{\n  ");
    EXPECT_NE(text.back(), '\n');
    EXPECT_LT(text.find("\"numStartups\""), text.find("\"oauthAccount\""));
    struct stat info {};
    ASSERT_EQ(::stat(config().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(home)) ++entries;
    EXPECT_EQ(entries, 1u);  // no temporary file left
}

TEST_F(FolderTrust, AlreadyTrustedIsLeftUntouched) {
    write_file(config(), R"({"projects": {")" + key + R"(": {"hasTrustDialogAccepted": true}}})");
    const auto before = fs::last_write_time(config());
    const auto text = read_file(config());
    fs::last_write_time(config(), before - std::chrono::seconds(10));
    trust::trust_worktree(worktree);
    EXPECT_EQ(fs::last_write_time(config()), before - std::chrono::seconds(10));
    EXPECT_EQ(read_file(config()), text);
}

TEST_F(FolderTrust, OtherValuesBecomeTrueAndKeysStay) {
    for (const char* value : {"false", "\"yes\"", "null"}) {
        SCOPED_TRACE(value);
        write_file(config(), R"({"projects": {")" + key + R"(": {"hasTrustDialogAccepted": )" + value +
                                 R"(, "allowedTools": ["x"]}}})");
        trust::trust_worktree(worktree);
        EXPECT_EQ(trusted(), true);
        EXPECT_EQ(document().at("projects").at(key).at("allowedTools").as_array().size(), 1u);
    }
}

TEST_F(FolderTrust, KeyIsTheResolvedPathWithoutTrailingSlash) {
    fs::create_directory_symlink(worktree, root / "link");
    write_file(config(), "{}");
    trust::trust_worktree(fs::path((root / "link").string() + "//"));
    EXPECT_EQ(trusted(), true);
    EXPECT_EQ(document().at("projects").as_object().size(), 1u);
}

TEST_F(FolderTrust, ClaudeConfigDirWins) {
    const auto dir = root / "claude";
    write_file(dir / ".claude.json", "{}");
    write_file(config(), "{}");
    ::setenv("CLAUDE_CONFIG_DIR", dir.c_str(), 1);
    trust::trust_worktree(worktree);
    EXPECT_EQ(read_file(config()), "{}");
    EXPECT_TRUE(json::parse(read_file(dir / ".claude.json")).at("projects").as_object().contains(key));
}

TEST_F(FolderTrust, MalformedFilesAreLeftUntouchedWithAWarning) {
    const struct {
        const char* name;
        std::string text;
        std::string warning;
    } rows[] = {
        {"not JSON", "{\"projects\": ", "couldn't mark " + worktree.string() + " trusted for Claude Code: "},
        {"an array", "[1]", "it isn't a JSON object"},
        {"projects a list", R"({"projects": []})", "its projects aren't an object"},
        {"projects null", R"({"projects": null})", "its projects aren't an object"},
        {"the folder a string", R"({"projects": {")" + key + R"(": "x"}})", "the folder's entry isn't an object"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        write_file(config(), row.text);
        runner_test::LogCapture log;
        trust::trust_worktree(worktree);
        EXPECT_EQ(read_file(config()), row.text);
        EXPECT_NE(log.text().find(row.warning), std::string::npos) << log.text();
    }
}

TEST_F(FolderTrust, NoFileNoWrite) {
    runner_test::LogCapture log;
    trust::trust_worktree(worktree);
    EXPECT_FALSE(fs::exists(config()));
    ::unsetenv("HOME");
    trust::trust_worktree(worktree);
    EXPECT_EQ(log.text(), "");
}

TEST(TrustQuestion, Phrases) {
    EXPECT_TRUE(trust::is_trust_prompt("Do you trust the files in this folder?"));
    EXPECT_TRUE(trust::is_trust_prompt("❯ 1. YES, I Trust This Folder"));
    EXPECT_TRUE(trust::is_trust_prompt("Is this a project you created or one you trust?"));
    EXPECT_FALSE(trust::is_trust_prompt("Trust me, this folder is fine"));
    EXPECT_FALSE(trust::is_trust_prompt(""));
}

// The watch against a real session: the question on the screen makes the session wait, once.
class TrustWatch : public runner_test::TmuxRegistry {
protected:
    wire::Uuid open(const std::string& script) {
        stand_in("claude", script);
        auto& sessions = make();
        sessions::OpenRequest request;
        request.agent = "claude";
        request.cwd = "~";
        request.id = wire::Uuid::v4();
        auto opened = sessions.open(request);
        EXPECT_TRUE(opened) << opened.error().chain();
        return request.id;
    }
    void watch(const wire::Uuid& id) {
        // Looks every 20 ms, a thousand times (inside the 30 s the test waits): a loaded machine may take
        // seconds to start the login shell, and the watch ends at the first look that finds the question.
        auto done = boost::asio::co_spawn(io, trust::watch(*registry, id, {std::chrono::milliseconds(20), 1000}),
                                          boost::asio::use_future);
        ASSERT_TRUE(runner_test::settles("the watch to end", done));
    }
    std::vector<wire::message::SessionActivity> activities() { return sink.all<wire::message::SessionActivity>(); }
};

TEST_F(TrustWatch, QuestionOnTheScreenMakesTheSessionWait) {
    // The question comes a moment after the start, as it does from the agent: the first looks find none.
    const auto id = open(std::string("sleep 0.2; echo 'Do you trust the files in this folder?'; ") + runner_test::kStayUntilEnded);
    watch(id);
    const auto seen = activities();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].activity.state, Wire::AgentState::waiting);
    EXPECT_EQ(seen[0].activity.message, std::string(trust::kAsking));
    registry->kill(id);
}

TEST_F(TrustWatch, EndsQuietlyWhenTheSessionGoes) {
    const auto id = open(runner_test::kStayUntilEnded);
    registry->kill(id);
    watch(id);
    EXPECT_TRUE(activities().empty());
}

}  // namespace
