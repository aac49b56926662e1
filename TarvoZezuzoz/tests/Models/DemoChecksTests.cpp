// The log a check of the sample organisation shows: a GitHub Actions job of a Node.js project, line
// by line as a person reads it, passing and failing.

#include <TarvoZezuzoz/Models/CheckLog/DemoChecks.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

TEST(DemoCheckLog, APassedCheckRunsItsSetupAndFourteenTests)
{
    const CheckLog log = DemoChecks::sampleLog("e2e", false);
    EXPECT_FALSE(log.text.ends_with('\n'));
    const auto lines = linesOf(log.text);
    ASSERT_EQ(lines.size(), 29u);
    EXPECT_EQ(lines[0], "##[group]Run actions/checkout@v4");
    EXPECT_EQ(lines[3], "##[endgroup]");
    EXPECT_EQ(lines[4], "##[group]Run actions/setup-node@v4");
    EXPECT_EQ(lines[6], "##[endgroup]");
    EXPECT_EQ(lines[7], "##[group]Run npm ci");
    EXPECT_EQ(lines[9], "found 0 vulnerabilities");
    EXPECT_EQ(lines[10], "##[endgroup]");
    EXPECT_EQ(lines[11], "##[group]Run npm run e2e");
    EXPECT_TRUE(lines[12].starts_with("> ") && lines[12].ends_with(" e2e") && lines[12].find('@') != std::string::npos) << lines[12];
    EXPECT_EQ(lines[13], "  \u2713 auth/session.spec.ts \u203A keeps the session alive (93ms)");
    EXPECT_EQ(lines[14], "  \u2713 auth/session.spec.ts \u203A keeps the session warm after 10m (106ms)");
    EXPECT_EQ(lines[26], "  \u2713 auth/session.spec.ts \u203A keeps the session warm after 70m (262ms)");
    EXPECT_EQ(lines[27], "  15 passed (36.9s)");
    EXPECT_EQ(lines[28], "##[endgroup]");
    EXPECT_EQ(log.failedStep, std::nullopt);
    EXPECT_FALSE(log.truncated);
    EXPECT_EQ(log.url, std::nullopt);
}

TEST(DemoCheckLog, AFailedCheckEndsWithItsFailureAndExitCode)
{
    const CheckLog log = DemoChecks::sampleLog("e2e", true);
    const auto lines = linesOf(log.text);
    ASSERT_EQ(lines.size(), 36u);
    EXPECT_EQ(lines[26], "  \u2713 auth/session.spec.ts \u203A keeps the session warm after 70m (262ms)");
    EXPECT_EQ(lines[27], "  \u2717 auth/sign-out.spec.ts \u203A signs out every other device (5012ms)");
    EXPECT_EQ(lines[28], "");
    EXPECT_TRUE(lines[29].starts_with("    Error: ")) << lines[29];
    EXPECT_EQ(lines[32], "");
    EXPECT_EQ(lines[33], "  1 failed, 14 passed (38.2s)");
    EXPECT_EQ(lines[34], "##[error]Process completed with exit code 1.");
    EXPECT_EQ(lines[35], "##[endgroup]");
    EXPECT_EQ(log.failedStep, "Process completed with exit code 1.");
}

TEST(DemoCheckLog, NamedAfterItsCheckAndTheSameEachTime)
{
    const auto lines = linesOf(DemoChecks::sampleLog("lint", false).text);
    EXPECT_EQ(lines[11], "##[group]Run npm run lint");
    EXPECT_TRUE(lines[12].ends_with(" lint"));
    EXPECT_EQ(DemoChecks::sampleLog("lint", true), DemoChecks::sampleLog("lint", true));
}

} // namespace
