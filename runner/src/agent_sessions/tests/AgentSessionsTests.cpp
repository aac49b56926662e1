// The agent conversation records: what is written, when it is written, who may resume it and what the
// sweeps remove.
#include "LogCapture.h"
#include "Support.h"

#include "agent_sessions/AgentSessions.h"

#include <chrono>
#include <memory>
#include <stop_token>

namespace {

namespace fs = std::filesystem;
using agent_sessions::Record;
using runner_test::LogCapture;
using runner_test::read_file;
using runner_test::write_file;

const wire::Uuid SESSION = *wire::Uuid::parse("0b6f3f9e-2d1c-4a55-9a7e-5f0c1d2e3f40");
const wire::Uuid OTHER = *wire::Uuid::parse("7d2a9c41-88e0-4b1f-a0c3-1e2d3c4b5a69");
constexpr const char* CONVERSATION = "5a1f0c2e-9b3d-4e7a-8c6f-0d1e2f3a4b5c";

class AgentSessions : public runner_test::TempHome {
protected:
    fs::path records() const { return home / ".config/tarvo/sessions"; }
    fs::path record_file(const wire::Uuid& id) const { return records() / (id.text() + ".json"); }

    // A record file written directly, last changed `age` ago.
    void plant(const std::string& name, const std::string& contents, std::chrono::hours age) {
        const fs::path path = records() / name;
        write_file(path, contents);
        fs::last_write_time(path, fs::file_time_type::clock::now() - age);
    }
    static std::string record_text(const std::string& cwd) {
        return agent_sessions::to_text(Record{"claude", CONVERSATION, cwd, 1});
    }
};

TEST(AgentSessionIds, OnlyTheHyphenatedFormIsAcceptedAndComesOutLowerCase) {
    struct Case {
        const char* name;
        const char* text;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"lower case", "5a1f0c2e-9b3d-4e7a-8c6f-0d1e2f3a4b5c", "5a1f0c2e-9b3d-4e7a-8c6f-0d1e2f3a4b5c"},
        {"upper case", "5A1F0C2E-9B3D-4E7A-8C6F-0D1E2F3A4B5C", "5a1f0c2e-9b3d-4e7a-8c6f-0d1e2f3a4b5c"},
        {"mixed case", "5a1F0c2E-9b3d-4E7a-8c6f-0D1e2f3A4b5C", "5a1f0c2e-9b3d-4e7a-8c6f-0d1e2f3a4b5c"},
        {"32 digits", "5a1f0c2e9b3d4e7a8c6f0d1e2f3a4b5c", std::nullopt},
        {"braces", "{5a1f0c2e-9b3d-4e7a-8c6f-0d1e2f3a4b5c}", std::nullopt},
        {"urn", "urn:uuid:5a1f0c2e-9b3d-4e7a-8c6f-0d1e2f3a4b5c", std::nullopt},
        {"not hexadecimal", "5a1f0c2e-9b3d-4e7a-8c6f-0d1e2f3a4b5g", std::nullopt},
        {"hyphen out of place", "5a1f0c2-e9b3d-4e7a-8c6f-0d1e2f3a4b5c", std::nullopt},
        {"one short", "5a1f0c2e-9b3d-4e7a-8c6f-0d1e2f3a4b5", std::nullopt},
        {"trailing blank", "5a1f0c2e-9b3d-4e7a-8c6f-0d1e2f3a4b5c ", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(agent_sessions::valid_id(c.text), c.expected) << c.name;
}

TEST(AgentSessionRecords, ReadAnyObjectWithTheFourKeysOfTheRightTypes) {
    struct Case {
        const char* name;
        const char* text;
        bool reads;
    };
    const Case cases[] = {
        {"as written", R"({"agent":"claude","conversationId":"x","cwd":"~/a","updatedAt":5})", true},
        {"keys in another order, blanks and more keys",
         "{ \"cwd\": \"/a\", \"extra\": [1], \"updatedAt\": 0, \"agent\": \"codex\", \"conversationId\": \"x\" }\n", true},
        {"time beyond the signed range", R"({"agent":"a","conversationId":"x","cwd":"/","updatedAt":18446744073709551615})",
         true},
        {"missing time", R"({"agent":"claude","conversationId":"x","cwd":"/a"})", false},
        {"negative time", R"({"agent":"claude","conversationId":"x","cwd":"/a","updatedAt":-1})", false},
        {"time as a fraction", R"({"agent":"claude","conversationId":"x","cwd":"/a","updatedAt":1.5})", false},
        {"time as text", R"({"agent":"claude","conversationId":"x","cwd":"/a","updatedAt":"1"})", false},
        {"folder as null", R"({"agent":"claude","conversationId":"x","cwd":null,"updatedAt":1})", false},
        {"an array", R"(["claude","x","/a",1])", false},
        {"cut short", R"({"agent":"claude","conversationId":"x","cwd":"/a","upd)", false},
        {"empty", "", false},
    };
    for (const auto& c : cases) EXPECT_EQ(agent_sessions::parse(c.text).has_value(), c.reads) << c.name;
}

TEST_F(AgentSessions, SavingWritesOneCompactRecordAndUnchangedDataWritesNothing) {
    LogCapture log;
    agent_sessions::save(SESSION, "claude", CONVERSATION, "~/src/app");
    const auto text = read_file(record_file(SESSION));
    const auto record = agent_sessions::load_in(records(), SESSION);
    ASSERT_TRUE(record);
    EXPECT_GT(record->updatedAt, 0u);
    EXPECT_EQ(text, R"({"agent":"claude","conversationId":")" + std::string(CONVERSATION) +
                        R"(","cwd":"~/src/app","updatedAt":)" + std::to_string(record->updatedAt) + "}");
    EXPECT_EQ(log.text(), "info session " + SESSION.text() + ": saved its claude conversation " + CONVERSATION + "\n");

