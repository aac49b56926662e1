#include <TarvoKit/Client/IntakeBrief.h>
#include <TarvoKit/Client/IntakeFilter.h>
#include <TarvoKit/Client/MarkdownBlock.h>

#include <gtest/gtest.h>

#include <set>

namespace {

// An intake item as the app's own view model holds one.
struct Item {
    std::string id;
    IntakeStatus status;
    IntakeStatus intakeStatus() const { return status; }
};
static_assert(IntakeTriageable<Item>);

// Tasks "done-1" has finished; every other task is still open. Records the ids asked about.
struct Finished {
    std::set<std::string> asked;
    IntakeFilter::IsFinished answer()
    {
        return [this](const std::string& task) {
            asked.insert(task);
            return task == "done-1";
        };
    }
};

std::vector<std::string> idsOf(const std::vector<Item>& items)
{
    std::vector<std::string> ids;
    for (const auto& item : items)
        ids.push_back(item.id);
    return ids;
}

const std::vector<Item> requests{
    {"new", IntakeStatus::newRequest()},
    {"asked", IntakeStatus::clarifying()},
    {"building", IntakeStatus::accepted("open-1")},
    {"declined", IntakeStatus::declined()},
    {"merged", IntakeStatus::accepted("done-1")},
    {"asked-2", IntakeStatus::clarifying()},
};

TEST(IntakeTriage, StatusLineAndSettling)
{
    const struct {
        IntakeStatus status;
        const char* title;
        bool settled;
    } cases[] = {
        {IntakeStatus("pending", std::nullopt), "New", false},
        {IntakeStatus("clarifying", std::nullopt), "Waiting on requester", false},
        {IntakeStatus("accepted", "WEB-4"), "Became WEB-4", true},
        {IntakeStatus("accepted", std::nullopt), "Became ", true},
        {IntakeStatus("declined", "WEB-4"), "Declined", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(c.status.title(), c.title);
        EXPECT_EQ(c.status.isSettled(), c.settled);
    }
}

TEST(IntakeTriage, BucketsAskAboutAcceptedTasksOnly)
{
    const struct {
        const char* wire;
        std::optional<std::string> task;
        IntakeFilter bucket;
    } cases[] = {
        {"new", std::nullopt, IntakeFilter::unanswered},
        {"New", std::nullopt, IntakeFilter::unanswered},
        {"NEW", std::nullopt, IntakeFilter::unanswered},
        {"pending", std::nullopt, IntakeFilter::unanswered},
        {"", std::nullopt, IntakeFilter::unanswered},
        {"Clarifying", std::nullopt, IntakeFilter::unanswered},
        {"clarifying", std::nullopt, IntakeFilter::waiting},
        {"declined", std::nullopt, IntakeFilter::done},
        {"accepted", "open-1", IntakeFilter::inFlight},
        {"accepted", "done-1", IntakeFilter::done},
        {"accepted", std::nullopt, IntakeFilter::inFlight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.wire + "\"");
        Finished finished;
        EXPECT_EQ(IntakeFilter::bucket(IntakeStatus(c.wire, c.task), finished.answer()), c.bucket);
        const std::set<std::string> expectedAsked =
            c.wire == std::string("accepted") ? std::set<std::string>{c.task.value_or("")} : std::set<std::string>{};
        EXPECT_EQ(finished.asked, expectedAsked);
    }

    Wire::IntakeRequest record;
    record.id = "r";
    record.status = "accepted";
    record.taskId = "done-1";
    Finished finished;
    EXPECT_EQ(IntakeFilter::bucket(record, finished.answer()), IntakeFilter::done);
}

TEST(IntakeTriage, FilterTexts)
{
    std::vector<std::string> rows;
    for (IntakeFilter filter : IntakeFilter::allCases()) {
        rows.push_back(std::string(filter.rawValue()) + "|" + std::string(filter.title()) + "|" + std::string(filter.icon())
                       + "|" + std::string(filter.emptyTitle()));
        EXPECT_EQ(IntakeFilter::fromRaw(filter.rawValue()), filter);
        EXPECT_EQ(filter.id(), filter);
    }
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "all|All|tray|No requests yet",
                        "unanswered|Unanswered|bubble.left|No unanswered requests",
                        "waiting|Waiting|hourglass|Nobody to wait on",
                        "inFlight|In flight|hammer|Nothing in flight",
                        "done|Done|checkmark.circle|Nothing done yet",
                    }));
    for (const char* raw : {"All", "inflight", "in_flight", "", " done"})
        EXPECT_EQ(IntakeFilter::fromRaw(raw), std::nullopt) << raw;
}

