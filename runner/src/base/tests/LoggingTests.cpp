// The runner's log lines keep known secret values out.
#include "base/Logging.h"
#include "base/SecretValues.h"

#include <gtest/gtest.h>

namespace {

class LogLine : public ::testing::Test {
protected:
    void TearDown() override { secrets::forget_all(); }
    static std::string line_of(std::string_view message) {
        return logging::line(std::chrono::system_clock::time_point{}, spdlog::level::warn, message, false);
    }
};

TEST_F(LogLine, KnownSecretValuesAreMasked) {
    EXPECT_EQ(line_of("git said: fatal: https://x:tok-123456@github.com/a/b"),
              "1970-01-01T00:00:00.000000Z  WARN git said: fatal: https://x:tok-123456@github.com/a/b\n");
    secrets::remember("tok-123456");
    EXPECT_EQ(line_of("git said: fatal: https://x:tok-123456@github.com/a/b"),
              "1970-01-01T00:00:00.000000Z  WARN git said: fatal: https://x:***@github.com/a/b\n");
}

}  // namespace
