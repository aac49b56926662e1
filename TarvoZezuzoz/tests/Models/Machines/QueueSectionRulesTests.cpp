// What the queue block lists: entries in queue order numbered among those shown, an entry whose
// task is gone left out, and the count line.

#include <TarvoZezuzoz/Models/Machines/QueueSectionRules.h>

#include <gtest/gtest.h>

#include <set>

namespace {


TEST(QueueSectionRules, EntriesInOrderOnlyForTasksThatExist)
{
    const std::vector<QueuedTask> queue{{"A-1", "Stripe test keys", "18m"}, {"GONE-1", std::nullopt, "9m"}, {"B-2", std::nullopt, "4m"}};
    struct QueueEntriesCase {
        const char* name;
        std::set<std::string> known;
        std::vector<QueueSectionRules::Entry> shown;
    };
    const QueueEntriesCase cases[] = {
        {"all known", {"A-1", "GONE-1", "B-2"}, {{1, queue[0]}, {2, queue[1]}, {3, queue[2]}}},
        {"a task gone is left out, never shown as another", {"A-1", "B-2"}, {{1, queue[0]}, {2, queue[2]}}},
        {"none known", {}, {}},
    };
    for (const QueueEntriesCase& row : cases) {
        SCOPED_TRACE(row.name);
        const auto exists = [&](std::string_view id) { return row.known.contains(std::string(id)); };
        EXPECT_EQ(QueueSectionRules::shownEntries(queue, exists), row.shown);
    }
    EXPECT_TRUE(QueueSectionRules::shownEntries({}, [](std::string_view) { return true; }).empty());
}

TEST(QueueSectionRules, CountLine)
{
    EXPECT_EQ(QueueSectionRules::countLine(0), "0 approved, waiting for a slot");
    EXPECT_EQ(QueueSectionRules::countLine(1), "1 approved, waiting for a slot");
    EXPECT_EQ(QueueSectionRules::countLine(3), "3 approved, waiting for a slot");
}

} // namespace
