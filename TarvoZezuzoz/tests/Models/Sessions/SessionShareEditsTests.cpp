// The share rules of a live session: the list each edit sends, who can be added, the panel's texts
// and the session's app link, which must read back as the same machine and session.

#include <TarvoZezuzoz/Models/Sessions/SessionShareEdits.h>

#include <TarvoKit/Client/ZezuzozLink.h>

#include <gtest/gtest.h>

namespace sessionshareeditstest {

using namespace SessionShareEdits;

Wire::SessionShare grant(std::string login, bool canType = false, std::string by = "owner")
{
    return Wire::SessionShare{std::move(login), canType, std::move(by), 0};
}

Wire::Member member(std::string login, std::optional<std::string> name = std::nullopt, std::string role = "member")
{
    Wire::Member result;
    result.login = std::move(login);
    result.name = std::move(name);
    result.role = std::move(role);
    return result;
}

std::string written(const std::vector<Wire::ShareGrant>& grants)
{
    std::string text;
    for (const Wire::ShareGrant& each : grants)
        text += each.login + (each.canType ? "+type " : "+watch ");
    return text;
}

TEST(SessionShareEdits, EachEditKeepsTheOthersInOrder)
{
    struct Case {
        const char* name;
        std::optional<std::vector<Wire::SessionShare>> shares;
        Edit edit;
        std::string sent;
    };
    const std::vector<Wire::SessionShare> two{grant("ann"), grant("bo", true)};
    const Case cases[] = {
        {"add to none", std::nullopt, {"cy", false}, "cy+watch "},
        {"add to empty", std::vector<Wire::SessionShare>{}, {"cy", false}, "cy+watch "},
        {"add at the end", two, {"cy", false}, "ann+watch bo+type cy+watch "},
        {"change in place", two, {"ann", true}, "ann+type bo+type "},
        {"same value", two, {"bo", true}, "ann+watch bo+type "},
        {"remove one", two, {"ann", std::nullopt}, "bo+type "},
        {"remove the only", std::vector{grant("ann")}, {"ann", std::nullopt}, ""},
        {"remove unknown", two, {"zed", std::nullopt}, "ann+watch bo+type "},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(written(applied(grantsOf(each.shares), each.edit)), each.sent);
    }
}

TEST(SessionShareEdits, AddableLeavesOutTheOwnerAndTheGranted)
{
    const std::vector<Wire::Member> members{member("owner"), member("ann"), member("boss", "Boss", "admin"), member("me")};
    struct Case {
        const char* name;
        std::optional<std::vector<Wire::SessionShare>> shares;
        std::vector<std::string> logins;
    };
    const Case cases[] = {
        {"nobody granted", std::nullopt, {"ann", "boss", "me"}},
        {"one granted", std::vector{grant("ann")}, {"boss", "me"}},
        {"all granted", std::vector{grant("me"), grant("boss"), grant("ann")}, {}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        std::vector<std::string> logins;
        for (const Wire::Member& offered : addable(members, "owner", each.shares))
            logins.push_back(offered.login);
        EXPECT_EQ(logins, each.logins);
    }
}

TEST(SessionShareEdits, Texts)
{
    const std::optional<Wire::Member> me = member("me");
    EXPECT_EQ(ownerName(me, "me"), "You");
    EXPECT_EQ(ownerName(me, "owner"), "owner");
    EXPECT_EQ(ownerName(std::nullopt, "owner"), "owner");
    EXPECT_EQ(grantLine(grant("ann", false, "me"), me), "@ann · by you");
    EXPECT_EQ(grantLine(grant("ann", false, "mira"), me), "@ann · by @mira");
    EXPECT_EQ(grantLine(grant("ann", false, "me"), std::nullopt), "@ann · by @me");
    EXPECT_EQ(addTitle(member("ann", "Ann Lee")), "Ann Lee (@ann)");
    EXPECT_EQ(addTitle(member("ann")), "ann (@ann)");
    EXPECT_EQ(displayName("ann", {member("ann", "Ann Lee")}), "Ann Lee");
    EXPECT_EQ(displayName("ghost", {member("ann", "Ann Lee")}), "ghost");
    EXPECT_EQ(removeHelp("ann"), "Remove ann: their terminal closes");
    EXPECT_EQ(warning("studio"), "“Can type” gives a shell on studio, with this repo's secrets in its environment.");
    EXPECT_FALSE(anyoneMayType(std::nullopt));
    EXPECT_FALSE(anyoneMayType(std::vector{grant("ann")}));
    EXPECT_TRUE(anyoneMayType(std::vector{grant("ann"), grant("bo", true)}));
}

TEST(SessionShareEdits, TheLinkNamesExactlyThatSession)
{
    struct Case {
        std::string machine;
        std::string session;
        std::string link;
    };
    const Case cases[] = {
        {"m1", "5b0c7c4e-1f2a", "tarvofactory://session/m1/5b0c7c4e-1f2a"},
        {"m/2", "s?x=1", "tarvofactory://session/m%2F2/s%3Fx%3D1"},
        {"m#3", "../task/t1", "tarvofactory://session/m%233/..%2Ftask%2Ft1"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.link);
        const std::string link = sessionLink(each.machine, each.session);
        EXPECT_EQ(link, each.link);
        const std::optional<ZezuzozLink> read = ZezuzozLink::fromURL(link);
        ASSERT_TRUE(read);
        ASSERT_TRUE(read->get<ZezuzozLink::Session>());
        EXPECT_EQ(*read->get<ZezuzozLink::Session>(), (ZezuzozLink::Session{each.machine, each.session}));
    }
}

} // namespace sessionshareeditstest
