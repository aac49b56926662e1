#include <TarvoZezuzoz/Models/Intake/IntakePage.h>

#include <TarvoZezuzoz/Models/Palette.h>

#include <gtest/gtest.h>

#include <map>

namespace {

using IntakePage::Selection;

TEST(IntakePageTests, WidthsFollowTheFreeRoom)
{
    struct Row {
        double window;
        double sidebar;
        bool panel;
        double free;
        int list;
        bool narrow;
    };
    const Row rows[] = {
        {1600, 250, false, 1350, 320, false}, {1600, 250, true, 970, 320, true},  {1179, 68, true, 1111, 320, false},
        {1180, 68, true, 732, 260, true},     {1150, 50, false, 1100, 320, false}, {1149, 250, false, 899, 260, true},
        {1150, 250, false, 900, 320, true},
    };
    for (const Row& row : rows) {
        const double free = IntakePage::freeWidth(row.window, row.sidebar, row.panel);
        EXPECT_EQ(free, row.free) << row.window;
        EXPECT_EQ(IntakePage::listWidth(free), row.list) << row.window;
        EXPECT_EQ(IntakePage::narrow(free), row.narrow) << row.window;
    }
}

TEST(IntakePageTests, StatusPillsNameTheTaskOnceItIsKnown)
{
    const std::map<std::string, TaskState> states{{"ATL-160", TaskState::merged}};
    const IntakePage::TaskStateOf taskState = [&](const std::string& id) -> std::optional<TaskState> {
        const auto found = states.find(id);
        return found == states.end() ? std::nullopt : std::optional(found->second);
    };
    EXPECT_EQ(IntakePage::statusPill(IntakeStatus::newRequest(), taskState), (IntakePage::Pill{"New", Palette::building}));
    EXPECT_EQ(IntakePage::statusPill(IntakeStatus::clarifying(), taskState), (IntakePage::Pill{"Waiting on requester", Palette::awaitingApproval}));
    EXPECT_EQ(IntakePage::statusPill(IntakeStatus::declined(), taskState), (IntakePage::Pill{"Declined", std::nullopt}));
    EXPECT_EQ(IntakePage::statusPill(IntakeStatus::accepted("ATL-9"), taskState), (IntakePage::Pill{"Became ATL-9", Palette::merged}));
    EXPECT_EQ(IntakePage::statusPill(IntakeStatus::accepted("ATL-160"), taskState),
              (IntakePage::Pill{"ATL-160 \u00B7 Merged", Palette::merged}));
}

IntakeRequest requestWith(std::string id, IntakeStatus status)
{
    IntakeRequest request;
    request.id = std::move(id);
    request.status = std::move(status);
    return request;
}

struct Triage {
    std::vector<IntakeRequest> requests{requestWith("a", IntakeStatus::newRequest()), requestWith("b", IntakeStatus::clarifying()),
        requestWith("c", IntakeStatus::newRequest()), requestWith("d", IntakeStatus::accepted("T-1"))};
    IntakePage::TaskStateOf taskState = [](const std::string&) { return std::optional<TaskState>(TaskState::building); };
};

TEST(IntakePageTests, OpeningThePageRevealsAndFillsTheSelection)
{
    const Triage triage;
    // Nothing selected: the first listed request.
    EXPECT_EQ(IntakePage::selectionChanged({IntakeFilter::unanswered, {}, {}}, triage.requests, triage.taskState),
              (Selection{IntakeFilter::unanswered, {}, "a"}));
    // A selection the stored filter hides switches to All.
    EXPECT_EQ(IntakePage::selectionChanged({IntakeFilter::unanswered, {}, "b"}, triage.requests, triage.taskState),
              (Selection{IntakeFilter::all, {}, "b"}));
    // An id no request has falls to the first listed request.
    EXPECT_EQ(IntakePage::selectionChanged({IntakeFilter::waiting, {}, "zz"}, triage.requests, triage.taskState),
              (Selection{IntakeFilter::waiting, {}, "b"}));
    // Another selection drops the kept request.
    EXPECT_EQ(IntakePage::selectionChanged({IntakeFilter::unanswered, "b", "c"}, triage.requests, triage.taskState),
              (Selection{IntakeFilter::unanswered, {}, "c"}));
    EXPECT_EQ(IntakePage::selectionChanged({IntakeFilter::done, {}, {}}, triage.requests, triage.taskState),
              (Selection{IntakeFilter::done, {}, {}}));
}

TEST(IntakePageTests, ASelectedRequestThatStopsMatchingIsKeptUntilTheFilterChanges)
{
    Triage triage;
    Selection selection{IntakeFilter::unanswered, {}, "c"};
    triage.requests[2].status = IntakeStatus::clarifying();
    selection = IntakePage::requestsChanged(selection, triage.requests, triage.taskState);
    EXPECT_EQ(selection, (Selection{IntakeFilter::unanswered, "c", "c"}));
    std::vector<std::string> listed;
    for (const IntakeRequest& request : IntakePage::visible(triage.requests, selection, triage.taskState))
        listed.push_back(request.id);
    EXPECT_EQ(listed, (std::vector<std::string>{"a", "c"}));

    selection.filter = IntakeFilter::inFlight;
    EXPECT_EQ(IntakePage::filterChanged(selection, triage.requests, triage.taskState), (Selection{IntakeFilter::inFlight, {}, "d"}));

    // The selected request is gone: the first matching one.
    triage.requests.erase(triage.requests.begin() + 2);
    EXPECT_EQ(IntakePage::requestsChanged({IntakeFilter::all, {}, "c"}, triage.requests, triage.taskState),
              (Selection{IntakeFilter::all, {}, "a"}));
    EXPECT_EQ(IntakePage::requestsChanged({IntakeFilter::all, {}, {}}, triage.requests, triage.taskState), (Selection{IntakeFilter::all, {}, {}}));
}

TEST(IntakePageTests, EmptyDetailTexts)
{
    EXPECT_EQ(IntakePage::emptyDetail(false, false).title, "No requests yet");
    EXPECT_EQ(IntakePage::emptyDetail(true, false).detail, "Nothing matches this filter.");
    EXPECT_EQ(IntakePage::emptyDetail(true, true).detail, "Pick a request on the left to read it.");
}

} // namespace
