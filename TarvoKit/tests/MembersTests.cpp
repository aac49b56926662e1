#include "WireRecordTesting.h"

#include <TarvoKit/Wire/Members.h>

#include <gtest/gtest.h>

namespace {

using namespace WireTesting;

TEST(Members, FixtureRoundTrips)
{
    const auto fixture = loadFixture("members.json");
    expectEachRoundTrips<Wire::Member>(fixture, "Member");
    expectEachRoundTrips<Wire::Presence>(fixture, "Presence");
    expectEachRoundTrips<Wire::PushDevice>(fixture, "PushDevice");
    expectEachRoundTrips<Wire::QuietHours>(fixture, "QuietHours");
}

TEST(Members, ReadingRules)
{
    const RecodeCase cases[] = {
        {"member without teams or optionals", recode<Wire::Member>, R"({"login":"a","role":"member","name":null})",
         R"({"login":"a","role":"member","teams":[]})"},
        {"member with null teams", recode<Wire::Member>, R"({"login":"a","role":"admin","teams":null})",
         R"({"login":"a","role":"admin","teams":[]})"},
        {"member without role", recode<Wire::Member>, R"({"login":"a"})", "error: role: missing key"},
        {"presence without mobile", recode<Wire::Presence>, R"({"login":"a","since":1})", R"({"login":"a","since":1})"},
        {"presence with mobile false", recode<Wire::Presence>, R"({"login":"a","since":1,"mobile":false})",
         R"({"login":"a","since":1,"mobile":false})"},
        {"presence without since", recode<Wire::Presence>, R"({"login":"a"})", "error: since: missing key"},
        {"device on another platform", recode<Wire::PushDevice>,
         R"({"id":"d","platform":"hms","environment":"sandbox","createdAt":1,"lastSeen":2})",
         R"({"id":"d","platform":"hms","environment":"sandbox","createdAt":1,"lastSeen":2})"},
        {"device without lastSeen", recode<Wire::PushDevice>, R"({"id":"d","platform":"apns","environment":"sandbox","createdAt":1})",
         "error: lastSeen: missing key"},
        {"window past midnight without days", recode<Wire::QuietWindow>, R"({"start":1320,"end":420})",
         R"({"days":[],"start":1320,"end":420})"},
        {"window end beyond 16 bits", recode<Wire::QuietWindow>, R"({"days":[1],"start":0,"end":65536})",
         "error: end: number out of range"},
        {"window with a negative day", recode<Wire::QuietWindow>, R"({"days":[1,-1],"start":0,"end":60})",
         "error: days[1]: number out of range"},
        {"window without start", recode<Wire::QuietWindow>, R"({"end":60})", "error: start: missing key"},
        {"quiet hours without windows", recode<Wire::QuietHours>, R"({"timeZone":"UTC"})", R"({"timeZone":"UTC","windows":[]})"},
        {"quiet hours with null windows", recode<Wire::QuietHours>, R"({"timeZone":"UTC","windows":null})",
         R"({"timeZone":"UTC","windows":[]})"},
        {"one bad window fails the setting", recode<Wire::QuietHours>, R"({"timeZone":"UTC","windows":[{"start":1}]})",
         "error: windows[0].end: missing key"},
        {"quiet hours without zone", recode<Wire::QuietHours>, R"({"windows":[]})", "error: timeZone: missing key"},
    };
    for (const auto& c : cases)
        expectRecodes(c);
}

TEST(Members, OptionalFieldsStartAbsent)
{
    const Wire::Member member{.login = "a", .role = "member"};
    EXPECT_FALSE(member.name || member.avatarUrl || member.adminSource || member.adminGrantedBy);
    EXPECT_EQ(Wire::encodeJSON(member).value(), R"({"login":"a","role":"member","teams":[]})");
}

} // namespace
