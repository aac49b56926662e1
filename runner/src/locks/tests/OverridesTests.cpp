// The machine's slot counts in locks.toml: what counts, what is skipped, and a file that is not TOML.
#include "LogCapture.h"
#include "Support.h"

#include "locks/Overrides.h"

#include <gtest/gtest.h>

namespace {

using locks::Overrides;

TEST(LockOverrides, WholeNumbersInRangeCountAndEverythingElseIsSkipped) {
    struct Row {
        const char* text;
        std::optional<Overrides> counts;
    };
    const Row rows[] = {
        {"ios-simulator = 1\nrails-test-db = 3\n", Overrides{{"ios-simulator", 1}, {"rails-test-db", 3}}},
        {"\"with space\" = 2\n'IOS' = 4", Overrides{{"IOS", 4}, {"with space", 2}}},
        {"db = 0", Overrides{{"db", 1}}},
        {"db = 4294967295", Overrides{{"db", 4294967295u}}},
        {"db = 4294967296\nok = 2", Overrides{{"ok", 2}}},
        {"db = -1\nok = 2", Overrides{{"ok", 2}}},
        {"db = \"3\"\nf = 3.0\nb = true\na = [1]\n[t]\nx = 1", Overrides{}},
        {"", Overrides{}},
        {"db = ", std::nullopt},
        {"db = 1\ndb = 2", std::nullopt},
        {"{", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(locks::parse_overrides(row.text), row.counts);
    }
}

class LockOverridesFile : public runner_test::TempHome {};

TEST_F(LockOverridesFile, AMissingFileGivesNoCountsAndAnInvalidOneWarns) {
    runner_test::LogCapture log;
    EXPECT_EQ(locks::load_overrides(), Overrides{});
    EXPECT_EQ(log.text(), "");
    const auto file = home / ".config" / "tarvo" / "locks.toml";
    std::filesystem::create_directories(file.parent_path());
    runner_test::write_file(file, "rails-test-db = 3\n");
    EXPECT_EQ(locks::load_overrides(), (Overrides{{"rails-test-db", 3}}));
    runner_test::write_file(file, "rails-test-db = \n");
    EXPECT_EQ(locks::load_overrides(), Overrides{});
    EXPECT_NE(log.text().find("warning locks.toml isn't valid TOML; ignoring it"), std::string::npos) << log.text();
}

}  // namespace
