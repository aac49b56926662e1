#include <TarvoZezuzoz/Models/Palette/PaletteTaskSearch.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

ZezuzozTask searchTask(std::string id, std::string title, TaskState state, std::string goal)
{
    ZezuzozTask task;
    task.id = std::move(id);
    task.title = std::move(title);
    task.state = state;
    task.goalName = std::move(goal);
    return task;
}

std::vector<ZezuzozTask> searchTasks()
{
    return {searchTask("AUTH-1", "Rotate session keys", TaskState::building, "Auth overhaul"),
            searchTask("AUTH-2", "Session cookie expiry", TaskState::merged, "Auth overhaul"),
            searchTask("BILL-7", "Invoice rounding", TaskState::awaitingApproval, "Billing"),
            searchTask("BILL-8", "Refund webhook retries", TaskState::reviewing, "Billing"),
            searchTask("OPS-3", "Rotate build machines", TaskState::cancelled, "Ops"),
            searchTask("OPS-4", "Résumé upload limits", TaskState::drafting, "Ops"),
            searchTask("DOC-9", "Session docs for reviewers", TaskState::closed, "Docs"),
            searchTask("AUTH-3", "Rotate session keys", TaskState::planning, "Auth overhaul")};
}

// What the palette shows for a query, as item keys per section.
std::vector<std::vector<std::string>> shown(const std::vector<PaletteSection>& sections)
{
    std::vector<std::vector<std::string>> result;
    for (const PaletteSection& section : sections) {
        std::vector<std::string>& keys = result.emplace_back();
        keys.push_back(section.title());
        for (const PaletteItem& item : section.items)
            keys.push_back(item.key());
    }
    return result;
}

class KeptSearch : public ::testing::TestWithParam<const char*> {};

// The kept index ranks exactly as scoring every task afresh, ties and filters included, one
// keystroke after another.
TEST_P(KeptSearch, RanksAsScoringEveryTaskAfresh)
{
    const std::vector<ZezuzozTask> tasks = searchTasks();
    PaletteTaskSearch search;
    const std::string typed = GetParam();
    for (std::size_t length = 1; length <= typed.size(); ++length) {
        const std::string query = typed.substr(0, length);
        search.sync(tasks, 1);
        CommandPaletteModel::Candidates kept;
        kept.rankTasks = search.ranker();
        EXPECT_EQ(shown(CommandPaletteModel::results(query, tasks, kept)), shown(CommandPaletteModel::results(query, tasks, {})))
            << '"' << query << '"';
    }
}

INSTANTIATE_TEST_SUITE_P(Palette, KeptSearch,
                         ::testing::Values("rotate session", "auth-", "session keys", "resume", "zzz", "bill state:rev",
                                           "goal:ops rotate", "awaiting", "  rot  s", "SESSION"));

