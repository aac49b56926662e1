// The project's settings as a git reference has them, on real repositories: the file as committed there
// replaces the project's settings, whatever the working tree holds; a file that cannot be used changes
// nothing.
#include "zezuzoz/FileSettings.h"
#include "zezuzoz/SettingsAt.h"

#include "Support.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using runner_test::run_async;
using runner_test::write_file;
using zezuzoz::Project;

void git(const fs::path& dir, const std::string& args) {
    const std::string command = "git -C '" + dir.string() + "' -c user.name=t -c user.email=t@e " + args + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

class SettingsAt : public runner_test::TempHome {
protected:
    fs::path tree;
    std::vector<Project> projects;

    void SetUp() override {
        TempHome::SetUp();
        tree = home / "work";
        fs::create_directories(tree);
        git(tree, "init -q -b main");
        git(tree, "remote add origin https://github.com/Acme/Widgets.git");
        Project project{"acme/widgets", "Widgets", {}};
        project.settings.test = "make test";
        project.settings.dev = "npm run dev";
        projects = {{"acme/other", "Other", {}}, project};
    }

    // Commits the file (or removes it) on a branch "base" and leaves the working tree on main.
    void commit_file(const std::optional<std::string>& contents) {
        git(tree, "checkout -q -b base");
        if (contents) write_file(tree / ".zezuzoz.toml", *contents);
        git(tree, "add -A");
        git(tree, "commit -q --allow-empty -m settings");
        git(tree, "checkout -q -b main-work");
    }

    std::optional<zezuzoz::Settings> read(const std::string& reference = "base") {
        return run_async(zezuzoz::settings_at(tree, reference, projects));
    }
};

struct FileCase {
    std::string name;
    std::optional<std::string> committed;
    std::optional<std::string> test;
};

class SettingsAtFiles : public SettingsAt, public ::testing::WithParamInterface<FileCase> {};

TEST_P(SettingsAtFiles, LayTheCommittedFileOverTheProject) {
    commit_file(GetParam().committed);
    // The working tree's own file is never read.
    write_file(tree / ".zezuzoz.toml", "test = \"from the working tree\"\n");
    const auto settings = read();
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->test, GetParam().test);
    EXPECT_EQ(settings->dev, "npm run dev");
}

const std::string kOverLimit = "test = \"x\"\n#" + std::string(zezuzoz::FILE_LIMIT, 'x');

INSTANTIATE_TEST_SUITE_P(
    Files, SettingsAtFiles,
    ::testing::Values(FileCase{"NoFile", std::nullopt, "make test"},
                      FileCase{"ReplacesTheChecks", "test = \"npm test\\nnpm run lint\"\n", "npm test\nnpm run lint"},
                      FileCase{"ListOfChecks", "test = [\"a\", \" b \"]\n", "a\nb"},
                      FileCase{"OverTheLimit", kOverLimit, "make test"},
                      FileCase{"NotToml", "test = [\n", "make test"},
                      FileCase{"NotUtf8", "test = \"\xff\"\n", "make test"}),
    [](const auto& info) { return info.param.name; });

TEST_F(SettingsAt, TheFileAtAReferenceSaysWhyItCannotBeUsed) {
    commit_file(kOverLimit);
    const auto outcome = run_async(zezuzoz::file_at(tree, "base"));
    ASSERT_TRUE(std::holds_alternative<zezuzoz::FileFailure>(outcome));
    EXPECT_EQ(std::get<zezuzoz::FileFailure>(outcome).text, ".zezuzoz.toml is over 64 KB");
    EXPECT_TRUE(std::holds_alternative<zezuzoz::NoFile>(run_async(zezuzoz::file_at(tree, "no-such-branch"))));
}

TEST_F(SettingsAt, NoMatchingProjectOrOriginGivesNothing) {
    commit_file("test = \"npm test\"\n");
    projects = {{"acme/other", "Other", {}}};
    EXPECT_EQ(read(), std::nullopt);
    git(tree, "remote remove origin");
    projects = {{"acme/widgets", "Widgets", {}}};
    EXPECT_EQ(read(), std::nullopt);
}

}  // namespace
