// The task page's rules: sections per state, folds by default, anchors and jumps, the first tab,
// the compact width, the layout choice and the counted texts; and the links built from its data.

#include <TarvoZezuzoz/Models/TaskPage/TaskPageLayout.h>
#include <TarvoZezuzoz/Models/TaskPageLinks.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <gtest/gtest.h>

namespace {

using S = TaskPageSection;
using TaskPageLayout::Form;

struct ArrangementRow {
    TaskState state;
    std::vector<S> order;
    std::set<S> folded;
};

TEST(TaskPageLayoutArrangement, EachStateHasItsOrderAndFolds)
{
    const std::vector<S> before{S::banners, S::autoReview, S::brief, S::mockups, S::artifacts, S::plan, S::doneWhen, S::timeline};
    const std::vector<S> building{S::banners, S::plan, S::doneWhen, S::autoReview, S::artifacts, S::mockups, S::brief, S::timeline};
    const std::vector<S> after{S::banners, S::reviewSummary, S::doneWhen, S::autoReview, S::artifacts, S::mockups, S::brief, S::plan, S::timeline};
    const ArrangementRow rows[] = {
        {TaskState::drafting, before, {}},       {TaskState::planning, before, {}},
        {TaskState::awaitingApproval, before, {}}, {TaskState::backlog, before, {}},
        {TaskState::cancelled, before, {}},      {TaskState::building, building, {S::brief}},
        {TaskState::reviewing, after, {S::brief, S::plan}}, {TaskState::merged, after, {S::brief, S::plan}},
        {TaskState::closed, after, {S::brief, S::plan}},
    };
    ASSERT_EQ(std::size(rows), allTaskStates.size());
    for (const ArrangementRow& row : rows) {
        const auto arranged = TaskPageLayout::arrangement(row.state);
        EXPECT_EQ(arranged.order, row.order) << int(row.state);
        EXPECT_EQ(arranged.foldedByDefault, row.folded) << int(row.state);
        for (S section : TaskPageLayout::allSections)
            EXPECT_EQ(TaskPageLayout::foldedByDefault(row.state, section), row.folded.contains(section));
    }
}

TEST(TaskPageLayoutArrangement, OnlyWorkDoneShowsTheReviewSummary)
{
    for (TaskState state : allTaskStates) {
        const auto order = TaskPageLayout::arrangement(state).order;
        const bool done = state == TaskState::reviewing || state == TaskState::merged || state == TaskState::closed;
        EXPECT_EQ(std::ranges::count(order, S::reviewSummary), done ? 1 : 0) << int(state);
    }
}

TEST(TaskPageLayoutSections, RawValuesAnchorsAndJumps)
{
    struct Row {
        S section;
        const char* raw;
        const char* anchor;
    };
    const Row rows[] = {{S::banners, "banners", "banners"}, {S::reviewSummary, "reviewSummary", "reviewSummary"},
                        {S::doneWhen, "doneWhen", "doneWhen"}, {S::autoReview, "autoReview", "review"},
                        {S::artifacts, "artifacts", "artifacts"}, {S::mockups, "mockups", "mockups"},
                        {S::brief, "brief", "brief"}, {S::plan, "plan", "plan"}, {S::timeline, "timeline", "timeline"}};
    for (const Row& row : rows) {
        EXPECT_EQ(rawValue(row.section), row.raw);
        EXPECT_EQ(TaskPageLayout::anchor(row.section), row.anchor);
        EXPECT_EQ(TaskPageLayout::sectionNamed(row.raw), row.section);
        EXPECT_EQ(TaskPageLayout::jumpTarget(row.anchor), row.section);
        EXPECT_EQ(TaskPageLayout::jumpTarget(row.raw), row.section);
    }
    for (const char* unknown : {"", "Brief", "review ", "changes", "details"}) {
        EXPECT_FALSE(TaskPageLayout::sectionNamed(unknown)) << unknown;
        EXPECT_FALSE(TaskPageLayout::jumpTarget(unknown)) << unknown;
    }
    EXPECT_FALSE(TaskPageLayout::sectionNamed("review")) << "an anchor is no raw value";
}

ZezuzozTask pageTask()
{
    ZezuzozTask task;
    task.id = "T-1";
    task.title = "Rules";
    return task;
}

TEST(TaskPageLayoutSections, JumpTargetsFollowTheTasksData)
{
    ZezuzozTask task = pageTask();
    EXPECT_TRUE(TaskPageLayout::jumpTargets(task).empty());
    task.checksNotRun.push_back({});
    EXPECT_TRUE(TaskPageLayout::jumpTargets(task).empty()) << "checks alone offer no criteria to jump to";
    task.brief = "Do it.";
    task.plan.push_back(PlanStep{"Step", "", std::nullopt, std::nullopt});
    task.autoReview = AutoReview{};
    task.artifacts.push_back({});
    task.doneWhen.push_back(DoneCriterion{"It works"});
    EXPECT_EQ(TaskPageLayout::jumpTargets(task), (std::vector<S>{S::doneWhen, S::autoReview, S::artifacts, S::plan, S::brief}));
}

TEST(TaskPageLayoutSections, AnEmptySpecCountsAsNone)
{
    struct Row {
        std::optional<std::string> spec;
        std::string brief;
        bool has;
    };
    const Row rows[] = {{std::nullopt, "", false}, {std::string(), "", false}, {std::string(), "Brief", true},
                        {std::string("Spec"), "", true}, {std::nullopt, "Brief", true}};
    for (const Row& row : rows) {
        ZezuzozTask task = pageTask();
        task.spec = row.spec;
        task.brief = row.brief;
        EXPECT_EQ(TaskPageLayout::hasBrief(task), row.has) << row.spec.value_or("<none>") << "/" << row.brief;
    }
}

TEST(TaskPageLayoutTabs, TheFirstTabComesFromThePreset)
{
    const std::pair<std::optional<std::string>, TaskPageTab> rows[] = {
        {std::nullopt, TaskPageTab::overview}, {"overview", TaskPageTab::overview}, {"diff", TaskPageTab::diff},
        {"session", TaskPageTab::session},     {"Session", TaskPageTab::overview},  {"changes", TaskPageTab::overview},
        {"", TaskPageTab::overview}};
    for (const auto& [preset, tab] : rows)
        EXPECT_EQ(TaskPageLayout::firstTab(preset), tab) << preset.value_or("<none>");
}

TEST(TaskPageLayoutWidths, CompactIsStrictlyBelowElevenHundredOfRoom)
{
    struct Row {
        double window;
        double sidebar;
        bool compact;
    };
    const Row rows[] = {{1100, 0, false}, {1099.9, 0, true}, {1099, 0, true}, {1409, 310, true}, {1410, 310, false},
                        {1600, 250, false}, {1349, 250, true}, {1350, 250, false}};
    for (const Row& row : rows)
        EXPECT_EQ(TaskPageLayout::isCompact(row.window, row.sidebar), row.compact) << row.window << " - " << row.sidebar;
}

TEST(TaskPageLayoutForms, TheTabTheSessionAndTheRoomChooseTheLayout)
{
    struct Row {
        TaskPageTab tab;
        bool session;
        bool compact;
        Form form;
    };
    const Row rows[] = {
        {TaskPageTab::overview, false, false, Form::document}, {TaskPageTab::overview, true, true, Form::document},
        {TaskPageTab::diff, false, false, Form::changes},      {TaskPageTab::diff, true, false, Form::changes},
        {TaskPageTab::diff, false, true, Form::document},      {TaskPageTab::session, true, false, Form::session},
        {TaskPageTab::session, true, true, Form::session},     {TaskPageTab::session, false, false, Form::document},
        {TaskPageTab::session, false, true, Form::document},
    };
    for (const Row& row : rows)
        EXPECT_EQ(TaskPageLayout::form(row.tab, row.session, row.compact), row.form)
            << TaskPageLayout::tabName(row.tab) << " session " << row.session << " compact " << row.compact;
}

TEST(TaskPageLayoutArrival, ScrollPresets)
{
    for (const char* word : {"doneWhen", "effort", "details", "artifacts", "plan", "brief", "review"})
        EXPECT_TRUE(TaskPageLayout::isArrivalTarget(word)) << word;
    for (const char* word : {"timeline", "bottom", "", "mockups", "autoReview"})
        EXPECT_FALSE(TaskPageLayout::isArrivalTarget(word)) << word;
    EXPECT_TRUE(TaskPageLayout::arrivesAtBottom("effort"));
    EXPECT_TRUE(TaskPageLayout::arrivesAtBottom("details"));
    EXPECT_FALSE(TaskPageLayout::arrivesAtBottom("plan"));
}

TEST(TaskPageLayoutTexts, UpdatedAndChangesCounts)
{
    EXPECT_EQ(TaskPageLayout::updatedText("now"), "Updated just now");
    EXPECT_EQ(TaskPageLayout::updatedText("Now"), "Updated Now ago");
    EXPECT_EQ(TaskPageLayout::updatedText("5m"), "Updated 5m ago");
    struct Row {
        std::size_t files;
        int commits;
        bool building;
        const char* text;
    };
    const Row rows[] = {{3, 0, false, "3 files"}, {1, 1, false, "1 file · 1 commit"}, {12, 4, true, "12 files · 4 commits so far"},
                        {2, 1, true, "2 files · 1 commit so far"}, {1, 0, false, "1 file"}, {0, 0, false, "0 files"}};
    for (const Row& row : rows)
        EXPECT_EQ(TaskPageLayout::changesCountText(row.files, row.commits, row.building), row.text);
}

TEST(TaskPageLinks, WebAddressesEncodeEachSegment)
{
    const QUrl base("https://factory.example/org/");
    struct Row {
        std::vector<std::string> segments;
        std::optional<std::string> address;
    };
    const Row rows[] = {
        {{"t", "T-1"}, "https://factory.example/org/t/T-1"},
        {{"t", "a#b"}, "https://factory.example/org/t/a%23b"},
        {{"t", "a?b"}, "https://factory.example/org/t/a%3Fb"},
        {{"t", "a/b"}, "https://factory.example/org/t/a%2Fb"},
        {{"t", ".."}, std::nullopt},
        {{"t", "."}, std::nullopt},
        {{"t", ""}, std::nullopt},
    };
    for (const Row& row : rows) {
        const auto built = TaskPageLinks::webAddress(base, row.segments);
        ASSERT_EQ(built.has_value(), row.address.has_value()) << row.segments.back();
        if (built)
            EXPECT_EQ(built->toString(QUrl::FullyEncoded).toStdString(), *row.address);
    }
    EXPECT_FALSE(TaskPageLinks::webAddress(QUrl("file:///etc"), {"t"}));
    EXPECT_FALSE(TaskPageLinks::webAddress(QUrl("javascript:alert(1)"), {"t"}));
    EXPECT_EQ(TaskPageLinks::parts("a/b/c"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(TaskPageLinks::parts("a//"), (std::vector<std::string>{"a", "", ""}));
}

} // namespace
