#include <TarvoZezuzoz/Models/HandOff.h>

#include <gtest/gtest.h>

namespace {

struct AddressRow {
    const char* name;
    std::string address;
    bool opens;
};

class WebAddresses : public ::testing::TestWithParam<AddressRow> {};

TEST_P(WebAddresses, OpenOnlyHttpAndHttps)
{
    EXPECT_EQ(HandOff::isWebAddress(GetParam().address), GetParam().opens) << GetParam().address;
}

INSTANTIATE_TEST_SUITE_P(Schemes, WebAddresses,
    ::testing::Values(AddressRow{"Https", "https://github.com/acme/app/pull/4", true},
                      AddressRow{"Http", "http://factory.local:8080/t/ATL-1", true},
                      AddressRow{"UpperCaseScheme", "HTTPS://github.com/acme", true},
                      AddressRow{"File", "file:///etc/passwd", false},
                      AddressRow{"Javascript", "javascript:alert(1)", false},
                      AddressRow{"CustomScheme", "tarvofactory://task/ATL-1", false},
                      AddressRow{"NoHost", "https://", false},
                      AddressRow{"Relative", "/acme/app/pull/4", false},
                      AddressRow{"Empty", "", false},
                      AddressRow{"Garbage", "http://exa mple.com/", false}),
    [](const auto& info) { return info.param.name; });

struct QuoteRow {
    const char* name;
    std::string word;
    std::string quoted;
};

class ShellQuoting : public ::testing::TestWithParam<QuoteRow> {};

TEST_P(ShellQuoting, GivesOneInertWord)
{
    EXPECT_EQ(HandOff::shellQuoted(GetParam().word), GetParam().quoted);
}

INSTANTIATE_TEST_SUITE_P(Words, ShellQuoting,
    ::testing::Values(QuoteRow{"PlainBranch", "atl-147/rotate-refresh-tokens", "atl-147/rotate-refresh-tokens"},
                      QuoteRow{"Semicolon", "main;rm -rf ~", "'main;rm -rf ~'"},
                      QuoteRow{"CommandSubstitution", "x$(touch y)", "'x$(touch y)'"},
                      QuoteRow{"Backquote", "a`id`", "'a`id`'"},
                      QuoteRow{"SingleQuote", "it's", "'it'\\''s'"},
                      QuoteRow{"Space", "two words", "'two words'"},
                      QuoteRow{"NewLine", "a\nb", "'a\nb'"},
                      QuoteRow{"Empty", "", "''"}),
    [](const auto& info) { return info.param.name; });

struct ModelRow {
    const char* name;
    std::string model;
    bool valid;
};

class ModelNames : public ::testing::TestWithParam<ModelRow> {};

TEST_P(ModelNames, AllowOnlyTheSafeCharacters)
{
    EXPECT_EQ(HandOff::isModelName(GetParam().model), GetParam().valid) << GetParam().model;
}

INSTANTIATE_TEST_SUITE_P(Names, ModelNames,
    ::testing::Values(ModelRow{"Plain", "opus", true}, ModelRow{"Versioned", "claude-sonnet-4.5", true},
                      ModelRow{"WithTag", "gpt-5:high_effort", true}, ModelRow{"Empty", "", false},
                      ModelRow{"Space", "opus fast", false}, ModelRow{"Option", "--dangerous flag", false},
                      ModelRow{"Semicolon", "opus;id", false}, ModelRow{"Slash", "org/model", false},
                      ModelRow{"NonAscii", "mod\xC3\xA9le", false}),
    [](const auto& info) { return info.param.name; });

} // namespace
