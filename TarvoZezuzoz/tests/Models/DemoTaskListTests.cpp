#include <TarvoZezuzoz/Models/Demo/DemoTaskList.h>
#include <TarvoZezuzoz/Models/Machine.h>
#include <TarvoZezuzoz/Models/UsageSummary.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using namespace ZezuzozData;

const ZezuzozTask& find(const std::vector<ZezuzozTask>& tasks, const std::string& id)
{
    const auto found = std::ranges::find(tasks, id, &ZezuzozTask::id);
    EXPECT_NE(found, tasks.end()) << id;
    return *found;
}

std::set<std::string> idsOf(const std::vector<ZezuzozTask>& tasks)
{
    std::set<std::string> ids;
    for (const ZezuzozTask& task : tasks)
        ids.insert(task.id);
    return ids;
}

TEST(DemoTaskList, SampleTasksThenTheWaitingOnesRankedInOrder)
{
    const auto tasks = DemoTaskList::build(std::nullopt);
    ASSERT_EQ(tasks.size(), seedTasks().size() + queuedTasks().size());
    EXPECT_EQ(idsOf(tasks).size(), tasks.size()) << "one id names one task";
    for (std::size_t n = 0; n < tasks.size(); ++n)
        EXPECT_EQ(tasks[n].draftRank, static_cast<double>(n)) << tasks[n].id;
    EXPECT_EQ(tasks.front().id, seedTasks().front().id);
    EXPECT_EQ(tasks[seedTasks().size()].id, "DOC-7");
}

TEST(DemoTaskList, WaitingTasksSaidToBeQueuedJoinTheQueueAtTheirPlace)
{
    const auto tasks = DemoTaskList::build(std::nullopt);
    struct Row {
        const char* id;
        bool queued;
        double rank;
    };
    for (const Row row : {Row{"DOC-7", false, 0}, Row{"BIL-95", true, 1}, Row{"ONB-25", true, 2}, Row{"PRF-15", true, 3},
             Row{"ONB-24", false, 0}}) {
        const ZezuzozTask& task = find(tasks, row.id);
        EXPECT_EQ(task.queued, row.queued) << row.id;
        EXPECT_EQ(task.queueRank, row.rank) << row.id;
    }
    EXPECT_EQ(find(tasks, "PRF-15").splitFrom, "PRF-12");
    EXPECT_EQ(find(tasks, "DOC-7").progress, 0.4);
}

TEST(DemoTaskList, TablesByIdGiveReviewsHandsAndTheRest)
{
    const auto tasks = DemoTaskList::build(std::nullopt);
    for (const ZezuzozTask& task : tasks) {
        EXPECT_EQ(task.autoReview.has_value(), seedReviews().contains(task.id)) << task.id;
        EXPECT_EQ(task.hand.has_value(), seedHands().contains(task.id)) << task.id;
        EXPECT_EQ(task.shareable, seedShareable().contains(task.id)) << task.id;
        EXPECT_EQ(task.effort.has_value(), seedEfforts().contains(task.id)) << task.id;
        if (task.hand)
            EXPECT_TRUE(task.needsYou) << task.id;
    }
    EXPECT_EQ(find(tasks, "ATL-152").after, (std::vector<std::string>{"ATL-149", "ATL-163"}));
    EXPECT_EQ(find(tasks, "ATL-152").effort, "Login revamp");
    EXPECT_EQ(find(tasks, "BIL-85").effort, "Stripe hardening");
    EXPECT_EQ(find(tasks, "ATL-152").diagrams.size(), 1u);
    EXPECT_EQ(find(tasks, "ATL-152").artifacts.size(), 2u);
    EXPECT_EQ(find(tasks, "ATL-152").artifacts.front().id, "art-chart");
    EXPECT_EQ(find(tasks, "ATL-152").mockups.size(), 3u);
    EXPECT_EQ(find(tasks, "ATL-160").tickets.size(), 2u);
    EXPECT_TRUE(find(tasks, "DOC-6").hand.has_value());
    EXPECT_FALSE(find(tasks, "DOC-6").autoReview.has_value());
    EXPECT_TRUE(find(tasks, "DOC-6").needsYou);
    EXPECT_TRUE(find(tasks, "ATL-163").after.empty());
}

