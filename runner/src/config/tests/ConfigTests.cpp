#include "LogCapture.h"
#include "Support.h"
#include "cli/Run.h"
#include "cli/Commands.h"
#include "config/Config.h"

#include <fmt/format.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using config::Config;
using runner_test::read_file;
using runner_test::write_file;

namespace {

class SettingsFile : public runner_test::TempHome {
protected:
    std::filesystem::path path() const { return home / ".config/tarvo/runner.json"; }
};

TEST_F(SettingsFile, SavesAtomicallyWithModeAndRoundTrips) {
    Config full{"https://f.example", "studio", "tok\"en", true, std::vector<std::string>{"~/a", "/b"}, 7u};
    ASSERT_TRUE(full.save(path()));
    EXPECT_EQ(read_file(path()), "{\n  \"url\": \"https://f.example\",\n  \"runnerId\": \"studio\",\n  \"token\": "
                                 "\"tok\\\"en\",\n  \"test\": true,\n  \"repoRoots\": [\n    \"~/a\",\n    \"/b\"\n  ],\n"
                                 "  \"repoCloneDays\": 7\n}\n");
    struct stat info{};
    ASSERT_EQ(::stat(path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_FALSE(std::filesystem::exists(home / ".config/tarvo/runner.json.tmp"));

    auto loaded = Config::load(path());
    ASSERT_TRUE(loaded && *loaded);
    EXPECT_EQ(**loaded, full);
    ASSERT_TRUE((*loaded)->save(path()));
    EXPECT_EQ(Config::load(path()).value(), std::optional<Config>(full));

    Config empty_roots = full;
    empty_roots.repoRoots = std::vector<std::string>{};
    EXPECT_NE(empty_roots.to_text().find("\"repoRoots\": []"), std::string::npos);
}

// A settings file others may read holds the token in the open: it is made private as it is read, and the
// log says so, once; a private one is read without a word.
TEST_F(SettingsFile, AFileOthersCanReadIsMadePrivateOnLoad) {
    const Config saved{"https://f.example", "studio", "tok", false, std::nullopt, std::nullopt};
    ASSERT_TRUE(saved.save(path()));
    for (const auto mode : {0644, 0640, 0604, 0600}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(path().c_str(), static_cast<mode_t>(mode)), 0);
        const runner_test::LogCapture log;
        EXPECT_EQ(Config::load(path()).value(), std::optional<Config>(saved));
        struct stat info{};
        ASSERT_EQ(::stat(path().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        if (mode == 0600) EXPECT_EQ(log.text(), "");
        else
            EXPECT_EQ(log.text(), fmt::format("warning {} could be read by others (mode {:04o}); made it private (0600)\n",
                                             path().string(), mode));
    }
}

// What is not a regular file of this user's at the settings file's name fails with the reading error,
// and is left as it was: never made private, never waited on.
TEST_F(SettingsFile, WhatIsNoSettingsFileIsReportedAndLeftAlone) {
    std::filesystem::create_directories(path().parent_path());
    const struct {
        const char* name;
        std::function<void()> plant;
        const char* cause;
    } rows[] = {
        {"a folder", [&] { ASSERT_EQ(::mkdir(path().c_str(), 0755), 0); }, "Is a directory"},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(path().c_str(), 0644), 0); }, "it isn't a regular file"},
        {"a link to a file of this user's",
         [&] {
             const Config elsewhere{"https://f.example", "studio", "tok", false, std::nullopt, std::nullopt};
             ASSERT_TRUE(elsewhere.save(home / "kept.json"));
             ASSERT_EQ(::chmod((home / "kept.json").c_str(), 0644), 0);
             std::filesystem::create_symlink(home / "kept.json", path());
         },
         "it is a link, not a file of its own"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        row.plant();
        const runner_test::LogCapture log;
        const auto loaded = Config::load(path());
        ASSERT_FALSE(loaded);
        EXPECT_NE(loaded.error().chain().find("reading " + path().string()), std::string::npos)
            << loaded.error().chain();
        EXPECT_NE(loaded.error().chain().find(row.cause), std::string::npos) << loaded.error().chain();
        EXPECT_EQ(log.text(), "");
        struct stat info{};
        ASSERT_EQ(::lstat(path().c_str(), &info), 0);
        EXPECT_NE(info.st_mode & 0777, 0600u) << "it was made private";
        std::filesystem::remove(path());
    }
    struct stat target {};
    ASSERT_EQ(::stat((home / "kept.json").c_str(), &target), 0);
    EXPECT_EQ(target.st_mode & 0777, 0644u) << "the link's target was made private";
}

// A HOME that is empty or relative would put the runner's folder below the current folder: refused.
TEST_F(SettingsFile, TheFolderIsOnlyUnderAnAbsoluteHome) {
    const struct {
        const char* home;
        const char* says;
    } rows[] = {
        {"", "HOME is empty: give the runner the absolute path of your home"},
        {"relative/home", "HOME (relative/home) is not an absolute path: give the runner the absolute path of your home"},
        {"./here", "HOME (./here) is not an absolute path: give the runner the absolute path of your home"},
    };
    const std::string kept = home.string();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.home);
        ::setenv("HOME", row.home, 1);
        const auto folder = config::dir();
        ASSERT_FALSE(folder);
        EXPECT_EQ(folder.error().chain(), row.says);
    }
    ::setenv("HOME", kept.c_str(), 1);
    EXPECT_EQ(config::dir().value(), home / ".config/tarvo");
}