    // The record ages from its last change: a save of the same data leaves the file and its time alone.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 3);
    fs::last_write_time(record_file(SESSION), old);
    agent_sessions::save(SESSION, "claude", CONVERSATION, "~/src/app");
    EXPECT_EQ(fs::last_write_time(record_file(SESSION)), old);
    EXPECT_EQ(read_file(record_file(SESSION)), text);
    EXPECT_EQ(log.text(), "info session " + SESSION.text() + ": saved its claude conversation " + CONVERSATION + "\n");

    // A different folder text (even for the same folder) is a change.
    agent_sessions::save(SESSION, "claude", CONVERSATION, (home / "src/app").string());
    EXPECT_EQ(agent_sessions::load_in(records(), SESSION)->cwd, (home / "src/app").string());
    EXPECT_NE(fs::last_write_time(record_file(SESSION)), old);

    // Nothing but the record is left behind.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(records())) names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{SESSION.text() + ".json"});
}

TEST_F(AgentSessions, ConversationIdsAreStoredLowerCaseAndOtherFormsAreNotSaved) {
    agent_sessions::save(SESSION, "codex", "5A1F0C2E-9B3D-4E7A-8C6F-0D1E2F3A4B5C", "/w");
    ASSERT_TRUE(agent_sessions::load_in(records(), SESSION));
    EXPECT_EQ(agent_sessions::load_in(records(), SESSION)->conversationId, CONVERSATION);

    LogCapture log;
    agent_sessions::save(OTHER, "codex", "5a1f0c2e9b3d4e7a8c6f0d1e2f3a4b5c", "/w");
    EXPECT_FALSE(fs::exists(record_file(OTHER)));
    EXPECT_EQ(log.text(), "");
}

TEST_F(AgentSessions, AFolderWrittenWithATildeResumesForTheSameFolderHoweverItIsNamed) {
    fs::create_directories(home / "src/app");
    fs::create_directory_symlink(home / "src/app", root / "link");
    agent_sessions::save(SESSION, "claude", CONVERSATION, "~/src/app");

    struct Case {
        const char* name;
        std::string agent;
        std::string folder;
        bool resumes;
    };
    const Case cases[] = {
        {"same text", "claude", "~/src/app", true},
        {"expanded path", "claude", (home / "src/app").string(), true},
        {"trailing separator and a dot step", "claude", (home / "src/./app/").string(), true},
        {"through a symbolic link", "claude", (root / "link").string(), true},
        {"another agent", "codex", (home / "src/app").string(), false},
        {"another folder", "claude", home.string(), false},
        {"a folder inside it", "claude", (home / "src/app/sub").string(), false},
    };
    for (const auto& c : cases) {
        const auto conversation = agent_sessions::resumable(SESSION, c.agent, c.folder);
        EXPECT_EQ(conversation, c.resumes ? std::optional<std::string>(CONVERSATION) : std::nullopt) << c.name;
    }
    EXPECT_EQ(agent_sessions::resumable(OTHER, "claude", "~/src/app"), std::nullopt);
}

TEST_F(AgentSessions, ARecordWithAnInvalidConversationIdCountsAsMissing) {
    agent_sessions::save(SESSION, "claude", CONVERSATION, "/w");
    auto text = read_file(record_file(SESSION));
    text.replace(text.find(CONVERSATION), 36, "not-a-conversation");
    write_file(record_file(SESSION), text);

    EXPECT_EQ(agent_sessions::load_in(records(), SESSION), std::nullopt);
    EXPECT_EQ(agent_sessions::resumable(SESSION, "claude", "/w"), std::nullopt);
    // A save of valid data replaces it.
    agent_sessions::save(SESSION, "claude", CONVERSATION, "/w");
    EXPECT_EQ(agent_sessions::resumable(SESSION, "claude", "/w"), CONVERSATION);
}

