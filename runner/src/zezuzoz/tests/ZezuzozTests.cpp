// The task start settings: the "task" object of "session.open", the repository's ".zezuzoz.toml" laid
// over a project's settings (whole or not at all, risk rules only tightened), the project block, GitHub
// remotes, and the preparation against real git repositories in temporary folders.
#include "Support.h"
#include "protocol/Inbound.h"
#include "remotes/Github.h"
#include "zezuzoz/FileSettings.h"
#include "zezuzoz/Prepare.h"
#include "zezuzoz/Render.h"
#include "zezuzoz/WithFile.h"

#include <TarvoKit/Wire/Strict/Write.h>

#include <cstdlib>

namespace {

namespace fs = std::filesystem;
using runner_test::run_async;
using runner_test::write_file;
using zezuzoz::FileFailure;
using zezuzoz::FileText;
using zezuzoz::NoFile;
using zezuzoz::Project;
using zezuzoz::Settings;
using Strings = std::vector<std::string>;

// Records compare by their JSON text.
template <class T>
std::string text_of(const T& value) {
    std::string out;
    wire::write(out, value);
    return out;
}

// --- the "task" object of "session.open" ---

struct TaskCase {
    const char* name;
    const char* task;  // JSON of the "task" key
    const char* error; // empty: decodes
};

const TaskCase kTaskCases[] = {
    {"only_id", R"({"id":"t1"})", ""},
    {"no_id", R"({"repo":"a/b"})", "missing field `id`"},
    {"projects_null", R"({"id":"t","projects":null})", "`projects`"},
    {"project_without_name", R"({"id":"t","projects":[{"repo":"a/b"}]})", "missing field `name`"},
    {"unknown_keys_anywhere",
     R"({"id":"t","x":{"y":[1]},"projects":[{"repo":"a/b","name":"B","z":[],"settings":{"w":{"q":1}}}]})", ""},
    {"max_null", R"({"id":"t","projects":[{"repo":"a/b","name":"B","settings":{"maxDiffLines":null}}]})", ""},
    {"max_negative", R"({"id":"t","projects":[{"repo":"a/b","name":"B","settings":{"maxDiffLines":-1}}]})",
     "`maxDiffLines`"},
    {"max_fraction", R"({"id":"t","projects":[{"repo":"a/b","name":"B","settings":{"maxDiffLines":1.5}}]})",
     "`maxDiffLines`"},
    {"setup_as_list", R"({"id":"t","projects":[{"repo":"a/b","name":"B","settings":{"setup":["a","b"]}}]})",
     "`setup`"},
    {"key_twice", R"({"id":"t","projects":[{"repo":"a/b","repo":"c/d","name":"B"}]})", "duplicate field `repo`"},
    {"settings_null", R"({"id":"t","projects":[{"repo":"a/b","name":"B","settings":null}]})", "`settings`"},
};

class TaskStartReading : public ::testing::TestWithParam<TaskCase> {};

TEST_P(TaskStartReading, FailsTheWholeMessageOrReadsLeniently) {
    const auto& c = GetParam();
    const std::string frame =
        std::string(R"({"type":"session.open","id":"0b6f3b8e-5c1a-4e0f-9d2a-7f1e2d3c4b5a","agent":"claude","cwd":"~","cols":80,"rows":24,"task":)") +
        c.task + "}";
    auto decoded = protocol::decode(frame);
    if (*c.error) {
        ASSERT_FALSE(decoded.message) << frame;
        EXPECT_NE(decoded.error.find(c.error), std::string::npos) << decoded.error;
        return;
    }
    ASSERT_TRUE(decoded.message) << decoded.error;
    ASSERT_TRUE(std::holds_alternative<protocol::inbound::SessionOpen>(*decoded.message));
}

INSTANTIATE_TEST_SUITE_P(Cases, TaskStartReading, ::testing::ValuesIn(kTaskCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(TaskStartReading, KeepsEveryValueAndLeavesAbsentOnesUnset) {
    auto decoded = protocol::decode(
        R"({"type":"session.open","id":"0b6f3b8e-5c1a-4e0f-9d2a-7f1e2d3c4b5a","agent":"claude","cwd":"~","cols":80,"rows":24,"task":{"id":"t1",)"
        R"("projects":[{"repo":"acme/app","name":"App","settings":{"setup":"npm ci","proofKinds":["screen"],)"
        R"("maxDiffLines":400,"autoMerge":false}},{"repo":"acme/web","name":"Web","settings":{}},)"
        R"({"repo":"acme/api","name":"Api"}]}})");
    ASSERT_TRUE(decoded.message) << decoded.error;
    const auto& task = *std::get<protocol::inbound::SessionOpen>(*decoded.message).task;
    EXPECT_EQ(task.id, "t1");
    EXPECT_FALSE(task.repo);
    EXPECT_FALSE(task.scripts);
    ASSERT_EQ(task.projects.size(), 3u);
    const auto& first = task.projects[0].settings;
    EXPECT_EQ(first.setup, "npm ci");
    EXPECT_EQ(first.proofKinds, Strings{"screen"});
    EXPECT_EQ(first.maxDiffLines, 400u);
    EXPECT_EQ(first.autoMerge, false);
    EXPECT_FALSE(first.test);
    EXPECT_EQ(text_of(task.projects[1].settings), text_of(Settings{}));
    EXPECT_EQ(text_of(task.projects[2].settings), text_of(Settings{}));
}

// --- Lines ---

TEST(Lines, ItemsAreTrimmedNonEmptyEntriesOfATextOrAList) {
    const zezuzoz::Lines text{std::string(" npm ci \r\n\n  make  \n")};
    EXPECT_EQ(text.items(), (Strings{"npm ci", "make"}));
    EXPECT_EQ(text.text(), "npm ci\nmake");
    const zezuzoz::Lines list{Strings{" a ", "", "b"}};
    EXPECT_EQ(list.items(), (Strings{"a", "b"}));
    EXPECT_EQ(zezuzoz::Lines{std::string("   ")}.text(), "");
}

// --- the overlay ---

Project factory_project() {
    Project project{"acme/Widgets", "Widgets", {}};
    project.settings.setup = "make setup";
    project.settings.test = "make test";
    project.settings.proofKinds = Strings{"screen"};
    project.settings.highRiskPaths = Strings{"db/", "auth/"};
    project.settings.maxDiffLines = 500;
    project.settings.autoMerge = true;
    return project;
}

struct OverlayCase {
    const char* name;
    const char* file;
    Strings keys;
    std::function<void(Settings&)> expect;  // turns the factory's settings into the expected ones
};

const OverlayCase kOverlayCases[] = {
    {"empty_file", "", {}, [](Settings&) {}},
    {"only_max_diff_lines", "max_diff_lines = 200", {"maxDiffLines"}, [](Settings& s) { s.maxDiffLines = 200; }},
    {"proof_kinds_recognised_in_fixed_order", R"(proof_kinds = ["Screen", "video", "TEST"])", {"proofKinds"},
     [](Settings& s) { s.proofKinds = Strings{"test", "screen"}; }},
    {"empty_proof_kinds_drop_the_factory's", "proof_kinds = []", {"proofKinds"},
     [](Settings& s) { s.proofKinds = Strings{}; }},
    {"blank_test_sets_empty_text", R"(test = "   ")", {"test"}, [](Settings& s) { s.test = ""; }},
    {"texts_from_lists_and_lines", "setup = [\"npm ci\", \" make \"]\nlint = \"a\\n\\n b \"\ndev = \"npm run dev\"",
     {"setup", "lint", "dev"},
     [](Settings& s) {
         s.setup = "npm ci\nmake";
         s.lint = "a\nb";
         s.dev = "npm run dev";
     }},
    {"keys_listed_in_overlay_order_not_file_order",
     "definition_of_done = \"  Ship it.  \"\nareas = \"ui\\napi\"\nscreens = \"home\"",
     {"screens", "areas", "definitionOfDone"},
     [](Settings& s) {
         s.screens = "home";
         s.areas = Strings{"ui", "api"};
         s.definitionOfDone = "Ship it.";
     }},
    {"unknown_keys_and_tables_ignored", "colour = 3\n[extra]\nsetup = 1", {}, [](Settings&) {}},
    // The file may only tighten the risk rules.
    {"high_risk_paths_added_to_the_factory's", R"(high_risk_paths = ["auth/", "infra/"])", {"highRiskPaths"},
     [](Settings& s) { s.highRiskPaths = Strings{"db/", "auth/", "infra/"}; }},
    {"empty_high_risk_paths_remove_nothing", "high_risk_paths = []", {"highRiskPaths"}, [](Settings&) {}},
    {"larger_limit_ignored", "max_diff_lines = 5000", {"maxDiffLines"}, [](Settings&) {}},
    {"no_limit_ignored", "max_diff_lines = 0", {"maxDiffLines"}, [](Settings&) {}},
    {"auto_merge_can_be_switched_off", "auto_merge = false", {"autoMerge"}, [](Settings& s) { s.autoMerge = false; }},
};

class Overlay : public ::testing::TestWithParam<OverlayCase> {};

TEST_P(Overlay, FileKeysReplaceTheProjectsAndAreReported) {
    const auto& c = GetParam();
    const auto project = factory_project();
    auto expected = project.settings;
    c.expect(expected);
    auto got = zezuzoz::with_file(project, FileText{c.file});
    EXPECT_EQ(text_of(got.settings), text_of(expected));
    EXPECT_TRUE(got.report.found);
    EXPECT_EQ(got.report.keys, c.keys);
    EXPECT_FALSE(got.report.error) << *got.report.error;
    EXPECT_EQ(text_of(project.settings), text_of(factory_project().settings));
}

INSTANTIATE_TEST_SUITE_P(Cases, Overlay, ::testing::ValuesIn(kOverlayCases),
                         [](const auto& row) {
                             std::string name = row.param.name;
                             std::erase(name, '\'');
                             return name;
                         });

TEST(Overlay, TighteningRulesWhereTheFactorySetNone) {
    Project project{"acme/app", "App", {}};
    project.settings.autoMerge = false;
    auto got = zezuzoz::with_file(project, FileText{"max_diff_lines = 300\nhigh_risk_paths = \"a/\\nb/\"\nauto_merge = true"});
    EXPECT_EQ(got.settings.maxDiffLines, 300u);
    EXPECT_EQ(got.settings.highRiskPaths, (Strings{"a/", "b/"}));
    EXPECT_EQ(got.settings.autoMerge, false);
    EXPECT_EQ(got.report.keys, (Strings{"highRiskPaths", "maxDiffLines", "autoMerge"}));

    Project open{"acme/app", "App", {}};
    auto merged = zezuzoz::with_file(open, FileText{"auto_merge = true"});
    EXPECT_EQ(merged.settings.autoMerge, true);
}

struct BadFileCase {
    const char* name;
    zezuzoz::FileOutcome outcome;
    const char* error;  // the report's whole error, or its start when it ends in "..."
};

const BadFileCase kBadFiles[] = {
    {"not_toml", FileText{"setup = "}, ".zezuzoz.toml isn't valid TOML: ..."},
    {"key_twice", FileText{"test = \"a\"\ntest = \"b\""}, ".zezuzoz.toml isn't valid TOML: ..."},
    {"number_for_lines", FileText{"max_diff_lines = 10\nsetup = 3"},
     ".zezuzoz.toml isn't valid TOML: data did not match any variant of untagged enum Lines..."},
    {"list_of_numbers", FileText{"areas = [\"ui\", 2]"},
     ".zezuzoz.toml isn't valid TOML: data did not match any variant of untagged enum Lines..."},
    {"negative_limit", FileText{"max_diff_lines = -1"}, ".zezuzoz.toml isn't valid TOML: ..."},
    {"auto_merge_text", FileText{"auto_merge = \"no\""}, ".zezuzoz.toml isn't valid TOML: ..."},
    {"done_as_list", FileText{"definition_of_done = [\"a\"]"}, ".zezuzoz.toml isn't valid TOML: ..."},
    {"caller_failure", FileFailure{".zezuzoz.toml is over 64 KB"}, ".zezuzoz.toml is over 64 KB"},
};

class BadFile : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(BadFile, ChangesNoSettingAndSaysWhy) {
    const auto& c = GetParam();
    const auto project = factory_project();
    auto got = zezuzoz::with_file(project, c.outcome);
    EXPECT_EQ(text_of(got.settings), text_of(project.settings));
    EXPECT_TRUE(got.report.found);
    EXPECT_TRUE(got.report.keys.empty());
    ASSERT_TRUE(got.report.error);
    std::string_view want = c.error;
    if (want.ends_with("...")) {
        want.remove_suffix(3);
        EXPECT_TRUE(got.report.error->starts_with(want)) << *got.report.error;
        EXPECT_GT(got.report.error->size(), want.size()) << "the reader's own description follows";
    } else {
        EXPECT_EQ(*got.report.error, want);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BadFile, ::testing::ValuesIn(kBadFiles),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(Overlay, NoFileIsNoFailure) {
    const auto project = factory_project();
    auto got = zezuzoz::with_file(project, NoFile{});
    EXPECT_EQ(text_of(got.settings), text_of(project.settings));
    EXPECT_FALSE(got.report.found);
    EXPECT_TRUE(got.report.keys.empty());
    EXPECT_FALSE(got.report.error);
}

// --- the project block ---

TEST(Render, RepositoryLineNamesTheProjectOnlyWhenItAddsSomething) {
    const std::pair<const char*, const char*> plain[] = {{"acme/Widgets", "widgets"},
                                                         {"acme/Widgets", "Acme/widgets"},
                                                         {"acme/Widgets", ""}};
    for (const auto& [repo, name] : plain)
        EXPECT_EQ(zezuzoz::render(repo, name, {}), "### Project\n\n- Repo: acme/Widgets on GitHub.\n") << name;
    EXPECT_EQ(zezuzoz::render("acme/Widgets", "Widget App", {}),
              "### Project\n\n- Repo: acme/Widgets on GitHub (Widget App).\n");
}

TEST(Render, EverySettingInItsPlace) {
    Settings s;
    s.areas = Strings{"ui", "api"};
    s.setup = "npm ci\n   make  \n";
    s.test = "make test";
    s.lint = "  ";
    s.dev = "npm run dev";
    s.proofKinds = Strings{"screen", "video", "test"};
    s.screens = "home\nsettings";
    s.highRiskPaths = Strings{"db/", "auth/"};
    s.maxDiffLines = 400;
    s.definitionOfDone = "  Tests pass.\n";
    EXPECT_EQ(zezuzoz::render("acme/app", "app", s),
              "### Project\n\n"
              "- Repo: acme/app on GitHub.\n"
              "- Areas:\n"
              "  - ui\n"
              "  - api\n"
              "- Setup in a fresh worktree: `npm ci`, `make`\n"
              "- Checks, all must pass: `make test`\n"
              "- Dev, only when the task asks for a screen: `npm run dev`\n"
              "  The dev server listens on `$PORT` (API on `$TARVO_API_PORT`); screenshot `http://127.0.0.1:$PORT`.\n"
              "- Proof kinds this project can produce: screen, test.\n"
              "- Screens to capture: home settings\n"
              "- High-risk paths: `db/`, `auth/`. A diff over 400 changed lines also counts as high risk. You may "
              "touch these when the task needs it. Say so under Risk.\n"
              "\n### Definition of done\n\nTests pass.\n");
}

TEST(Render, HighRiskLineForPathsOrLimitAlone) {
    Settings paths;
    paths.highRiskPaths = Strings{"db/"};
    paths.maxDiffLines = 0;
    paths.dev = "serve";
    paths.screens = "home";
    EXPECT_EQ(zezuzoz::render("a/b", "b", paths),
              "### Project\n\n- Repo: a/b on GitHub.\n- Dev: `serve`\n"
              "- High-risk paths: `db/`. You may touch these when the task needs it. Say so under Risk.\n");
    Settings limit;
    limit.maxDiffLines = 50;
    limit.highRiskPaths = Strings{};
    limit.proofKinds = Strings{"video"};
    EXPECT_EQ(zezuzoz::render("a/b", "b", limit),
              "### Project\n\n- Repo: a/b on GitHub.\n- A diff over 50 changed lines counts as high risk. Say so "
              "under Risk.\n");
}

// --- GitHub remotes ---

TEST(ParseGithub, RemoteForms) {
    using Pair = std::optional<std::pair<std::string, std::string>>;
    const std::pair<const char*, Pair> cases[] = {
        {"git@github.com:acme/app.git", Pair{{"acme", "app"}}},
        {"  https://github.com/acme/app.git/ \n", Pair{{"acme", "app"}}},
        {"HTTPS://WWW.GitHub.com/Acme/App", Pair{{"Acme", "App"}}},
        {"ssh://git@github.com:22/acme/app", Pair{{"acme", "app"}}},
        {"git+ssh://github.com/acme/my.app_1-x", Pair{{"acme", "my.app_1-x"}}},
        {"git://github.com/acme/app", Pair{{"acme", "app"}}},
        {"github.com:/acme/app", Pair{{"acme", "app"}}},
        {"https://user:pw@github.com/acme/app", Pair{{"acme", "app"}}},
        {"https://gitlab.com/acme/app", std::nullopt},
        {"git@gitlab.com:acme/app.git", std::nullopt},
        {"ftp://github.com/acme/app", std::nullopt},
        {"https://github.com/acme/app/tree", std::nullopt},
        {"https://github.com/acme", std::nullopt},
        {"https://github.com/../app", std::nullopt},
        {"https://github.com/acme/a b", std::nullopt},
        {"https://github.com/acme/.git", std::nullopt},
        {"/srv/git/app.git", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [url, want] : cases) EXPECT_EQ(tasks::parse_github(url), want) << url;
    EXPECT_FALSE(tasks::parse_github("https://github.com/acme/" + std::string(101, 'a')));
    EXPECT_TRUE(tasks::parse_github("https://github.com/acme/" + std::string(100, 'a')));
}

// --- preparation on real repositories ---

void plain_git(const fs::path& dir, const std::string& args) {
    const std::string command = "git -C '" + dir.string() + "' " + args + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

class Prepare : public runner_test::TempHome {
protected:
    fs::path tree;
    void SetUp() override {
        TempHome::SetUp();
        tree = home / "work";
        fs::create_directories(tree);
        plain_git(tree, "init -q -b main");
    }
    void origin(const std::string& url) { plain_git(tree, "remote add origin '" + url + "'"); }
    zezuzoz::Prepared prepare(const std::vector<Project>& projects, std::optional<std::string> prompt) {
        return run_async(zezuzoz::prepare(tree, projects, std::move(prompt)));
    }
};

TEST_F(Prepare, MatchesTheFirstProjectIgnoringCaseAndOverlaysTheFile) {
    origin("git@github.com:Acme/Widgets.git");
    write_file(tree / ".zezuzoz.toml", "max_diff_lines = 100\n");
    Project first{"acme/widgets", "Widgets", {}};
    first.settings.test = "make test";
    first.settings.autoMerge = false;
    const std::vector<Project> projects = {{"acme/other", "Other", {}}, first, {"ACME/WIDGETS", "Second", {}}};

    auto got = prepare(projects, std::string("  Fix the login.  \n"));
    EXPECT_EQ(got.origin, "Acme/Widgets");
    EXPECT_EQ(got.project, "acme/widgets");
    ASSERT_TRUE(got.report);
    EXPECT_TRUE(got.report->found);
    EXPECT_EQ(got.report->keys, Strings{"maxDiffLines"});
    ASSERT_TRUE(got.rules);
    EXPECT_EQ(text_of(*got.rules), R"({"highRiskPaths":[],"maxDiffLines":100,"autoMerge":false})");
    EXPECT_EQ(got.prompt, "### Project\n\n- Repo: acme/widgets on GitHub.\n- Checks, all must pass: `make test`\n"
                          "- A diff over 100 changed lines counts as high risk. Say so under Risk.\n"
                          "\nFix the login.");
    // No session prompt: the block alone.
    EXPECT_EQ(prepare(projects, std::nullopt).prompt, zezuzoz::render("acme/widgets", "Widgets",
                                                                      with_file(first, FileText{"max_diff_lines = 100"}).settings));
}

TEST_F(Prepare, NoProjectLeavesThePromptUntouched) {
    const std::vector<Project> projects = {{"acme/app", "App", {}}};
    auto none = prepare(projects, std::string("  "));
    EXPECT_FALSE(none.origin);
    EXPECT_EQ(none.prompt, "  ");
    EXPECT_FALSE(none.rules);
    EXPECT_FALSE(none.report);
    EXPECT_FALSE(none.project);

    origin("https://gitlab.com/acme/app.git");
    EXPECT_FALSE(prepare(projects, std::nullopt).origin);

    plain_git(tree, "remote set-url origin https://github.com/acme/elsewhere");
    auto unmatched = prepare(projects, std::string(""));
    EXPECT_EQ(unmatched.origin, "acme/elsewhere");
    EXPECT_EQ(unmatched.prompt, "");
    EXPECT_FALSE(unmatched.project);
    EXPECT_FALSE(unmatched.rules);
}

TEST_F(Prepare, ReadsTheFileUpTo64KiBAndReportsWhatWentWrong) {
    origin("https://github.com/acme/app");
    const std::vector<Project> projects = {{"acme/app", "App", {}}};

    auto missing = prepare(projects, std::nullopt);
    ASSERT_TRUE(missing.report);
    EXPECT_FALSE(missing.report->found);
    EXPECT_FALSE(missing.report->error);
    EXPECT_EQ(text_of(*missing.rules), R"({"highRiskPaths":[],"maxDiffLines":null})");

    // A comment pads the file to exactly the limit; it is read.
    const std::string setting = "auto_merge = false\n#";
    write_file(tree / ".zezuzoz.toml", setting + std::string(zezuzoz::FILE_LIMIT - setting.size(), 'x'));
    auto exact = prepare(projects, std::nullopt);
    EXPECT_EQ(exact.report->keys, Strings{"autoMerge"});
    EXPECT_FALSE(exact.report->error);

    write_file(tree / ".zezuzoz.toml", setting + std::string(zezuzoz::FILE_LIMIT - setting.size() + 1, 'x'));
    auto over = prepare(projects, std::nullopt);
    EXPECT_TRUE(over.report->found);
    EXPECT_EQ(over.report->error, ".zezuzoz.toml is over 64 KB");
    EXPECT_EQ(text_of(*over.rules), R"({"highRiskPaths":[],"maxDiffLines":null})");

    write_file(tree / ".zezuzoz.toml", "setup = \"\xff\"");
    EXPECT_EQ(prepare(projects, std::nullopt).report->error,
              "couldn't read .zezuzoz.toml: stream did not contain valid UTF-8");

    fs::remove(tree / ".zezuzoz.toml");
    fs::create_directory(tree / ".zezuzoz.toml");
    auto folder = prepare(projects, std::nullopt);
    EXPECT_TRUE(folder.report->found);
    EXPECT_EQ(folder.report->error, "couldn't read .zezuzoz.toml: Is a directory (os error 21)");
}

}  // namespace
