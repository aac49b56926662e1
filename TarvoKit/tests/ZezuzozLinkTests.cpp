#include <TarvoKit/Client/ZezuzozLink.h>

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    const char* url;
    std::optional<ZezuzozLink> link;
};

class DeepLinks : public ::testing::TestWithParam<Case> {};

TEST_P(DeepLinks, Parse)
{
    EXPECT_EQ(ZezuzozLink::fromURL(GetParam().url), GetParam().link);
}

using Task = ZezuzozLink::Task;
using Session = ZezuzozLink::Session;
using Doc = ZezuzozLink::Doc;

INSTANTIATE_TEST_SUITE_P(
    Links, DeepLinks,
    ::testing::Values(
        Case{"task", "tarvofactory://task/ZEZ-12", Task{"ZEZ-12"}},
        Case{"doc", "tarvofactory://doc/d1", Doc{"d1"}},
        Case{"session", "tarvofactory://session/mac-1/s-9", Session{"mac-1", "s-9"}},
        Case{"schemeInCapitals", "TARVOFACTORY://task/ZEZ-12", Task{"ZEZ-12"}},
        Case{"hostInCapitals", "tarvofactory://Task/ZEZ-12", std::nullopt},
        Case{"trailingSlash", "tarvofactory://task/ZEZ-12/", Task{"ZEZ-12"}},
        Case{"twoIds", "tarvofactory://task/a/b", std::nullopt},
        Case{"noId", "tarvofactory://task/", std::nullopt},
        Case{"sessionWithoutId", "tarvofactory://session/mac-1", std::nullopt},
        Case{"sessionWithThreeSegments", "tarvofactory://session/a/b/c", std::nullopt},
        Case{"queryAndFragmentIgnored", "tarvofactory://task/ZEZ-12?focus=1#top", Task{"ZEZ-12"}},
        Case{"percentEscapesDecoded", "tarvofactory://doc/plan%20v2%2Fdraft", Doc{"plan v2/draft"}},
        Case{"emptySegmentsDropped", "tarvofactory://session//m//s", Session{"m", "s"}},
        Case{"otherScheme", "https://task/ZEZ-12", std::nullopt},
        Case{"noHost", "tarvofactory:task/ZEZ-12", std::nullopt},
        Case{"notAURL", "tarvo factory://task/x", std::nullopt},
        Case{"unknownHost", "tarvofactory://goal/g1", std::nullopt}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
