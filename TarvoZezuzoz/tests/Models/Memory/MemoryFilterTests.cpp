#include <TarvoZezuzoz/Models/Memory/MemoryFilter.h>

#include <gtest/gtest.h>

namespace memoryfilter {

using std::chrono::system_clock;
using Choice = MemoryFilter::ScopeChoice;

const system_clock::time_point now = system_clock::time_point(std::chrono::seconds(1'800'000'000));
constexpr std::uint64_t nowMs = 1'800'000'000'000;

Wire::Memory memory(std::string id, const char* scope, std::optional<std::string> key, const char* status = "active",
                    const char* kind = "fact", std::uint64_t updated = 0)
{
    Wire::Memory m;
    m.id = std::move(id);
    m.scope = {Wire::MemoryScopeKind::fromRaw(scope), std::move(key)};
    m.status = Wire::MemoryStatus::fromRaw(status);
    m.kind = Wire::MemoryKind::fromRaw(kind);
    m.updatedAt = updated;
    m.source.by = "lead";
    return m;
}

std::vector<std::string> ids(const std::vector<Wire::Memory>& memories)
{
    std::vector<std::string> shown;
    for (const Wire::Memory& m : memories)
        shown.push_back(m.id);
    return shown;
}

const std::vector<Wire::Memory> memories{
    memory("g1", "goal", "goal-1", "active", "fact", 10),  memory("g2", "goal", "goal-2"),
    memory("gk", "goal", std::nullopt),                     memory("r1", "repo", "acme/app", "active", "gotcha", 30),
    memory("rk", "repo", std::nullopt),                     memory("o1", "org", std::nullopt, "active", "fact", 10),
    memory("o2", "org", "anything", "active", "weird", 20), memory("ga", "goal", "goal-1", "archived"),
    memory("x", "team", "goal-1"),
};

struct ApplyCase {
    const char* name;
    MemoryFilter filter;
    std::vector<std::string> shown;
};

const std::vector<ApplyCase> applyCases{
    {"this goal", {std::nullopt, Choice::goal, Wire::MemoryStatus::active, "goal-1", {}}, {"g1"}},
    {"no goal id", {std::nullopt, Choice::goal, Wire::MemoryStatus::active, std::nullopt, {}}, {}},
    {"repos", {std::nullopt, Choice::repos, Wire::MemoryStatus::active, std::nullopt, {"acme/app"}}, {"r1"}},
    {"org, newest first, any kind", {std::nullopt, Choice::org, Wire::MemoryStatus::active, std::nullopt, {}}, {"o2", "o1"}},
    {"org facts", {Wire::MemoryKind::fact, Choice::org, Wire::MemoryStatus::active, std::nullopt, {}}, {"o1"}},
    {"archived of the goal", {std::nullopt, Choice::goal, Wire::MemoryStatus::archived, "goal-1", {}}, {"ga"}},
};

TEST(MemoryFilterApply, selectsByScopeStatusAndKind)
{
    for (const ApplyCase& row : applyCases) {
        EXPECT_EQ(ids(row.filter.apply(memories)), row.shown) << row.name;
        std::vector<std::string> selected;
        for (const Wire::Memory* memory : row.filter.select(memories)) {
            EXPECT_TRUE(memory >= memories.data() && memory < memories.data() + memories.size()) << row.name << ": points into the input";
            selected.push_back(memory->id);
        }
        EXPECT_EQ(selected, row.shown) << row.name;
    }
}

TEST(MemoryFilterApply, equalTimesKeepTheirOrderAndCountsIgnoreTheOwnStatus)
{
    const std::vector<Wire::Memory> tied{memory("b", "org", std::nullopt, "active", "fact", 5),
                                         memory("a", "org", std::nullopt, "active", "fact", 5)};
    MemoryFilter org{std::nullopt, Choice::org, Wire::MemoryStatus::active, std::nullopt, {}};
    EXPECT_EQ(ids(org.apply(tied)), (std::vector<std::string>{"b", "a"}));
    MemoryFilter goal{std::nullopt, Choice::goal, Wire::MemoryStatus::active, "goal-1", {}};
    EXPECT_EQ(goal.count(memories, Wire::MemoryStatus::archived), 1u);
    EXPECT_EQ(goal.count(memories, Wire::MemoryStatus::active), 1u);
    EXPECT_EQ(MemoryFilter::label(Choice::repos), "Repos");
    EXPECT_EQ(MemoryFilter::choice("Org"), Choice::org);
    EXPECT_EQ(MemoryFilter::choice("org"), std::nullopt);
}

TEST(MemoryFilterTexts, agoSteps)
{
    const std::vector<std::pair<std::int64_t, const char*>> rows{
        {59, "now"}, {60, "1m"}, {3599, "59m"}, {3600, "1h"}, {86399, "23h"}, {86400, "1d"}, {-10, "now"}};
    for (const auto& [seconds, text] : rows)
        EXPECT_EQ(MemoryFilter::ago(std::uint64_t(std::int64_t(nowMs) - seconds * 1000), now), text) << seconds;
}

TEST(MemoryFilterTexts, provenanceSaysWhoAndHowOften)
{
    Wire::Memory m = memory("m", "org", std::nullopt);
    EXPECT_EQ(MemoryFilter::provenance(m, now), "by lead · never used");
    m.source.machine = "mac-1";
    EXPECT_EQ(MemoryFilter::provenance(m, now), "by lead · never used");
    m.source.agent = "builder";
    m.uses = 3;
    m.lastUsedAt = nowMs - 2 * 86'400'000;
    EXPECT_EQ(MemoryFilter::provenance(m, now), "builder on mac-1 · for lead · used 3×, 2d ago");
    m.source.machine.reset();
    m.source.agent = "t7 builder";
    m.source.task = "t7";
    EXPECT_EQ(MemoryFilter::provenance(m, now), "builder · for lead · used 3×, 2d ago");
    m.lastUsedAt = nowMs - 5000;
    EXPECT_EQ(MemoryFilter::provenance(m, now), "builder · for lead · used 3×, just now");
    m.uses = 0;
    EXPECT_EQ(MemoryFilter::provenance(m, now), "builder · for lead · never used");
    m.uses = 5;
    m.lastUsedAt.reset();
    EXPECT_EQ(MemoryFilter::provenance(m, now), "builder · for lead · never used");
}

} // namespace memoryfilter

#include <TarvoZezuzoz/Models/Memory/MemoryRowRules.h>

namespace memoryrowrules {

using namespace MemoryRowRules;
using memoryfilter::memory;
using memoryfilter::now;
using memoryfilter::nowMs;

TEST(MemoryRow, chipsStalenessAndActions)
{
    EXPECT_EQ(capitalised("gotcha"), "Gotcha");
    EXPECT_EQ(capitalised("team rule"), "Team Rule");
    EXPECT_EQ(kindTint(Wire::MemoryKind::fromRaw("weird")), Tint::grey);
    Wire::Memory old = memory("m", "org", std::nullopt);
    old.createdAt = nowMs - 91ull * 86'400'000;
    EXPECT_TRUE(isStale(old, now));
    old.createdAt = nowMs - 90ull * 86'400'000;
    EXPECT_FALSE(isStale(old, now)) << "exactly 90 days is not stale";
    old.createdAt = nowMs - 91ull * 86'400'000;
    old.lastUsedAt = nowMs - 86'400'000;
    EXPECT_FALSE(isStale(old, now));
    old.lastUsedAt.reset();
    old.status = Wire::MemoryStatus::proposed;
    EXPECT_FALSE(isStale(old, now));
    EXPECT_EQ(actions(Wire::MemoryStatus::proposed), (std::vector<Action>{Action::accept, Action::edit, Action::archive}));
    EXPECT_EQ(actions(Wire::MemoryStatus::archived), (std::vector<Action>{Action::edit, Action::restore}));
    EXPECT_EQ(actions(Wire::MemoryStatus::fromRaw("odd")), (std::vector<Action>{Action::edit, Action::archive}));
}

TEST(MemoryRow, tagsParseAndJoin)
{
    EXPECT_EQ(parseTags("api,  auth , ,db"), (std::vector<std::string>{"api", "auth", "db"}));
    EXPECT_EQ(parseTags("a,b,,c, "), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(parseTags("").empty());
    EXPECT_TRUE(parseTags(" , ,").empty());
    EXPECT_EQ(parseTags("x, x"), (std::vector<std::string>{"x", "x"}));
    EXPECT_EQ(joinTags({"x", "y"}), "x, y");
}

} // namespace memoryrowrules