// More tied tasks than the section shows, with finished ones between them: the kept search picks
// the same first few as scoring every task afresh, as the query grows, shrinks and grows again.
TEST(PaletteTaskSearch, PicksTheShownTiesAsScoringEveryTaskAfresh)
{
    std::vector<ZezuzozTask> tasks = searchTasks();
    for (int i = 0; i < 14; ++i)
        tasks.push_back(searchTask("OPS-" + std::to_string(10 + i), "Rotate session keys", i % 3 ? TaskState::building : TaskState::merged,
                                   i % 2 ? "Ops" : "Auth overhaul"));
    const struct {
        const char* name;
        std::vector<const char*> keystrokes;
    } cases[] = {
        {"one letter matches nearly all", {"r", "ro", "rot", "rota"}},
        {"a query that shrinks", {"rotate s", "rotate", "rot", "r", "ro"}},
        {"shrinking to nothing and typing again", {"ses", "s", "", "k", "ke"}},
        {"ties under a filter", {"rot state:bui", "rot state:b", "rot state:mer", "state:mer rot"}},
        {"ties in one goal", {"goal:ops s", "goal:ops se", "goal:ops ses", "goal:ops s"}},
        {"another word that shrinks", {"keys ops", "keys op", "keys o", "keys"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PaletteTaskSearch search;
        search.sync(tasks, 1);
        CommandPaletteModel::Candidates kept;
        kept.rankTasks = search.ranker();
        for (const char* query : c.keystrokes)
            EXPECT_EQ(shown(CommandPaletteModel::results(query, tasks, kept)), shown(CommandPaletteModel::results(query, tasks, {})))
                << '"' << query << '"';
    }
}

// The words stay while the filters around them change, as when "state:" or "mine" is typed after
// the words: what shows is what scoring every task afresh under each filter gives.
TEST(PaletteTaskSearch, FiltersUnderTheSameWordsShowAsScoringEveryTaskAfresh)
{
    std::vector<ZezuzozTask> tasks = searchTasks();
    for (std::size_t i = 0; i < tasks.size(); ++i)
        tasks[i].owner.github = i % 2 ? std::optional<std::string>("ana") : std::optional<std::string>(i % 4 ? "" : "ben");
    const struct {
        const char* name;
        std::vector<const char*> keystrokes;
    } cases[] = {
        {"a state typed after the words", {"rot", "rot state:", "rot state:b", "rot state:bu", "rot state:p", "rot state:plan"}},
        {"a goal typed after the words", {"ses", "ses goal:a", "ses goal:au", "ses goal:d", "ses goal:zz", "ses"}},
        {"mine and then a state", {"rot", "rot mine", "rot mine state:b", "rot state:b", "mine rot"}},
        {"the same words spaced and ordered anew", {"rot ses", "rot  ses", "ses rot", "ses rot state:c"}},
    };
    Agent me;
    me.github = "ana";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PaletteTaskSearch search;
        search.sync(tasks, 1);
        CommandPaletteModel::Candidates kept;
        kept.me = me;
        kept.rankTasks = search.ranker();
        CommandPaletteModel::Candidates fresh;
        fresh.me = me;
        for (const char* query : c.keystrokes)
            EXPECT_EQ(shown(CommandPaletteModel::results(query, tasks, kept)), shown(CommandPaletteModel::results(query, tasks, fresh)))
                << '"' << query << '"';
    }
}

TEST(PaletteTaskSearch, FollowsTheListWhenTheRevisionChanges)
{
    std::vector<ZezuzozTask> tasks = searchTasks();
    PaletteTaskSearch search;
    search.sync(tasks, 1);
    ASSERT_FALSE(search.rank({"invoice"}).empty());
    tasks[2].title = "Ledger rounding";
    search.sync(tasks, 1);
    EXPECT_FALSE(search.rank({"invoice"}).empty()) << "the same revision keeps the index";
    search.sync(tasks, 2);
    EXPECT_TRUE(search.rank({"invoice"}).empty());
    const auto ledger = search.rank({"ledger"});
    ASSERT_EQ(ledger.size(), 1u);
    EXPECT_EQ(ledger.front().position, 2u);
    tasks.erase(tasks.begin());
    search.sync(tasks, 3);
    EXPECT_EQ(search.rank({"ledger"}).front().position, 1u);
}

// Each change of the list, one after another on one kept search with a query typed before and
// after it, told to the search or not: what shows is what scoring every task afresh gives, filters
// included.
class ChangedList : public ::testing::TestWithParam<bool> {};

TEST_P(ChangedList, ShowsAsScoringEveryTaskAfresh)
{
    const bool told = GetParam();
    std::vector<ZezuzozTask> tasks = searchTasks();
    const struct {
        const char* name;
        std::function<void(std::vector<ZezuzozTask>&)> change;
        const char* query;
    } cases[] = {
        {"a title that now matches", [](auto& list) { list[2].title = "Rotate invoice keys"; }, "rotate"},
        {"a title that no longer matches", [](auto& list) { list[0].title = "Speed up the ledger"; }, "rotate session"},
        {"a state under a filter", [](auto& list) { list[4].state = TaskState::building; }, "rot state:bui"},
        {"a goal renamed on one task", [](auto& list) { list[1].goalName = "Ops"; }, "goal:ops s"},
        {"an owner that is now mine", [](auto& list) { list[7].owner.github = "ana"; }, "mine rot"},
        {"a task added", [](auto& list) { list.push_back(searchTask("OPS-9", "Rotate the pager", TaskState::building, "Ops")); }, "rotate"},
        {"two tasks swapped", [](auto& list) { std::swap(list[0], list[1]); }, "session"},
        {"a task gone", [](auto& list) { list.erase(list.begin() + 3); }, "rotate"},
        {"nothing that shows", [](auto& list) { list[0].detail = "Elsewhere"; }, "session"},
    };
    Agent me;
    me.github = "ana";
    PaletteTaskSearch search;
    std::uint64_t revision = 1;
    search.sync(tasks, revision);
    CommandPaletteModel::Candidates kept;
    kept.me = me;
    kept.rankTasks = search.ranker();
    CommandPaletteModel::Candidates fresh;
    fresh.me = me;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shown(CommandPaletteModel::results(c.query, tasks, kept)), shown(CommandPaletteModel::results(c.query, tasks, fresh)))
            << "before";
        const std::vector<ZezuzozTask> before = tasks;
        c.change(tasks);
        ++revision;
        if (told)
            search.follow(listChanges(before, tasks, [](const ZezuzozTask& task) -> const std::string& { return task.id; }), revision);
        search.sync(tasks, revision);
        EXPECT_EQ(shown(CommandPaletteModel::results(c.query, tasks, kept)), shown(CommandPaletteModel::results(c.query, tasks, fresh)))
            << "after";
    }
}

