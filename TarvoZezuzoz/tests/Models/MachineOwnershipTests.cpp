// Whose a machine is: by login, never by a missing one, and what that lets a member do with its
// sessions.

#include <TarvoZezuzoz/Models/MachineOwnership.h>
#include <TarvoZezuzoz/Models/Sessions/LiveSessionRules.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

Wire::Member ownershipMember(std::string login, std::string role = "member")
{
    Wire::Member me;
    me.login = std::move(login);
    me.role = std::move(role);
    return me;
}

Wire::Machine ownershipMachine(std::string owner)
{
    Wire::Machine machine;
    machine.id = "m1";
    machine.owner = std::move(owner);
    return machine;
}

TEST(MachineOwnership, OwnersAndAdminsByLoginNeverByAMissingOne)
{
    struct Row {
        std::optional<Wire::Member> me;
        std::string owner;
        bool owns;
        bool admin;
    };
    const std::vector<Row> rows{
        {ownershipMember("ann"), "ann", true, false},
        {ownershipMember("bob"), "ann", false, false},
        {ownershipMember("bob", "admin"), "ann", false, true},
        {ownershipMember(""), "", false, false},
        {ownershipMember("", "admin"), "", false, true},
        {std::nullopt, "ann", false, false},
        {std::nullopt, "", false, false},
        {ownershipMember("ann", "Admin"), "ann", true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE((row.me ? row.me->login + "/" + row.me->role : std::string("nobody")) + " on " + row.owner);
        const Wire::Machine machine = ownershipMachine(row.owner);
        EXPECT_EQ(ownsMachine(row.me, machine), row.owns);
        EXPECT_EQ(isAdmin(row.me), row.admin);
        EXPECT_EQ(managesMachine(row.me, machine), row.owns || row.admin);
        // Only the owner may kill a session; the owner or an admin may share it.
        EXPECT_EQ(LiveSessionRules::canKill(row.me, &machine), row.owns);
        EXPECT_EQ(LiveSessionRules::canShare(row.me, &machine), row.owns || row.admin);
    }
    EXPECT_FALSE(LiveSessionRules::canKill(ownershipMember("ann"), nullptr));
    EXPECT_TRUE(LiveSessionRules::canShare(ownershipMember("bob", "admin"), nullptr));
    EXPECT_FALSE(LiveSessionRules::canShare(ownershipMember("ann"), nullptr));
}

} // namespace