TEST_F(AgentSessions, AFailedSaveIsLoggedWithItsCause) {
    write_file(home / ".config/tarvo/sessions", "a file where the folder belongs");
    LogCapture log;
    agent_sessions::save(SESSION, "claude", CONVERSATION, "/w");
    const auto text = log.text();
    EXPECT_TRUE(text.starts_with("warning session " + SESSION.text() + ": could not save its claude conversation: ")) << text;
    EXPECT_NE(text.find("sessions: "), std::string::npos) << text;
}

TEST_F(AgentSessions, TheStartUpSweepRemovesOnlyRecordsUnchangedForMoreThanFourteenDays) {
    using std::chrono::hours;
    plant(SESSION.text() + ".json", record_text("/a"), hours(24 * 15));
    plant(OTHER.text() + ".json", record_text("/a"), hours(24 * 13));
    plant("unreadable.json", "{", hours(24 * 15));
    plant("." + SESSION.text() + ".123.tmp", record_text("/a"), hours(24 * 30));
    plant("notes.txt", "old", hours(24 * 30));
    plant("archive.JSON", record_text("/a"), hours(24 * 30));
    plant("future.json", record_text("/a"), -hours(24));

    agent_sessions::sweep(std::nullopt);

    EXPECT_FALSE(fs::exists(record_file(SESSION)));
    EXPECT_FALSE(fs::exists(records() / "unreadable.json"));
    EXPECT_TRUE(fs::exists(record_file(OTHER)));
    EXPECT_TRUE(fs::exists(records() / ("." + SESSION.text() + ".123.tmp")));
    EXPECT_TRUE(fs::exists(records() / "notes.txt"));
    EXPECT_TRUE(fs::exists(records() / "archive.JSON"));
    EXPECT_TRUE(fs::exists(records() / "future.json"));
}

TEST_F(AgentSessions, AStoppedSweepRemovesNothingMore) {
    using std::chrono::hours;
    plant(SESSION.text() + ".json", record_text("/a"), hours(24 * 15));
    plant(OTHER.text() + ".json", record_text("/a"), hours(24 * 15));
    std::stop_source stopped;
    stopped.request_stop();

    agent_sessions::sweep(std::nullopt, stopped.get_token());

    EXPECT_TRUE(fs::exists(record_file(SESSION)));
    EXPECT_TRUE(fs::exists(record_file(OTHER)));
}

TEST_F(AgentSessions, SweepingAFolderRemovesItsRecordsWhateverTheirAge) {
    using std::chrono::hours;
    fs::create_directories(home / "wt/task");
    plant("tilde.json", record_text("~/wt/task"), hours(0));
    plant("absolute.json", record_text((home / "wt/task").string()), hours(1));
    plant("other.json", record_text((home / "wt/other").string()), hours(1));
    plant("stale-other.json", record_text((home / "wt/other").string()), hours(24 * 20));
    plant("broken.json", "not json", hours(1));
    plant("note.txt", record_text("~/wt/task"), hours(1));

    agent_sessions::sweep((home / "wt/task").string());

    EXPECT_FALSE(fs::exists(records() / "tilde.json"));
    EXPECT_FALSE(fs::exists(records() / "absolute.json"));
    EXPECT_FALSE(fs::exists(records() / "stale-other.json"));
    EXPECT_TRUE(fs::exists(records() / "other.json"));
    EXPECT_TRUE(fs::exists(records() / "broken.json"));
    EXPECT_TRUE(fs::exists(records() / "note.txt"));
}

TEST_F(AgentSessions, SweepingWithoutARecordsFolderDoesNothing) {
    agent_sessions::sweep(std::nullopt);
    agent_sessions::sweep(std::string("/w"));
    EXPECT_FALSE(fs::exists(records()));
}

}  // namespace

namespace {

TEST_F(AgentSessions, FoldersAreMadeComparableThroughTheFileSystemWhereTheyExist) {
    fs::create_directories(home / "src/app");
    fs::create_directory_symlink(home / "src/app", root / "link");
    fs::create_directories(root / "homework");
    struct Row {
        std::optional<fs::path> home;  // none: HOME unset
        std::string folder;
        fs::path canonical;
    };
    const Row rows[] = {
        {home, (root / "link").string(), fs::canonical(home / "src/app")},
        {home, "~/src/../src/app", fs::canonical(home / "src/app")},
        {home, "~/missing/./x", home.string() + "/missing/./x"},
        // As a session's folder is opened: the home folder with the rest after it, no other user's home.
        {home, "~work", home.string() + "work"},
        {std::nullopt, "~/nowhere-at-all", "/nowhere-at-all"},
        {home, "", ""},
        {home, ".", fs::canonical(fs::current_path())},
    };
    for (const auto& row : rows) {
        if (row.home) ::setenv("HOME", row.home->c_str(), 1);
        else ::unsetenv("HOME");
        EXPECT_EQ(agent_sessions::canonical_dir(row.folder), row.canonical) << row.folder;
    }
}

}  // namespace
