// Where a task works: its worktree check and where checkouts live.
#include "Support.h"
#include "repos/Roots.h"
#include "tasks/Places.h"

#include <cstdlib>

namespace {

namespace fs = std::filesystem;

class TaskPlaces : public runner_test::TempHome {
protected:
    repos::Roots roots;
};

TEST_F(TaskPlaces, ChecksBranchBaseThenFolder) {
    fs::create_directories(home / "wt/fix");
    struct Row {
        std::string cwd, branch;
        std::optional<std::string> base;
        std::string error;  // empty: accepted
    };
    const Row rows[] = {
        {"~/wt/fix", "agent/fix", std::nullopt, ""},
        {"~/wt/fix", "agent/fix", "main", ""},
        {"~/wt/fix", "feature/fix", "main", "`feature/fix` isn't a task branch."},
        {"~/wt/fix", "agent/", "main", "?"},
        {"~/wt/fix", "agent/fix", "", "`` isn't a branch."},
        {"~/wt/fix", "agent/fix", "  ", "`  ` isn't a branch."},
        {"~/wt/fix", "agent/fix", "--force", "`--force` isn't a branch."},
        {"~/wt/gone", "agent/fix", "main", "The task's worktree ~/wt/gone is gone."},
        {"~/wt/gone", "agent/", "main", "?"},
    };
    for (const auto& row : rows) {
        const auto dir = tasks::task_dir(row.cwd, row.branch, row.base);
        SCOPED_TRACE(row.branch + " " + row.cwd);
        if (row.error.empty()) {
            ASSERT_TRUE(dir) << dir.error().message();
            EXPECT_EQ(*dir, home / "wt/fix");
        } else {
            ASSERT_FALSE(dir);
            // "?": whatever the worktree-name rule says, but never the folder's absence.
            if (row.error == "?") EXPECT_EQ(dir.error().message().find("is gone"), std::string::npos);
            else EXPECT_EQ(dir.error().message(), row.error);
        }
    }
}

TEST_F(TaskPlaces, ReadsRootsAndFetchAddressAtEachCall) {
    ::unsetenv("TARVO_TASK_FETCH_URL");
    auto places = tasks::Places::here(roots);
    const std::vector<fs::path> defaults = {home / "Projects", home / "code", home / "src", home / "dev"};
    EXPECT_EQ(places.roots, defaults);
    EXPECT_EQ(places.repos, home / ".local/share/tarvo/repos");
    EXPECT_EQ(places.fetch_url, std::nullopt);

    roots.set(std::vector<std::string>{"~/work", "rel/dir", "/abs"});
    ::setenv("TARVO_TASK_FETCH_URL", "file:///srv/{owner}/{repo}.git", 1);
    places = tasks::Places::here(roots);
    const std::vector<fs::path> configured = {home / "work", "rel/dir", "/abs"};
    EXPECT_EQ(places.roots, configured);
    EXPECT_EQ(places.fetch_url, "file:///srv/{owner}/{repo}.git");

    roots.set(std::vector<std::string>{});
    ::setenv("TARVO_TASK_FETCH_URL", "", 1);
    places = tasks::Places::here(roots);
    EXPECT_TRUE(places.roots.empty());
    EXPECT_EQ(places.fetch_url, "");

    ::setenv("TARVO_TASK_FETCH_URL", "file:///\xff", 1);
    EXPECT_EQ(tasks::Places::here(roots).fetch_url, std::nullopt);
    ::unsetenv("TARVO_TASK_FETCH_URL");
}

}  // namespace