// Many changes told while nobody searched, more than there are tasks: the search that follows
// still shows what scoring every task afresh gives.
TEST(PaletteTaskSearch, ManyToldChangesBeforeASearchShowAsScoringEveryTaskAfresh)
{
    std::vector<ZezuzozTask> tasks = searchTasks();
    PaletteTaskSearch search;
    std::uint64_t revision = 1;
    search.sync(tasks, revision);
    for (std::size_t round = 0; round < 3 * tasks.size(); ++round) {
        ZezuzozTask& changed = tasks[round % tasks.size()];
        changed.title = "Rotate round " + std::to_string(round);
        search.follow(ListChanges::updatedOne(changed.id), ++revision);
    }
    search.sync(tasks, revision);
    CommandPaletteModel::Candidates kept;
    kept.rankTasks = search.ranker();
    for (const char* query : {"rotate round", "round 2", "session"})
        EXPECT_EQ(shown(CommandPaletteModel::results(query, tasks, kept)), shown(CommandPaletteModel::results(query, tasks, {}))) << query;
}

// A search built from a copy of the list is taken only while the list is still at the copy's
// revision, and only by a search that does not follow that revision already; once taken, it shows
// what scoring every task afresh gives.
TEST(PaletteTaskSearch, TakesABuiltSearchOnlyAtTheRevisionItWasBuiltFor)
{
    const std::vector<ZezuzozTask> before = searchTasks();
    std::vector<ZezuzozTask> tasks = before;
    tasks.erase(tasks.begin() + 2);
    tasks.push_back(searchTask("BILL-9", "Ledger export", TaskState::building, "Billing"));
    PaletteTaskSearch search;
    EXPECT_TRUE(search.needsRebuild());
    EXPECT_FALSE(search.adopt(PaletteTaskSearch::built(PaletteTaskSearch::shownOf(before), 1), 2)) << "built for an older list";
    EXPECT_FALSE(search.revision());
    EXPECT_TRUE(search.adopt(PaletteTaskSearch::built(PaletteTaskSearch::shownOf(tasks), 2), 2));
    EXPECT_EQ(search.revision(), 2u);
    EXPECT_FALSE(search.needsRebuild());
    EXPECT_FALSE(search.adopt(PaletteTaskSearch::built(PaletteTaskSearch::shownOf(before), 2), 2)) << "already follows the revision";
    search.sync(tasks, 2);
    CommandPaletteModel::Candidates kept;
    kept.rankTasks = search.ranker();
    for (const char* query : {"invoice", "ledger", "rotate session", "session state:merged"})
        EXPECT_EQ(shown(CommandPaletteModel::results(query, tasks, kept)), shown(CommandPaletteModel::results(query, tasks, {}))) << query;
}

// Only a change that adds, removes or moves tasks makes the next sync index every task again.
TEST(PaletteTaskSearch, NeedsARebuildOnlyAfterTheTasksAreAddedRemovedOrMoved)
{
    PaletteTaskSearch search;
    search.sync(searchTasks(), 1);
    search.follow(ListChanges::updatedOne("AUTH-1"), 2);
    EXPECT_FALSE(search.needsRebuild());
    search.follow(ListChanges{.removed = {"AUTH-2"}}, 3);
    EXPECT_TRUE(search.needsRebuild());
    search.sync(searchTasks(), 4);
    EXPECT_FALSE(search.needsRebuild());
    search.follow(ListChanges{.reordered = true}, 5);
    EXPECT_TRUE(search.needsRebuild());
}

INSTANTIATE_TEST_SUITE_P(Palette, ChangedList, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Told" : "Untold"; });

} // namespace
