#include "ports/Ancestry.h"

#include "Support.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

wire::Uuid uuid(const char* text) { return *wire::Uuid::parse(text); }

const auto kFirstSession = uuid("11111111-1111-4111-8111-111111111111");
const auto kSecondSession = uuid("22222222-2222-4222-8222-222222222222");

TEST(Parents, StatLinesAndWhatIsNotOne) {
    using S = std::optional<ports::ProcessStat>;
    const std::pair<const char*, S> rows[] = {
        {"24245 (cat) R 24233 24233 5751 0 -1 4194304 98 0", S({"cat", 'R', 24233, 24233, 5751})},
        {"1 (systemd) S 0 1 1 0 -1", S({"systemd", 'S', 0, 1, 1})},
        {"77 (node (dev) x) S 70 77 60 34816", S({"node (dev) x", 'S', 70, 77, 60})},
        {"78 (a) b) Z 70 77 60", S({"a) b", 'Z', 70, 77, 60})},
        {"79 () S 70 77 60", S({"", 'S', 70, 77, 60})},
        {"80 (sh) S 70 77", {}},
        {"81 (sh) SS 70 77 60", {}},
        {"82 (sh) S -70 77 60", {}},
        {"83 (sh) S 70 4294967296 60", {}},
        {"84 (sh) S 70 77 6x", {}},
        {"85 sh S 70 77 60", {}},
        {"86 )sh( S 70 77 60", {}},
        {"", {}},
    };
    for (const auto& [line, stat] : rows) EXPECT_EQ(ports::parse_stat(line), stat) << line;
}

TEST(Ancestry, WalksUpToTheBound) {
    // A chain 1000 <- 1001 <- ... : each process's parent is the one before it.
    ports::Parents chain;
    for (std::uint32_t pid = 1001; pid < 1100; ++pid) chain[pid] = pid - 1;
    chain[1000] = 1;
    struct Row {
        const char* name;
        std::uint32_t pid;
        ports::Pids set;
        ports::Parents parents;
        bool descends;
    };
    const Row rows[] = {
        {"the process itself", 1050, {1050}, chain, true},
        {"a near ancestor", 1050, {1040}, chain, true},
        {"63 ancestors up is the last looked at", 1063, {1000}, chain, true},
        {"64 ancestors up is past the bound", 1064, {1000}, chain, false},
        {"the first process is never an ancestor", 1000, {1}, chain, false},
        {"an empty map tests only the process", 1050, {1050}, {}, true},
        {"an empty map never reaches a parent", 1051, {1050}, {}, false},
        {"a loop ends at the bound", 5, {9}, {{5, 6}, {6, 5}}, false},
        {"a process that is its own parent", 7, {9}, {{7, 7}}, false},
        {"a parent of 0 ends the walk", 7, {0}, {{7, 0}}, false},
        {"an unknown parent ends the walk", 7, {8}, {{6, 8}}, false},
    };
    for (const auto& row : rows) EXPECT_EQ(ports::descends_in(row.pid, row.set, row.parents), row.descends) << row.name;
}

TEST(Ancestry, SessionForTakesTheFirstRecordedMatch) {
    const ports::Parents parents{{300, 200}, {200, 100}, {100, 1}};
    struct Row {
        const char* name;
        std::uint32_t pid;
        ports::Parents parents;
        ports::SessionPids sessions;
        std::optional<wire::Uuid> session;
    };
    const Row rows[] = {
        {"an ancestor's session", 300, parents, {{std::nullopt, kSecondSession}, {100, kFirstSession}}, kFirstSession},
        {"the nearest recorded process wins the walk", 300, parents, {{100, kFirstSession}, {200, kSecondSession}}, kSecondSession},
        {"two sessions on one process: the first in order", 300, parents, {{200, kSecondSession}, {200, kFirstSession}}, kSecondSession},
        {"no recorded process matches", 300, parents, {{std::nullopt, kFirstSession}, {7, kSecondSession}}, std::nullopt},
        {"without a map the process itself still matches", 200, {}, {{200, kFirstSession}}, kFirstSession},
        {"without a map a child gets none", 300, {}, {{200, kFirstSession}}, std::nullopt},
    };
    for (const auto& row : rows) EXPECT_EQ(ports::session_for(row.pid, row.parents, row.sessions), row.session) << row.name;
}

TEST(Ancestry, TheTestProgramDescendsFromItsParentOnARealSnapshot) {
    const auto self = static_cast<std::uint32_t>(::getpid());
    const auto parent = static_cast<std::uint32_t>(::getppid());
    const auto map = runner_test::run_async(ports::parents());
    ASSERT_TRUE(map.count(self)) << "/proc lists this process";
    EXPECT_EQ(map.at(self), parent);
    EXPECT_TRUE(runner_test::run_async(ports::descends_from(self, {parent})));
    EXPECT_FALSE(runner_test::run_async(ports::descends_from(parent, {self})));
    const auto kept = runner_test::run_async(ports::descending_from({self, parent}, {self}));
    EXPECT_EQ(kept, ports::Pids{self});
}

class AncestryWithoutListingPrograms : public runner_test::TempHome {};

// Nothing outside is run for the process tree: with an empty PATH it reads the same.
TEST_F(AncestryWithoutListingPrograms, TheTreeReadsWithNothingOnPath) {
    ::setenv("PATH", bin.c_str(), 1);
    const auto self = static_cast<std::uint32_t>(::getpid());
    const auto parent = static_cast<std::uint32_t>(::getppid());
    const auto map = runner_test::run_async(ports::parents());
    ASSERT_TRUE(map.count(self));
    EXPECT_EQ(map.at(self), parent);
    EXPECT_TRUE(runner_test::run_async(ports::descends_from(self, {parent})));
}

}  // namespace