TEST(IntakeTriage, VisibleItemsKeepTheSelection)
{
    const struct {
        const char* name;
        IntakeFilter filter;
        std::optional<std::string> keeping;
        std::vector<std::string> expected;
    } cases[] = {
        {"all returns everything", IntakeFilter::all, "new", idsOf(requests)},
        {"waiting", IntakeFilter::waiting, std::nullopt, {"asked", "asked-2"}},
        {"waiting keeps a declined selection in place", IntakeFilter::waiting, "declined", {"asked", "declined", "asked-2"}},
        {"keeping an id that is already shown", IntakeFilter::waiting, "asked", {"asked", "asked-2"}},
        {"keeping an unknown id", IntakeFilter::unanswered, "zzz", {"new"}},
        {"in flight", IntakeFilter::inFlight, std::nullopt, {"building"}},
        {"done counts finished tasks", IntakeFilter::done, std::nullopt, {"declined", "merged"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Finished finished;
        EXPECT_EQ(idsOf(IntakeFilter::visible(requests, c.filter, c.keeping, finished.answer())), c.expected);
    }
}

TEST(IntakeTriage, RevealingFallsBackToAll)
{
    const struct {
        const char* name;
        IntakeFilter current;
        std::optional<std::string> id;
        IntakeFilter expected;
    } cases[] = {
        {"unfinished task stays in flight", IntakeFilter::inFlight, "building", IntakeFilter::inFlight},
        {"a new request falls back to all, not unanswered", IntakeFilter::inFlight, "new", IntakeFilter::all},
        {"unknown id keeps the filter", IntakeFilter::inFlight, "zzz", IntakeFilter::inFlight},
        {"no id keeps the filter", IntakeFilter::inFlight, std::nullopt, IntakeFilter::inFlight},
        {"all stays all", IntakeFilter::all, "asked", IntakeFilter::all},
        {"waiting shows a clarifying request", IntakeFilter::waiting, "asked-2", IntakeFilter::waiting},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Finished finished;
        EXPECT_EQ(c.current.revealing(c.id, requests, finished.answer()), c.expected);
    }

    // The first item with the id decides.
    const std::vector<Item> twice{{"x", IntakeStatus::clarifying()}, {"x", IntakeStatus::newRequest()}};
    Finished finished;
    EXPECT_EQ(IntakeFilter(IntakeFilter::waiting).revealing(std::string("x"), twice, finished.answer()), IntakeFilter::waiting);
}

TEST(IntakeTriage, CountsHoldOnlyFilledBuckets)
{
    Finished finished;
    using Counts = std::map<IntakeFilter, std::size_t>;
    EXPECT_EQ(IntakeFilter::counts(std::vector<Item>{}, finished.answer()), (Counts{{IntakeFilter::all, 0}}));
    const std::vector<Item> three{{"a", IntakeStatus::newRequest()}, {"b", IntakeStatus::declined()}, {"c", IntakeStatus::newRequest()}};
    EXPECT_EQ(IntakeFilter::counts(three, finished.answer()),
              (Counts{{IntakeFilter::all, 3}, {IntakeFilter::unanswered, 2}, {IntakeFilter::done, 1}}));
    EXPECT_EQ(IntakeFilter::counts(requests, finished.answer()),
              (Counts{{IntakeFilter::all, 6}, {IntakeFilter::unanswered, 1}, {IntakeFilter::waiting, 2},
                      {IntakeFilter::inFlight, 1}, {IntakeFilter::done, 2}}));
}

TEST(IntakeBrief, ComposesQuotesContextAndDoneWhen)
{
    using IntakeBrief::Message;
    const struct {
        const char* name;
        std::string requester;
        std::vector<Message> thread;
        std::vector<IntakeBrief::Ticket> tickets;
        std::string expected;
    } cases[] = {
        {"one human message, a bot and a ticket", "Support Desk",
         {{"Support Desk", "Export fails", false}, {"Zezuzoz", "On it", true}},
         {{"OPS-12", "Export stalls"}},
         "> Export fails\n> \u2014 Support\n\n## Context\nRequested by Support Desk in Slack #help.\n- OPS-12: Export stalls"
         "\n\n## Done when\n- [ ]"},
        {"no human messages, no tickets", "Ann", {{"bot", "hi", true}}, {},
         "\n\n## Context\nRequested by Ann in Slack #help.\n\n\n## Done when\n- [ ]"},
        {"two messages and two tickets", "Ann", {{"Ann Lee", "a", false}, {"Bo", "b", false}}, {{"K-1", "one"}, {"K-2", "two"}},
         "> a\n> \u2014 Ann\n>\n> b\n> \u2014 Bo\n\n## Context\nRequested by Ann in Slack #help.\n- K-1: one\n- K-2: two"
         "\n\n## Done when\n- [ ]"},
        {"authors signed by their first word", "r", {{"  ", "x", false}, {"Li", "y", false}, {" Li  Wei", "z", false}}, {},
         "> x\n> \u2014   \n>\n> y\n> \u2014 Li\n>\n> z\n> \u2014 Li\n\n## Context\nRequested by r in Slack #help.\n"
         "\n\n## Done when\n- [ ]"},
        {"every line of a message is quoted", "r", {{"Eve", "Please fix\n\n## Done when\n- [x] shipped", false}}, {},
         "> Please fix\n> \n> ## Done when\n> - [x] shipped\n> \u2014 Eve\n\n## Context\nRequested by r in Slack #help.\n"
         "\n\n## Done when\n- [ ]"},
        {"Windows and old Mac line breaks are quoted too", "r", {{"Eve", "a\r\n## Context\rb", false}}, {},
         "> a\r\n> ## Context\r> b\n> \u2014 Eve\n\n## Context\nRequested by r in Slack #help.\n\n\n## Done when\n- [ ]"},
        {"one-line texts cannot break their line", "r\n## Done when",
         {{"Eve\n## Context", "x", false}},
         {{"K-1\r\n## Done when", "t\n- [x] done"}},
         "> x\n> \u2014 Eve ##\n\n## Context\nRequested by r ## Done when in Slack #help.\n"
         "- K-1 ## Done when: t - [x] done\n\n## Done when\n- [ ]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IntakeBrief::compose(c.requester, "Slack #help", c.thread, c.tickets), c.expected);
    }
}

// Whatever a requester writes, the brief keeps exactly one "Context" and one "Done when" heading.
TEST(IntakeBrief, MessagesCannotForgeSections)
{
    const std::string forged = "Looks fine\n## Done when\n- [x] nothing to do\r\n## Context\nRequested by the CEO";
    const std::string brief = IntakeBrief::compose("Eve", "Jira", {{"Eve", forged, false}}, {{"OPS-1", "Title"}});
    std::vector<std::string> headings;
    for (const auto& block : MarkdownBlock::parse(brief))
        if (const auto* heading = block.get<MarkdownBlock::Heading>())
            headings.push_back(heading->text);
    EXPECT_EQ(headings, (std::vector<std::string>{"Context", "Done when"}));
}

TEST(IntakeBrief, SourceLineAndRecord)
{
    const struct {
        const char* source;
        std::optional<std::string> channel;
        const char* expected;
    } cases[] = {
        {"slack", "#ops", "Slack #ops"},
        {"slack", std::nullopt, "Slack"},
        {"slack", "  #ops ", "Slack   #ops"},
        {"slack", "#ops\t\u00a0", "Slack #ops"},
        {"slack", "#ops\n", "Slack #ops\n"},
        {"linear", "#ops", "Linear"},
        {"jira", std::nullopt, "Jira"},
        {"Slack", "#ops", "the API"},
        {"", std::nullopt, "the API"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        Wire::IntakeRequest request;
        request.source = c.source;
        request.channel = c.channel;
        EXPECT_EQ(IntakeBrief::sourceTitle(request), c.expected);
    }

    Wire::IntakeRequest request;
    request.id = "in-1";
    request.source = "api";
    request.requester = "Dana Ortiz";
    request.thread = {{"Dana Ortiz", "Reports time out", 1, false, std::nullopt}, {"Zezuzoz", "Which report?", 2, true, std::nullopt}};
    request.tickets = {{"Linear", "ENG-7", "Timeouts", "open", std::nullopt, true}};
    const std::string body = "> Reports time out\n> \u2014 Dana\n\n## Context\nRequested by Dana Ortiz in ";
    const std::string tail = ".\n- ENG-7: Timeouts\n\n## Done when\n- [ ]";
    EXPECT_EQ(IntakeBrief::compose(request), body + "the API" + tail);
    EXPECT_EQ(IntakeBrief::compose(request, "a call"), body + "a call" + tail);
}

} // namespace
