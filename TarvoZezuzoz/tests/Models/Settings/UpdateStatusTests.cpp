#include <TarvoZezuzoz/Models/Settings/UpdateStatus.h>

#include <gtest/gtest.h>

#include <vector>

namespace updatestatustest {
namespace {

using namespace std::chrono_literals;

TEST(UpdateStatus, TheLineSaysWhatTheLastCheckFound)
{
    const std::chrono::system_clock::time_point now{std::chrono::hours(24 * 20000)};
    struct StatusRow {
        const char* name;
        UpdateStatus::CheckResult result;
        std::optional<std::chrono::system_clock::time_point> lastChecked;
        const char* line;
    };
    const std::vector<StatusRow> rows{
        {"a newer version", std::optional<std::string>("0.2.0"), now - 5min, "0.2.0 is available"},
        {"nothing newer", std::optional<std::string>(), now - 5min, "Up to date"},
        {"never checked", std::nullopt, std::nullopt, "Not checked yet"},
        {"checked, answer since cleared", std::nullopt, now - 5min, "Checked 5 minutes ago"},
        {"checked yesterday", std::nullopt, now - 26h, "Checked yesterday"},
    };
    for (const StatusRow& row : rows)
        EXPECT_EQ(UpdateStatus::line(row.result, row.lastChecked, now), row.line) << row.name;
}

} // namespace
} // namespace updatestatustest