TEST_F(SettingsFile, MinimalFileLoadsWithDefaultsAndWritesTest) {
    write_file(path(), R"({"url":"http://x","runnerId":"a","token":"t","extra":{"k":[1,2]}})");
    auto loaded = Config::load(path());
    ASSERT_TRUE(loaded && *loaded);
    EXPECT_FALSE((*loaded)->test);
    EXPECT_FALSE((*loaded)->repoRoots);
    EXPECT_FALSE((*loaded)->repoCloneDays);
    EXPECT_EQ((*loaded)->to_text(), "{\n  \"url\": \"http://x\",\n  \"runnerId\": \"a\",\n  \"token\": \"t\",\n  \"test\": false\n}");
}

TEST_F(SettingsFile, BadFilesFailWithTheirPathAndPlace) {
    struct Case {
        const char* name;
        const char* text;
        const char* problem;
    };
    const Case cases[] = {
        {"missing token", R"({"url":"http://x","runnerId":"a"})", "missing field `token` at line 1"},
        {"duplicate key", "{\"url\":\"http://x\",\n\"url\":\"y\",\"runnerId\":\"a\",\"token\":\"t\"}", "duplicate field `url` at line 2"},
        {"wrong type", R"({"url":5,"runnerId":"a","token":"t"})", "invalid type: integer `5`, expected a string"},
        {"bad roots", R"({"url":"u","runnerId":"a","token":"t","repoRoots":[1]})", "expected a string"},
        {"not json", "{\"url\":", "at line 1"},
        {"trailing", R"({"url":"u","runnerId":"a","token":"t"} x)", "trailing characters"},
        {"not an object", "[]", "expected struct Config"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(path(), c.text);
        auto loaded = Config::load(path());
        ASSERT_FALSE(loaded);
        EXPECT_EQ(loaded.error().message(), "reading " + path().string());
        ASSERT_EQ(loaded.error().causes().size(), 1u);
        EXPECT_NE(loaded.error().causes()[0].find(c.problem), std::string::npos) << loaded.error().causes()[0];
    }
}

// Files a person or an older runner may have left: each reads to the same settings, or fails with the
// reader's whole message, naming the key and the place where reading stopped.
TEST_F(SettingsFile, ReadsByTheStrictRules) {
    const Config minimal{"u", "a", "t", false, {}, {}};
    struct Case {
        const char* name;
        std::string text;
        std::optional<Config> read;  // or the problem below
        const char* problem;
    };
    const Case cases[] = {
        {"nulls for the optional keys", R"({"url":"u","runnerId":"a","token":"t","repoRoots":null,"repoCloneDays":null})",
         minimal, ""},
        {"keys in any order, unknown ones twice", R"({"token":"t","x":1,"x":[{}],"runnerId":"a","url":"u"})", minimal, ""},
        {"every key, laid out", "{\n  \"url\": \"u\",\n  \"runnerId\": \"a\",\n  \"token\": \"t\",\n  \"test\": true,\n"
         "  \"repoRoots\": [],\n  \"repoCloneDays\": 4294967295\n}\n",
         Config{"u", "a", "t", true, std::vector<std::string>{}, 4294967295u}, ""},
        {"deep unknown value", R"({"url":"u","runnerId":"a","token":"t","x":)" + std::string(100, '[') +
         std::string(100, ']') + "}", minimal, ""},
        {"too deep", R"({"url":"u","runnerId":"a","token":"t","x":)" + std::string(127, '[') + std::string(127, ']') + "}",
         std::nullopt, "recursion limit exceeded at line 1 column 168"},
        {"null test", R"({"url":"u","runnerId":"a","token":"t","test":null})", std::nullopt,
         "`test`: invalid type: null, expected a boolean at line 1 column 50"},
        {"negative days", R"({"url":"u","runnerId":"a","token":"t","repoCloneDays":-1})", std::nullopt,
         "`repoCloneDays`: invalid value: integer `-1`, expected u32 at line 1 column 57"},
        {"days past u32", R"({"url":"u","runnerId":"a","token":"t","repoCloneDays":4294967296})", std::nullopt,
         "`repoCloneDays`: invalid value: integer `4294967296`, expected u32 at line 1 column 65"},
        {"roots not a list", R"({"url":"u","runnerId":"a","token":"t","repoRoots":"/r"})", std::nullopt,
         "`repoRoots`: invalid type: string \"/r\", expected a sequence at line 1 column 55"},
        {"repeated after a good one", "{\"url\":\"u\",\"runnerId\":\"a\",\n\"token\":\"t\",\"runnerId\":\"b\"}",
         std::nullopt, "duplicate field `runnerId` at line 2 column 27"},
        {"a string", R"("u")", std::nullopt, "invalid type: string \"u\", expected struct Config at line 1 column 3"},
        {"the array form", R"(["u","a","t"])", std::nullopt,
         "invalid type: a sequence, expected struct Config at line 1 column 13"},
        {"empty", "", std::nullopt, "incomplete JSON at line 1 column 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(path(), c.text);
        const auto loaded = Config::load(path());
        if (c.read) {
            ASSERT_TRUE(loaded) << loaded.error().chain();
            EXPECT_EQ(*loaded, c.read);
        } else {
            ASSERT_FALSE(loaded);
            EXPECT_EQ(loaded.error().message(), "reading " + path().string());
            EXPECT_EQ(loaded.error().causes(), std::vector<std::string>{c.problem});
        }
        EXPECT_EQ(read_file(path()), c.text);  // reading never touches the file
    }
}

// Whatever the settings hold, the file written reads back to the same settings.
TEST_F(SettingsFile, WritesWhatReadsBack) {
    const Config cases[] = {
        {"https://f.example/a b", "box", "tok\"\\\n\t\x01\x7f\u00e9\u2026", true, std::vector<std::string>{"", "{[,:]}"}, 0u},
        {"", "", "", false, std::vector<std::string>{}, std::nullopt},
        {"u", "a", "t", false, std::nullopt, 14u},
    };
    for (const auto& settings : cases) {
        SCOPED_TRACE(settings.token);
        ASSERT_TRUE(settings.save(path()));
        const auto read = Config::load(path());
        ASSERT_TRUE(read) << read.error().chain();
        EXPECT_EQ(*read, settings);
    }
    EXPECT_EQ(cases[0].to_text(),
              "{\n  \"url\": \"https://f.example/a b\",\n  \"runnerId\": \"box\",\n  \"token\": "
              "\"tok\\\"\\\\\\n\\t\\u0001\x7f\u00e9\u2026\",\n  \"test\": true,\n  \"repoRoots\": [\n    \"\",\n    "
              "\"{[,:]}\"\n  ],\n  \"repoCloneDays\": 0\n}");
}

// Bytes that are no UTF-8 (a URL typed on a terminal with another encoding) are written as U+FFFD, so the
// file written can always be read again.
TEST_F(SettingsFile, BadUtf8IsWrittenReadably) {
    const Config typed{"https://f\xff.example", "a", "t", false, {}, {}};
    ASSERT_TRUE(typed.save(path()));
    const auto read = Config::load(path());
    ASSERT_TRUE(read && *read) << read.error().chain();
    EXPECT_EQ((*read)->url, "https://f\uFFFD.example");
}

TEST_F(SettingsFile, MissingFileIsNothingAndFolderIsAnError) {
    auto missing = Config::load(path());
    ASSERT_TRUE(missing);
    EXPECT_FALSE(*missing);
    std::filesystem::create_directories(path());
    EXPECT_FALSE(Config::load(path()));
}

TEST_F(SettingsFile, StaleTemporaryFileDoesNotStopASave) {
    write_file(home / ".config/tarvo/runner.json.tmp", "half");
    ASSERT_TRUE((Config{"http://x", "a", "t", false, {}, {}}.save(path())));
    EXPECT_FALSE(std::filesystem::exists(home / ".config/tarvo/runner.json.tmp"));
}

TEST_F(SettingsFile, ForgetTellsWhetherAFileWasThere) {
    ASSERT_TRUE((Config{"http://x", "a", "t", false, {}, {}}.save(path())));
    EXPECT_EQ(config::forget(path()).value(), true);
    EXPECT_EQ(config::forget(path()).value(), false);
}

TEST(Addresses, BaseUrlAndEndpointTable) {
    struct Case {
        const char* input;
        const char* base;      // or the error
        const char* endpoint;  // or the error
    };
    const Case cases[] = {
        {"https://f.example/", "https://f.example", "wss://f.example/runner/connect"},
        {"  http://127.0.0.1:8787  ", "http://127.0.0.1:8787", "ws://127.0.0.1:8787/runner/connect"},
        {"https://f.example/prefix", "https://f.example/prefix", "wss://f.example/prefix/runner/connect"},
        {"wss://f.example/runner/connect", "https://f.example", "wss://f.example/runner/connect"},
        {"ws://h:1", "http://h:1", "ws://h:1"},
        {"http://x///", "http://x", "ws://x/runner/connect"},
        {"https://", "`https://` has no host", "`https://` has no host"},
        {"ws://", "`http://` has no host", "ws://"},
        {"ftp://x", "`ftp://x` is not an http(s):// URL", "`ftp://x` is not an http(s):// or ws(s):// URL"},
        {"///", "`` is not an http(s):// URL", "`///` is not an http(s):// or ws(s):// URL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const auto base = config::base_url(c.input);
        EXPECT_EQ(base ? *base : base.error().message(), c.base);
        const auto endpoint = config::ws_endpoint(c.input);
        EXPECT_EQ(endpoint ? *endpoint : endpoint.error().message(), c.endpoint);
    }
}

TEST(Addresses, CodesAndRunnerIds) {
    const std::pair<const char*, const char*> codes[] = {
        {"abcd efgh", "ABCD-EFGH"}, {"abcdefgh", "ABCD-EFGH"}, {" ab-cd-ef-gh ", "ABCD-EFGH"},
        {" abc-defg ", "ABC-DEFG"}, {"abcd efghi", "ABCD EFGHI"},
    };
    for (const auto& [in, out] : codes) EXPECT_EQ(config::normalize_code(in), out) << in;

    const std::pair<std::string, std::string> ids[] = {
        {"Build-Box.local", "build-box"}, {"My Mac!", "my-mac"}, {"a--b", "a--b"}, {"!!!", "runner"},
        {"\xC3\xA9t\xC3\xA9", "t"}, {std::string(70, 'a'), std::string(63, 'a')}, {"-x-", "x"},
    };
    for (const auto& [in, out] : ids) {
        EXPECT_EQ(config::normalize_runner_id(in), out) << in;
        EXPECT_TRUE(config::valid_runner_id(config::normalize_runner_id(in)));
    }
    EXPECT_FALSE(config::valid_runner_id(""));
    EXPECT_FALSE(config::valid_runner_id(std::string(64, 'a')));
    EXPECT_FALSE(config::valid_runner_id("-a"));
    EXPECT_FALSE(config::valid_runner_id("Ab"));
    EXPECT_TRUE(config::valid_runner_id("a-"));
}

class DaemonSettings : public runner_test::TempHome {};

TEST_F(DaemonSettings, ResolvesFromTokenOrFile) {
    runner::Args args;
    args.token = "tok";
    args.url = "https://f.example";
    auto s = runner::settings(args, std::nullopt, "Studio.local");
    ASSERT_TRUE(s);
    EXPECT_EQ(*s, (runner::Settings{"wss://f.example/runner/connect", "tok", "studio", false}));

    args = {};
    auto missing = runner::settings(args, std::nullopt, "h");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message().size(), 235u);

    const Config file{"https://f.example", "box", "filetok", true, {}, {}};
    s = runner::settings(args, file, "h");
    ASSERT_TRUE(s);
    EXPECT_EQ(*s, (runner::Settings{"wss://f.example/runner/connect", "filetok", "box", true}));

    args.runner_id = "Office_Mac";
    auto bad = runner::settings(args, file, "h");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().message(),
              "runner id `Office_Mac` isn't valid: use lowercase letters, digits and dashes (e.g. `office-mac`)");
}

// A token given without an address is handed to no one in a release build: a development build alone falls
// back to a development server on this machine.
TEST_F(DaemonSettings, TokenWithoutAddress) {
    runner::Args args;
    args.token = "tok";
    const auto s = runner::settings(args, std::nullopt, "Studio.local");
#ifdef NDEBUG
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().message(), "--token / TARVO_TOKEN needs the control plane's address too: pass --url or TARVO_URL");
    const Config file{"https://f.example", "box", "filetok", false, {}, {}};
    EXPECT_FALSE(runner::settings(args, file, "h")) << "the settings file's address is not the token's";
#else
    ASSERT_TRUE(s);
    EXPECT_EQ(*s, (runner::Settings{"ws://127.0.0.1:8787/runner/connect", "tok", "studio", false}));
#endif
}

TEST_F(DaemonSettings, PlainTextOnlyToThisMachine) {
    const std::pair<const char*, const char*> cases[] = {
        {"http://localhost:8787", "ws://localhost:8787/runner/connect"},
        {"https://127.0.0.1.example.com:8999", "wss://127.0.0.1.example.com:8999/runner/connect"},
        {"http://192.0.2.1:8787",
         "`ws://192.0.2.1:8787/runner/connect` is plain ws:// to another machine; use wss://"},
        {"http://127.0.0.1.example.com:8999",
         "`ws://127.0.0.1.example.com:8999/runner/connect` is plain ws:// to another machine; use wss://"},
        {"ws://evil.example@127.0.0.1/runner/connect",
         "`ws://evil.example@127.0.0.1/runner/connect` holds a user name; leave it out of the address"},
    };
    runner::Args args;
    args.token = "tok";
    for (const auto& [url, expected] : cases) {
        args.url = url;
        const auto s = runner::settings(args, std::nullopt, "h");
        EXPECT_EQ(s ? s->endpoint : s.error().message(), expected) << url;
    }
}

TEST_F(DaemonSettings, ServerUrlPrefersTheFlagUntouched) {
    EXPECT_EQ(runner::server_url(std::string("not a url")).value(), std::optional<std::string>("not a url"));
    EXPECT_EQ(runner::server_url(std::nullopt).value(), std::nullopt);
    ASSERT_TRUE((Config{"https://f.example", "a", "t", false, {}, {}}.save(home / ".config/tarvo/runner.json")));
    EXPECT_EQ(runner::server_url(std::nullopt).value(), std::optional<std::string>("https://f.example"));
}

}  // namespace
