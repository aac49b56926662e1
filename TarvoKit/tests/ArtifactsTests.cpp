#include "WireRecordTesting.h"

#include <TarvoKit/Wire/Artifacts.h>

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace WireTesting;

TEST(Artifacts, FixtureRoundTrips)
{
    const auto fixture = loadFixture("artifacts.json");
    expectEachRoundTrips<Wire::Mockup>(fixture, "Mockup");
    expectEachRoundTrips<Wire::Diagram>(fixture, "Diagram");
    expectEachRoundTrips<Wire::Artifact>(fixture, "Artifact");
}

TEST(Artifacts, DefaultsOptionalsAndErrors)
{
    const RecodeCase cases[] = {
        {"mockup with only required keys", recode<Wire::Mockup>,
         R"({"id":"m","title":"t","kind":"terminal","status":"proposed","version":1})",
         R"({"id":"m","title":"t","kind":"terminal","lines":[],"notes":[],"status":"proposed","version":1,"differences":[]})"},
        {"mockup without version", recode<Wire::Mockup>, R"({"id":"m","title":"t","kind":"terminal","status":"proposed"})",
         "error: version: missing key"},
        {"bad line fails the mockup", recode<Wire::Mockup>,
         R"({"id":"m","title":"t","kind":"terminal","status":"proposed","version":1,"lines":[{"text":"x","style":"dim","callout":-1}]})",
         "error: lines[0].callout: number out of range"},
        {"line without callout", recode<Wire::MockLine>, R"({"text":"x","style":"glow"})", R"({"text":"x","style":"glow"})"},
        {"diagram with null notes", recode<Wire::Diagram>, R"({"id":"d","title":"t","source":"graph TD","notes":null})",
         R"({"id":"d","title":"t","source":"graph TD","notes":[]})"},
        {"artifact without summary", recode<Wire::Artifact>,
         R"({"id":"a","title":"t","kind":"pdf","file":"/f","mime":"application/pdf","bytes":4294967296,"by":"builder","at":1,"version":1})",
         R"({"id":"a","title":"t","kind":"pdf","file":"/f","mime":"application/pdf","bytes":4294967296,"by":"builder","at":1,"version":1})"},
        {"artifact without at", recode<Wire::Artifact>,
         R"({"id":"a","title":"t","kind":"pdf","file":"/f","mime":"m","bytes":1,"by":"builder","version":1})",
         "error: at: missing key"},
        {"artifact without by", recode<Wire::Artifact>,
         R"({"id":"a","title":"t","kind":"pdf","file":"/f","mime":"m","bytes":1,"at":1,"version":1})",
         "error: by: missing key"},
        {"artifact without version", recode<Wire::Artifact>,
         R"({"id":"a","title":"t","kind":"pdf","file":"/f","mime":"m","bytes":1,"by":"b","at":1})",
         "error: version: missing key"},
    };
    for (const auto& c : cases)
        expectRecodes(c);
}

TEST(Artifacts, UnknownStatusAndKindTextsAreKept)
{
    const RecodeCase cases[] = {
        {"mockup with an unknown status", recode<Wire::Mockup>,
            R"({"id":"m","title":"t","kind":"page","status":"archived","version":2,"lines":[],"notes":[],"differences":[]})",
            R"({"id":"m","title":"t","kind":"page","lines":[],"notes":[],"status":"archived","version":2,"differences":[]})"},
        {"artifact with an unknown kind", recode<Wire::Artifact>,
            R"({"id":"a","title":"t","kind":"video","file":"/f","mime":"video/mp4","bytes":1,"by":"builder","at":1,"version":2})",
            R"({"id":"a","title":"t","kind":"video","file":"/f","mime":"video/mp4","bytes":1,"by":"builder","at":1,"version":2})"},
    };
    for (const auto& c : cases)
        expectRecodes(c);
}

TEST(Artifacts, VisualMatchKeepsItsValueAndMustBeFinite)
{
    auto mockup = Wire::decodeJSON<Wire::Mockup>(
        R"({"id":"m","title":"t","kind":"page","status":"approved","version":1,"visualMatch":0.87})").value();
    EXPECT_EQ(mockup.visualMatch, 0.87);
    mockup.visualMatch = std::numeric_limits<double>::infinity();
    auto json = Wire::encode(mockup);
    ASSERT_FALSE(json);
    EXPECT_EQ(json.error().message(), "visualMatch: number is not finite");
}

} // namespace
