// The owner line's rules: "You" by member, never by name; when the owner is plain text; whom the
// list offers and in which order.

#include <TarvoZezuzoz/Models/TaskParts/TaskOwner.h>

#include <gtest/gtest.h>

namespace {

Agent ownerPerson(std::string name, std::optional<std::string> login)
{
    Agent agent;
    agent.name = std::move(name);
    agent.isHuman = true;
    agent.github = std::move(login);
    return agent;
}

TEST(TaskOwner, LabelIsYouOnlyForTheSameMember)
{
    struct LabelCase {
        const char* name;
        Agent owner;
        Agent me;
        std::string expected;
    };
    const std::vector<LabelCase> cases = {
        {"SameLogin", ownerPerson("Sam Lee", "sam"), ownerPerson("Sam Lee", "sam"), "You"},
        {"SameLoginOtherName", ownerPerson("Samuel L", "sam"), ownerPerson("Sam Lee", "sam"), "You"},
        {"NamesakeWithOtherLogin", ownerPerson("Sam Lee", "sam2"), ownerPerson("Sam Lee", "sam"), "Sam"},
        {"BothWithoutLogin", ownerPerson("Sam Lee", std::nullopt), ownerPerson("Sam Lee", std::nullopt), "Sam"},
        {"OwnerWithoutLogin", ownerPerson("Ada King", std::nullopt), ownerPerson("Sam Lee", "sam"), "Ada"},
        {"MeWithoutLogin", ownerPerson("Ada King", "ada"), ownerPerson("Sam Lee", std::nullopt), "Ada"},
        {"BlankName", ownerPerson("   ", "ada"), ownerPerson("Sam Lee", "sam"), ""},
        {"EmptyName", ownerPerson("", "ada"), ownerPerson("Sam Lee", "sam"), ""},
        {"FirstNameOnly", ownerPerson("Mira  van Dijk", "mira"), ownerPerson("Sam Lee", "sam"), "Mira"},
    };
    for (const LabelCase& row : cases)
        EXPECT_EQ(TaskOwner::label(row.owner, row.me), row.expected) << row.name;
}

TEST(TaskOwner, PlainWhenOverOrOwnAndNotReassignable)
{
    struct PlainCase {
        TaskState state;
        bool ownerIsMe;
        bool canReassign;
        bool plain;
    };
    const std::vector<PlainCase> cases = {
        {TaskState::merged, false, true, true},     {TaskState::cancelled, true, true, true},
        {TaskState::closed, false, false, true},    {TaskState::building, true, false, true},
        {TaskState::building, true, true, false},   {TaskState::reviewing, false, false, false},
        {TaskState::drafting, false, true, false},  {TaskState::awaitingApproval, true, true, false},
    };
    for (const PlainCase& row : cases)
        EXPECT_EQ(TaskOwner::isPlain(row.state, row.ownerIsMe, row.canReassign), row.plain)
            << static_cast<int>(row.state) << " own " << row.ownerIsMe << " reassign " << row.canReassign;
}

} // namespace
