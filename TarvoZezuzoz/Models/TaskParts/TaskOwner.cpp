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

} // namespace TaskOwner
