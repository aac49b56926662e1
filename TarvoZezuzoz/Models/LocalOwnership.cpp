#include <TarvoZezuzoz/Models/LocalOwnership.h>

#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>

namespace LocalOwnership {

bool sameOwner(const Agent& one, const Agent& other)
{
    return one.name == other.name;
}

bool isOwnOn(const Agent& taskOwner, const Machine& machine)
{
    return sameOwner(taskOwner, machine.owner);
}

bool isMine(const Agent& owner)
{
    return sameOwner(owner, ZezuzozData::me());
}

std::string whose(const Agent& owner)
{
    if (isMine(owner))
        return "your";
    return owner.firstName() + "'s";
}

} // namespace LocalOwnership
