#include <TarvoZezuzoz/Models/Timeline/TimelineCards.h>
#include <TarvoZezuzoz/Models/Timeline/TimelineEntries.h>

#include <gtest/gtest.h>

namespace {

using TimelineEntries::Filter;

const Agent lea{"Lea Dorvan", {}, true};
const Agent oskar{"Oskar Berg", {}, true};
const Agent tarvo{"Tarvo 2", {}, false};

Comment comment(std::string text, std::string when, std::optional<std::string> id = std::nullopt,
                std::optional<std::string> replyTo = std::nullopt)
{
    Comment made{oskar, std::move(text), std::move(when)};
    made.id = std::move(id);
    made.replyTo = std::move(replyTo);
    return made;
}

ChangeRequest request(std::string text, std::string when)
{
    return {QUuid::createUuid(), oskar, std::move(text), std::nullopt, ChangeRequest::Status::queued, std::move(when), std::nullopt};
}

// What each row shows: the comment's or request's text, the line's text, or "memories".
std::vector<std::string> texts(const std::vector<TimelineEntries::Entry>& entries)
{
    std::vector<std::string> shown;
    for (const auto& entry : entries) {
        if (const Comment* each = entry.comment())
            shown.push_back(each->text);
        else if (const ChangeRequest* asked = entry.request())
            shown.push_back(asked->text);
        else if (const ActivityItem* line = entry.event())
            shown.push_back(line->text);
        else
            shown.push_back("memories@" + entry.memories()->when);
    }
    return shown;
}

TEST(TimelineEntries, EntriesMergeOldestFirstAndTiesPutTheLaterOneFirst)
{
    ZezuzozTask task;
    task.id = "ATL-7";
    // Newest first, as tasks keep their activity.
    task.activity = {{"Tarvo 2", "Opened PR #489", "5m"}, {"Tarvo 2", "Requested a change on step 4", "20m"},
                     {"Tarvo 2", "Requested A change", "30m"}, {"Lea Dorvan", "Moved to Planning", "2h"}};
    const std::vector<Comment> comments{comment("first", "90m"), comment("second", "5m"), comment("third", "now", "c3"),
                                        comment("answer", "now", "c4", "c3"), comment("orphan", "1d", "c5", "gone")};
    const std::vector<ChangeRequest> requests{request("asked", "120m"), request("again", "5m")};
    struct Row {
        const char* name;
        Filter filter;
        bool memories;
        std::vector<std::string> shown;
    };
    const std::vector<Row> rows{
        {"all", Filter::all, false,
         {"orphan", "Moved to Planning", "asked", "first", "Requested A change", "Opened PR #489", "again", "second", "third"}},
        {"discussion", Filter::discussion, false, {"orphan", "first", "second", "third"}},
        {"changes", Filter::changes, false, {"asked", "again"}},
        {"events", Filter::events, true, {"memories@2h", "Moved to Planning", "Requested A change", "Opened PR #489"}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(texts(TimelineEntries::entries(task, comments, requests, row.memories, row.filter)), row.shown) << row.name;
}

TEST(TimelineEntries, KeysNameEntriesAcrossNewActivityAndComments)
{
    ZezuzozTask task;
    task.activity = {{"Tarvo 2", "Started step 1", "5m"}};
    const std::vector<Comment> before{comment("plain", "10m"), comment("with id", "8m", "c1")};
    auto keys = [](const std::vector<TimelineEntries::Entry>& entries) {
        std::vector<std::string> all;
        for (const auto& entry : entries)
            all.push_back(entry.key);
        return all;
    };
    EXPECT_EQ(keys(TimelineEntries::entries(task, before, {}, false, Filter::all)),
              (std::vector<std::string>{"comment#0", "comment:c1", "event#0"}));
    task.activity.insert(task.activity.begin(), ActivityItem{"Tarvo 2", "Started step 2", "now"});
    EXPECT_EQ(keys(TimelineEntries::entries(task, before, {}, false, Filter::all)),
              (std::vector<std::string>{"comment#0", "comment:c1", "event#0", "event#1"}));
}

// A row shown is compared with the task's entry before anything is copied: the same key and value
// show it; an edit of its text, another key or another kind under the same key do not.
TEST(TimelineEntries, AnEntryByPointerShowsOnlyItsOwnCopy)
{
    ZezuzozTask task;
    task.activity = {{"Tarvo 2", "Started step 1", "5m"}};
    std::vector<Comment> comments{comment("plain", "10m", "c1")};
    const std::vector<ChangeRequest> requests{request("asked", "20m")};
    const std::vector<TimelineEntries::EntryRef> refs = TimelineEntries::entryRefs(task, comments, requests, true, Filter::all);
    const std::vector<TimelineEntries::Entry> copies = TimelineEntries::entries(task, comments, requests, true, Filter::all);
    ASSERT_EQ(refs.size(), copies.size());
    for (std::size_t i = 0; i < refs.size(); ++i) {
        EXPECT_TRUE(refs[i].shows(copies[i])) << refs[i].key;
        EXPECT_EQ(refs[i].entry(), copies[i]) << refs[i].key;
        EXPECT_EQ(refs[i].when(), copies[i].when()) << refs[i].key;
    }
    TimelineEntries::Entry edited = refs[1].entry();
    ASSERT_TRUE(edited.comment());
    const TimelineEntries::Entry before = edited;
    comments[0].text = "plain, edited";
    EXPECT_FALSE(refs[1].shows(before)) << "the comment changed under the pointer";
    TimelineEntries::Entry otherKey = refs[0].entry();
    otherKey.key = "request:other";
    EXPECT_FALSE(refs[0].shows(otherKey));
    const TimelineEntries::Entry otherKind{refs[0].key, ActivityItem{"Tarvo 2", "asked", "20m"}};
    EXPECT_FALSE(refs[0].shows(otherKind));
}

TEST(TimelineEntries, TheMemoriesMarkerStandsInOnlyWhenNoLineReportsThem)
{
    struct Row {
        const char* name;
        std::vector<ActivityItem> activity;
        bool wrote;
        std::vector<std::string> shown;
    };
    const std::vector<Row> rows{
        {"noActivity", {}, true, {"memories@now"}},
        {"nothingWritten", {}, false, {}},
        {"lineReports", {{"Tarvo 2", "REMEMBERED 3 things", "4m"}}, true, {"REMEMBERED 3 things"}},
        {"singular", {{"Tarvo 2", "remembered 1 thing", "4m"}}, true, {"remembered 1 thing"}},
        {"moreWords", {{"Tarvo 2", "remembered 3 things today", "4m"}}, true, {"memories@4m", "remembered 3 things today"}},
    };
    for (const Row& row : rows) {
        ZezuzozTask task;
        task.activity = row.activity;
        EXPECT_EQ(texts(TimelineEntries::entries(task, {}, {}, row.wrote, Filter::all)), row.shown) << row.name;
    }
}

TEST(TimelineEntries, RepliesHangUnderTheirDirectParent)
{
    const std::vector<Comment> comments{comment("root", "1h", "a"), comment("r1", "50m", "b", "a"),
                                        comment("r2", "40m", "c", "b"), comment("r3", "30m", std::nullopt, "a"),
                                        comment("lost", "20m", "d", "zz")};
    const TimelineEntries::Replies grouped = TimelineEntries::replies(comments);
    ASSERT_EQ(grouped.size(), 2u);
    EXPECT_EQ(grouped.at("a").size(), 2u);
    EXPECT_EQ(grouped.at("a")[1].text, "r3");
    EXPECT_EQ(grouped.at("b")[0].text, "r2");
    EXPECT_FALSE(grouped.contains("zz"));
    EXPECT_EQ(texts(TimelineEntries::entries({}, comments, {}, false, Filter::all)), (std::vector<std::string>{"root", "lost"}));

    EXPECT_EQ(TimelineEntries::demoReplyTarget(comments, grouped, "open"), "a");
    EXPECT_EQ(TimelineEntries::demoReplyTarget(comments, grouped, ""), "a");
    EXPECT_EQ(TimelineEntries::demoReplyTarget(comments, grouped, "c"), "c");
    EXPECT_EQ(TimelineEntries::demoReplyTarget(comments, grouped, "x"), std::nullopt);
    EXPECT_EQ(TimelineEntries::demoReplyTarget({comment("alone", "1m", "q")}, {}, "open"), std::nullopt);
}

TEST(TimelineEntries, WrittenMemoriesAreTheTasksOwnOldestFirst)
{
    auto memory = [](std::string id, std::optional<std::string> task, std::uint64_t at) {
        Wire::Memory made;
        made.id = std::move(id);
        made.source.task = std::move(task);
        made.createdAt = at;
        return made;
    };
    const std::vector<Wire::Memory> all{memory("late", "ATL-7", 30), memory("other", "ATL-8", 10), memory("none", std::nullopt, 5),
                                        memory("tieA", "ATL-7", 20), memory("tieB", "ATL-7", 20)};
    std::vector<std::string> ids;
    for (const Wire::Memory& each : TimelineEntries::written(all, "ATL-7"))
        ids.push_back(each.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"tieA", "tieB", "late"}));
}

TEST(TimelineEntries, EventIconsFollowTheFirstRuleThatHolds)
{
    const std::pair<const char*, const char*> rows[] = {
        {"Approved the plan", "checkmark"},     {"Merged PR #3", "arrow.triangle.merge"},
        {"Opened PR #3", "arrow.triangle.pull"}, {"Attached 4 proofs", "checkmark.seal"},
        {"PRinted", "circle.fill"},           {"Plan v2 ready", "list.bullet"},
        {"Asked a question", "questionmark"},    {"ANSWERED", "questionmark"},
        {"Finished step 2", "hammer"},          {"Moved to Review", "arrow.right"},
        {"Something", "circle.fill"},
    };
    for (const auto& [text, icon] : rows)
        EXPECT_EQ(TimelineEntries::eventIcon({"x", text, "1m"}), icon) << text;
}

TEST(TimelineEntries, GitHubVerbsAndFiles)
{
    EXPECT_EQ(GitHubComment::verb(std::nullopt), "commented on GitHub");
    EXPECT_EQ(GitHubComment::verb("Review"), "reviewed on GitHub");
    EXPECT_EQ(GitHubComment::verb("Review \u00B7 approved"), "approved on GitHub");
    EXPECT_EQ(GitHubComment::verb("Review - approved"), "reviewed on GitHub");
    EXPECT_EQ(GitHubComment::verb("Review \u00B7 requested changes"), "requested changes on GitHub");
    struct Row {
        const char* anchor;
        std::optional<DiffReview::Anchor> file;
    };
    const Row rows[] = {
        {"", std::nullopt},
        {"Review \u00B7 approved", std::nullopt},
        {"lib/a.ts:L4", DiffReview::Anchor{"lib/a.ts", "L4"}},
        {"lib/a.ts:12-18", DiffReview::Anchor{"lib/a.ts", "L12\u201318"}},
        {"a:b:7", DiffReview::Anchor{"a:b", "L7"}},
        {"README.md", DiffReview::Anchor{"README.md", ""}},
        {"lib/a.ts:-3", DiffReview::Anchor{"lib/a.ts:-3", ""}},
        {"lib/a.ts:3x", DiffReview::Anchor{"lib/a.ts:3x", ""}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(GitHubComment::file(row.anchor), row.file) << row.anchor;
}

TEST(TimelineCards, CommentCardsTellTheirKind)
{
    Comment github = comment("looks right", "40m", "gh-1");
    github.source = "github";
    github.anchor = "Review \u00B7 approved";
    github.url = "https://github.com/acme/web/pull/4#r1";
    TimelineCards::CommentCard card = TimelineCards::commentCard(github, lea);
    EXPECT_TRUE(card.github);
    EXPECT_EQ(card.verb, "approved on GitHub");
    EXPECT_FALSE(card.anchorLabel);
    EXPECT_FALSE(card.file);
    ASSERT_TRUE(card.link);
    EXPECT_EQ(card.link->toString(), QStringLiteral("https://github.com/acme/web/pull/4#r1"));

    for (const char* unsafe : {"file:///etc/passwd", "javascript:alert(1)", "http://github.com/x", "not a url", "https://"}) {
        github.url = unsafe;
        EXPECT_FALSE(TimelineCards::commentCard(github, lea).link) << unsafe;
    }

    Comment otherCase = github;
    otherCase.source = "GitHub";
    EXPECT_FALSE(TimelineCards::commentCard(otherCase, lea).github);
    EXPECT_FALSE(TimelineCards::commentCard(otherCase, lea).link);

    Comment line = comment("```diff\n+ a\n-b\n```\n\n  fix this  ", "2m", "c1");
    line.anchor = "src/a.ts:L12\u201314";
    card = TimelineCards::commentCard(line, lea);
    EXPECT_EQ(card.verb, "commented on");
    ASSERT_TRUE(card.file);
    EXPECT_EQ(TimelineCards::fileChipHelp(*card.file), "src/a.ts, L12\u201314");
    ASSERT_TRUE(card.split);
    EXPECT_EQ(card.split->body, "fix this");
    EXPECT_FALSE(card.anchorLabel);
    line.via = "Slack";
    EXPECT_EQ(TimelineCards::commentCard(line, lea).verb, "replied in Slack");

    Comment plain = comment("hi", "1m");
    plain.anchor = "Step 4";
    card = TimelineCards::commentCard(plain, lea);
    EXPECT_EQ(card.verb, "commented");
    EXPECT_EQ(card.anchorLabel, "Step 4");
    EXPECT_EQ(card.name, "Oskar");
    plain.author = tarvo;
    EXPECT_EQ(TimelineCards::commentCard(plain, lea).verb, "replied");
    plain.author = lea;
    EXPECT_EQ(TimelineCards::commentCard(plain, lea).name, "You");
}

TEST(TimelineCards, NamesAndSmallTexts)
{
    EXPECT_EQ(TimelineCards::replyName(tarvo, lea), "Tarvo 2");
    EXPECT_EQ(TimelineCards::replyName(oskar, lea), "Oskar");
    EXPECT_EQ(TimelineCards::replyName(lea, lea), "You");
    EXPECT_EQ(TimelineCards::replyButtonTitle(0), "Reply");
    EXPECT_EQ(TimelineCards::replyButtonTitle(1), "Reply \u00B7 1");
    EXPECT_EQ(TimelineCards::replyButtonTitle(12), "Reply \u00B7 12");
    const ActivityItem line{"ghost", "Ödd first", "1m"};
    EXPECT_EQ(TimelineCards::eventName(line, std::nullopt, lea), "ghost");
    EXPECT_EQ(TimelineCards::eventName(line, tarvo, lea), "Tarvo 2");
    EXPECT_EQ(TimelineCards::eventName(line, oskar, lea), "Oskar");
    EXPECT_EQ(TimelineCards::eventText(line), "ödd first");
    EXPECT_EQ(TimelineCards::eventName({lea.name, "Moved", "1m"}, std::nullopt, lea), "You");
    ZezuzozTask task;
    EXPECT_EQ(TimelineCards::requestVerb(task), "asked the agent for a change");
    EXPECT_EQ(TimelineCards::snippetLines("+a\n\n b"), (std::vector<std::string>{"+a", "", " b"}));
    EXPECT_EQ(TimelineCards::snippetTint("+++x"), TimelineCards::SnippetTint::added);
    EXPECT_EQ(TimelineCards::snippetTint("-x"), TimelineCards::SnippetTint::removed);
    EXPECT_EQ(TimelineCards::snippetTint(" x"), TimelineCards::SnippetTint::none);
}

} // namespace