TEST(DemoTaskList, TheSSOTaskCarriesItsRequestAndItsRequestersWords)
{
    const auto tasks = DemoTaskList::build(std::nullopt);
    const ZezuzozTask& sso = find(tasks, "ATL-160");
    EXPECT_EQ(sso.intakeID, "req-sso");
    ASSERT_FALSE(sso.comments.empty());
    EXPECT_EQ(sso.comments.back().via, "Slack #tarvo-requests");
    EXPECT_EQ(sso.comments.back().when, "4m");
}

TEST(DemoTaskList, ADiagramSourceReplacesEverySampleDiagramsSource)
{
    const auto tasks = DemoTaskList::build(std::string("flowchart TD\n  a --> b"));
    const auto& diagrams = find(tasks, "ATL-152").diagrams;
    ASSERT_EQ(diagrams.size(), 1u);
    EXPECT_EQ(diagrams.front().source, "flowchart TD\n  a --> b");
    EXPECT_EQ(diagrams.front().title, "Login attempt with rate limits");
}

TEST(SampleWork, EveryIdTheTablesNameIsASampleTask)
{
    const auto ids = idsOf(DemoTaskList::build(std::nullopt));
    const auto known = [&ids](const std::string& id) { return ids.contains(id); };
    for (const auto& entry : seedQueue())
        EXPECT_TRUE(known(entry.taskID)) << entry.taskID;
    for (const auto& id : seedShareable())
        EXPECT_TRUE(known(id)) << id;
    for (const auto& [id, effort] : seedEfforts())
        EXPECT_TRUE(known(id)) << id;
    for (const auto& [id, after] : seedAfter()) {
        EXPECT_TRUE(known(id)) << id;
        EXPECT_TRUE(std::ranges::all_of(after, known)) << id;
    }
    for (const auto& [id, review] : seedReviews())
        EXPECT_TRUE(known(id)) << id;
    for (const auto& [id, hand] : seedHands())
        EXPECT_TRUE(known(id)) << id;
    for (const auto& [id, links] : seedTicketLinks())
        EXPECT_TRUE(known(id)) << id;
    for (const auto& machine : seedMachines())
        for (const auto& session : machine.sessions)
            EXPECT_TRUE(known(session.taskID)) << session.taskID;
}

TEST(SampleWork, TheQueueWaitsOnApprovedTasksInOrder)
{
    const std::vector<QueuedTask> expected{
        {"BIL-95", "Stripe test keys", "18m"}, {"ONB-25", std::nullopt, "9m"}, {"PRF-15", std::nullopt, "4m"}};
    EXPECT_EQ(seedQueue(), expected);
}

TEST(SampleReviews, RoundsFixesAndFindingsFollowOneRule)
{
    ASSERT_EQ(seedReviews().size(), 5u);
    for (const auto& [id, review] : seedReviews()) {
        EXPECT_EQ(review.maxRounds, 5) << id;
        EXPECT_EQ(review.reviewer.name, reviewer().name) << id;
        ASSERT_FALSE(review.rounds.empty()) << id;
        for (std::size_t n = 0; n < review.rounds.size(); ++n) {
            EXPECT_EQ(review.rounds[n].number, static_cast<int>(n + 1)) << id;
            EXPECT_EQ(review.rounds[n].fix.has_value(), n + 1 < review.rounds.size()) << id;
            EXPECT_FALSE(review.rounds[n].focus.has_value()) << id;
        }
        for (const auto& finding : review.findings) {
            EXPECT_TRUE(finding.raisedIn == 1 || finding.raisedIn == 2) << id;
            if (const auto* fixed = std::get_if<ReviewFinding::Fixed>(&finding.status))
                EXPECT_EQ(fixed->round, 2) << id;
        }
    }
    using Verdict = ReviewRound::Verdict;
    EXPECT_EQ(seedReviews().at("ATL-141").rounds.back().verdict, Verdict::passed);
    EXPECT_EQ(seedReviews().at("ATL-150").rounds.back().verdict, Verdict::inProgress);
    EXPECT_EQ(seedReviews().at("BIL-91").rounds.size(), 5u);
    EXPECT_EQ(seedReviews().at("BIL-91").rounds.back().verdict, Verdict::escalated);
}

