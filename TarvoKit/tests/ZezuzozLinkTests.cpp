#include <TarvoKit/Client/ZezuzozLink.h>

#include <gtest/gtest.h>

namespace {

struct LinkCase {
    const char* name;
    const char* url;
    std::optional<ZezuzozLink> link;
};

class DeepLinks : public ::testing::TestWithParam<LinkCase> {};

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
        LinkCase{"task", "tarvofactory://task/ZEZ-12", Task{"ZEZ-12"}},
        LinkCase{"doc", "tarvofactory://doc/d1", Doc{"d1"}},
        LinkCase{"session", "tarvofactory://session/mac-1/s-9", Session{"mac-1", "s-9"}},
        LinkCase{"schemeInCapitals", "TARVOFACTORY://task/ZEZ-12", Task{"ZEZ-12"}},
        LinkCase{"hostInCapitals", "tarvofactory://Task/ZEZ-12", std::nullopt},
        LinkCase{"trailingSlash", "tarvofactory://task/ZEZ-12/", Task{"ZEZ-12"}},
        LinkCase{"twoIds", "tarvofactory://task/a/b", std::nullopt},
        LinkCase{"noId", "tarvofactory://task/", std::nullopt},
        LinkCase{"sessionWithoutId", "tarvofactory://session/mac-1", std::nullopt},
        LinkCase{"sessionWithThreeSegments", "tarvofactory://session/a/b/c", std::nullopt},
        LinkCase{"queryAndFragmentIgnored", "tarvofactory://task/ZEZ-12?focus=1#top", Task{"ZEZ-12"}},
        LinkCase{"percentEscapesDecoded", "tarvofactory://doc/plan%20v2%2Fdraft", Doc{"plan v2/draft"}},
        LinkCase{"emptySegmentsDropped", "tarvofactory://session//m//s", Session{"m", "s"}},
        LinkCase{"otherScheme", "https://task/ZEZ-12", std::nullopt},
        LinkCase{"noHost", "tarvofactory:task/ZEZ-12", std::nullopt},
        LinkCase{"notAURL", "tarvo factory://task/x", std::nullopt},
        LinkCase{"unknownHost", "tarvofactory://goal/g1", std::nullopt}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
