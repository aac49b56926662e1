#include <TarvoZezuzoz/Models/MachineOwnership.h>

bool ownsMachine(const std::optional<Wire::Member>& me, const Wire::Machine& machine)
{
    return me && !me->login.empty() && me->login == machine.owner;
}

bool isAdmin(const std::optional<Wire::Member>& me)
{
    return me && me->role == "admin";
}

bool managesMachine(const std::optional<Wire::Member>& me, const Wire::Machine& machine)
{
    return ownsMachine(me, machine) || isAdmin(me);
}