TEST(SampleReviews, FourHandsEachWithARecommendedFirstOption)
{
    using Reason = HandRaise::Reason;
    const std::map<std::string, Reason> reasons{{"BIL-91", Reason::reviewLoop}, {"ONB-19", Reason::proofBurden},
        {"PRF-12", Reason::overBudget}, {"DOC-6", Reason::needsInput}};
    ASSERT_EQ(seedHands().size(), reasons.size());
    for (const auto& [id, reason] : reasons) {
        const HandRaise& hand = seedHands().at(id);
        EXPECT_EQ(hand.reason, reason) << id;
        ASSERT_FALSE(hand.options.empty()) << id;
        EXPECT_TRUE(hand.options.front().recommended) << id;
        EXPECT_TRUE(std::ranges::none_of(hand.options.begin() + 1, hand.options.end(),
            [](const HandRaise::Option& option) { return option.recommended; }))
            << id;
        EXPECT_FALSE(hand.explanation.empty()) << id;
    }
    EXPECT_EQ(seedHands().at("BIL-91").assignee.name, me().name);
    EXPECT_EQ(seedHands().at("BIL-91").tried.size(), 4u);
    EXPECT_EQ(seedHands().at("PRF-12").assignee.name, oskar().name);
}

TEST(SampleIntake, FourRequestsWithTheirTicketsAndThreads)
{
    const auto& requests = seedIntake();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].id, "req-mobile-logout");
    EXPECT_EQ(requests[0].relatedTask, "ATL-147");
    EXPECT_EQ(requests[1].status, IntakeStatus::clarifying());
    EXPECT_EQ(requests[2].tickets.size(), 3u);
    ASSERT_NE(requests[3].status.taskID(), nullptr);
    EXPECT_EQ(*requests[3].status.taskID(), "ATL-160");
    EXPECT_EQ(requests[3].thread.size(), 4u);
    EXPECT_EQ(requests[3].thread[2].relayedFrom, "ATL-160");
    EXPECT_TRUE(requests[3].thread[2].isBot);
    for (const auto& request : requests)
        for (const auto& ticket : request.tickets)
            EXPECT_TRUE(ticket.asContext) << ticket.key;
}

TEST(SampleUsage, AccountsMatchTheMachinesLimits)
{
    const auto& accounts = usageAccounts();
    ASSERT_EQ(accounts.size(), 4u);
    EXPECT_EQ(accounts[0].id, claudeAccountID(me()));
    EXPECT_EQ(accounts[1].id, claudeAccountID(oskar()));
    EXPECT_EQ(accounts[2].id, codexAccountID(me()));
    EXPECT_EQ(accounts[3].id, "codex-unknown");
    EXPECT_FALSE(accounts[3].owner.has_value());
    EXPECT_EQ(accounts[2].freeResets, 2);
    for (const auto& machine : seedMachines())
        for (const auto& limit : machine.limits)
            EXPECT_TRUE(std::ranges::any_of(accounts, [&](const UsageAccount& a) { return a.id == limit.accountID; }))
                << limit.accountID;
}

TEST(SampleUsage, TheTeammatesSessionIsTheBusiest)
{
    const auto& accounts = usageAccounts();
    struct Row {
        std::optional<std::string> me;
        std::string picked;
    };
    for (const Row& row : {Row{oskar().github, claudeAccountID(oskar())}, Row{std::string("nobody"), claudeAccountID(oskar())},
             Row{std::nullopt, claudeAccountID(oskar())}, Row{me().github, claudeAccountID(me())}}) {
        const auto busiest = UsageSummary::busiest(accounts, row.me);
        ASSERT_TRUE(busiest.has_value());
        EXPECT_EQ(busiest->id, row.picked);
    }
    EXPECT_EQ(UsageSummary::text(accounts[0], true), "34% \u00B7 41%");
    EXPECT_FALSE(UsageSummary::text(accounts[2], false).has_value());
}

} // namespace
