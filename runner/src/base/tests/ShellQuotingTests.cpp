#include "base/Text.h"

#include <gtest/gtest.h>

namespace {

TEST(ShellQuote, AlwaysQuotesAndEscapesSingleQuotes) {
    EXPECT_EQ(text::shell_quoted(""), "''");
    EXPECT_EQ(text::shell_quoted("/usr/bin/tarvo-runner"), "'/usr/bin/tarvo-runner'");
    EXPECT_EQ(text::shell_quoted("/home/it's/bin"), "'/home/it'\\''s/bin'");
}

}  // namespace
