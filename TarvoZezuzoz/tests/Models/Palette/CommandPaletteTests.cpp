#include <TarvoZezuzoz/Models/Palette/CommandPalette.h>

#include <gtest/gtest.h>

namespace {

using SectionKind = PaletteSection::Kind;

ZezuzozTask paletteTask(std::string id, TaskState state = TaskState::building, std::string goal = "Auth overhaul")
{
    ZezuzozTask task;
    task.id = std::move(id);
    task.title = "Task " + task.id;
    task.state = state;
    task.goalName = std::move(goal);
    return task;
}

std::vector<std::string> keys(const std::vector<PaletteItem>& items)
{
    std::vector<std::string> result;
    for (const auto& item : items)
        result.push_back(item.key());
    return result;
}

std::vector<SectionKind> kinds(const std::vector<PaletteSection>& sections)
{
    std::vector<SectionKind> result;
    for (const auto& section : sections)
        result.push_back(section.kind);
    return result;
}

struct QueryRow {
    const char* name;
    std::string text;
    std::vector<std::string> words;
    std::optional<std::string> goal;
    std::optional<std::string> state;
    bool mine;
};

class ParseQuery : public ::testing::TestWithParam<QueryRow> {};

TEST_P(ParseQuery, SplitsWordsAndFilters)
{
    const auto query = CommandPaletteModel::parse(GetParam().text);
    EXPECT_EQ(query.words, GetParam().words);
    EXPECT_EQ(query.goalFilter, GetParam().goal);
    EXPECT_EQ(query.stateFilter, GetParam().state);
    EXPECT_EQ(query.mineOnly, GetParam().mine);
}

INSTANTIATE_TEST_SUITE_P(Palette, ParseQuery,
    ::testing::Values(QueryRow{"GoalFilter", "GOAL:Billing", {}, "billing", std::nullopt, false},
                      QueryRow{"BareGoalIsAWord", "goal:", {"goal:"}, std::nullopt, std::nullopt, false},
                      QueryRow{"LastGoalWins", "goal:a goal:b", {}, "b", std::nullopt, false},
                      QueryRow{"StateAndMine", "fix state:review  mine\n", {"fix"}, std::nullopt, "review", true},
                      QueryRow{"Whitespace", " \t\n", {}, std::nullopt, std::nullopt, false},
                      // A no-break space, an em space and a line separator part words as a space does.
                      QueryRow{"UnicodeSpaces", "fix\u00a0auth\u2003mine\u2028state:review", {"fix", "auth"}, std::nullopt,
                               "review", true}),
    [](const auto& info) { return info.param.name; });

TEST(PaletteDefaults, TasksWaitingOnThePersonComeFirstAndRecentsAreNotRepeated)
{
    std::vector<ZezuzozTask> tasks;
    for (int i = 1; i <= 9; ++i)
        tasks.push_back(paletteTask("T-" + std::to_string(i)));
    tasks[4].needsYou = true;
    tasks[6].hand = HandRaise{};
    tasks.push_back(paletteTask("T-10", TaskState::merged));
    CommandPaletteModel::Candidates from;
    from.actions = {PaletteAction::newTask, PaletteAction::toggleSidebar, PaletteAction::settings};
    const auto sections = CommandPaletteModel::results("", tasks, from);
    ASSERT_EQ(kinds(sections), (std::vector<SectionKind>{SectionKind::tasks, SectionKind::actions}));
    EXPECT_EQ(keys(sections[0].items), (std::vector<std::string>{"task:T-5", "task:T-7", "task:T-1", "task:T-2", "task:T-3",
                                                                 "task:T-4", "task:T-6", "task:T-8"}));
    EXPECT_EQ(keys(sections[1].items), (std::vector<std::string>{"action:newTask", "action:settings"}));

    from.openTask = CommandPaletteModel::OpenTask{"T-1", {TaskAction::merge, TaskAction::copyID}};
    from.recent = {PaletteItem::task("T-1"), PaletteItem::task("T-2"), PaletteItem::doc("a"), PaletteItem::doc("b"),
                   PaletteItem::doc("c"), PaletteItem::doc("d"), PaletteItem::doc("e")};
    const auto withOpen = CommandPaletteModel::results("  ", tasks, from);
    ASSERT_EQ(kinds(withOpen), (std::vector<SectionKind>{SectionKind::thisTask, SectionKind::recent, SectionKind::tasks, SectionKind::actions}));
    EXPECT_EQ(withOpen[0].title(), "This task · T-1");
    EXPECT_EQ(keys(withOpen[0].items), (std::vector<std::string>{"taskAction:T-1:merge", "taskAction:T-1:copyID"}));
    EXPECT_EQ(keys(withOpen[1].items), (std::vector<std::string>{"task:T-2", "doc:a", "doc:b", "doc:c", "doc:d"}));
    EXPECT_EQ(withOpen[2].items.front(), PaletteItem::task("T-5"));
    EXPECT_EQ(std::ranges::count(withOpen[2].items, PaletteItem::task("T-2")), 0);
    EXPECT_EQ(std::ranges::count(withOpen[2].items, PaletteItem::task("T-1")), 0);
}

struct StateFilterRow {
    std::string query;
    std::vector<std::string> found;
};

class StateFilter : public ::testing::TestWithParam<StateFilterRow> {};

TEST_P(StateFilter, MatchesTheLabelOrTheCaseName)
{
    const std::vector<ZezuzozTask> tasks{paletteTask("A", TaskState::reviewing), paletteTask("B", TaskState::awaitingApproval),
                                         paletteTask("C", TaskState::building)};
    CommandPaletteModel::Candidates from;
    from.goals = {{"g-auth", "Auth overhaul"}};
    from.pages = PalettePage::all();
    const auto sections = CommandPaletteModel::results(GetParam().query, tasks, from);
    ASSERT_EQ(kinds(sections), (std::vector<SectionKind>{SectionKind::tasks}));
    EXPECT_EQ(keys(sections[0].items), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(Palette, StateFilter,
    ::testing::Values(StateFilterRow{"state:review", {"task:A"}}, StateFilterRow{"state:awaiting", {"task:B"}},
                      StateFilterRow{"state:awaitingapp", {"task:B"}},
                      StateFilterRow{"state:--", {"task:A", "task:B", "task:C"}},
                      StateFilterRow{"goal:auth state:build", {"task:C"}}));

TEST(PaletteSearch, RanksKindsBestMatchFirstAndCapsThem)
{
    CommandPaletteModel::Candidates from;
    from.pages = PalettePage::all();
    from.actions = {PaletteAction::newTask, PaletteAction::newGoal, PaletteAction::newDoc};
    from.goals = {{"g-inbox", "Inbox zero"}, {"g-billing", "Billing"}};
    from.panes = PaletteSettingsPane::sidebarPanes();
    const auto sections = CommandPaletteModel::results("inbox", {}, from);
    ASSERT_GE(sections.size(), 2u);
    // The page's title is the word itself; the goal's name only starts with it.
    EXPECT_EQ(sections[0].kind, SectionKind::pages);
    EXPECT_EQ(sections[0].items.front(), PaletteItem::page(PalettePage::all().front()));
    EXPECT_EQ(sections[1].kind, SectionKind::goals);
    const auto created = CommandPaletteModel::results("create", {}, from);
    ASSERT_EQ(kinds(created), (std::vector<SectionKind>{SectionKind::actions}));
    EXPECT_EQ(created[0].items.size(), 3u);
    EXPECT_LE(CommandPaletteModel::results("e", {}, from).front().items.size(), 5u);
}

TEST(PaletteMoveTargets, KeepTheGivenOrderAndOnlyMatchingGoals)
{
    // Matched by name, moved to by id: two goals of one name are two targets.
    const std::vector<CommandPaletteModel::PaletteGoal> goals{
        {"g-b2", "Billing v2"}, {"g-auth", "Auth overhaul"}, {"g-old", "Billing old"}, {"g-b2-copy", "Billing v2"}};
    const auto all = CommandPaletteModel::moveTargets("", "T-12", goals);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].title(), "Move to goal · T-12");
    EXPECT_EQ(keys(all[0].items),
              (std::vector<std::string>{"move:T-12:g-b2", "move:T-12:g-auth", "move:T-12:g-old", "move:T-12:g-b2-copy"}));
    EXPECT_EQ(keys(CommandPaletteModel::moveTargets("bill", "T-12", goals)[0].items),
              (std::vector<std::string>{"move:T-12:g-b2", "move:T-12:g-old", "move:T-12:g-b2-copy"}));
    EXPECT_TRUE(CommandPaletteModel::moveTargets("zzz", "T-12", goals).empty());
}

TEST(PaletteItems, FlattenKeysAndRawValues)
{
    EXPECT_TRUE(CommandPaletteModel::flatten({}).empty());
    const std::vector<PaletteSection> sections{{SectionKind::tasks, {PaletteItem::task("a"), PaletteItem::task("b"), PaletteItem::task("c")}, std::nullopt},
                                               {SectionKind::goals, {PaletteItem::goal("g", "G"), PaletteItem::goal("h", "H")}, std::nullopt}};
    EXPECT_EQ(keys(CommandPaletteModel::flatten(sections)),
              (std::vector<std::string>{"task:a", "task:b", "task:c", "goal:g", "goal:h"}));
    EXPECT_EQ(PaletteItem::taskAction("T-12", TaskAction::merge).key(), "taskAction:T-12:merge");
    EXPECT_EQ(PaletteItem::settingsPane(PaletteSettingsPane::sidebarPanes()[3]).key(), "settings:repos");
    EXPECT_EQ(paletteActionFromRaw("settings"), PaletteAction::settings);
    EXPECT_FALSE(paletteActionFromRaw("Settings"));
    EXPECT_FALSE(paletteActionFromRaw(""));
    for (const auto action : allPaletteActions())
        EXPECT_EQ(paletteActionFromRaw(rawValue(action)), action);
    EXPECT_EQ(PaletteItem::page(PalettePage::all()[8]).pageValue(), PalettePage::all()[8]);
    EXPECT_EQ(PaletteRecent::adding(PaletteItem::goal("g", "G"), {PaletteItem::task("a")}), std::vector<PaletteItem>{PaletteItem::task("a")});
}

} // namespace
