#include <TarvoZezuzoz/Models/TaskParts/TaskOwner.h>

#include <algorithm>

namespace TaskOwner {

std::string label(const Agent& owner, const Agent& me)
{
    return isSameMember(owner, me) ? "You" : owner.firstName();
}

bool isPlain(TaskState state, bool ownerIsMe, bool canReassign)
{
    if (state == TaskState::merged || state == TaskState::cancelled || state == TaskState::closed)
        return true;
    return ownerIsMe && !canReassign;
}

namespace {

// 0 for the owner, 1 for the person, 2 for the rest.
int rank(const Agent& person, const Agent& owner, const Agent& me)
{
    if (isSameMember(person, owner))
        return 0;
    return isSameMember(person, me) ? 1 : 2;
}

} // namespace

std::vector<Agent> candidates(const std::vector<Agent>& people, const Agent& owner, const Agent& me, bool canReassign)
{
    std::vector<Agent> chosen;
    for (const Agent& person : people)
        if (person.github && (canReassign || isSameMember(person, me)) && !includesMember(chosen, person))
            chosen.push_back(person);
    std::ranges::stable_sort(chosen, [&](const Agent& one, const Agent& other) {
        const int first = rank(one, owner, me);
        const int second = rank(other, owner, me);
        return first != second ? first < second : one.name < other.name;
    });
    return chosen;
}

} // namespace TaskOwner
