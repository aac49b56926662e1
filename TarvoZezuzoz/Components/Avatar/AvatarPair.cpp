#include <TarvoZezuzoz/Components/Avatar/AvatarPair.h>

#include <TarvoZezuzoz/Platform/Theme.h>

namespace {

AgentAvatar* ringed(const Agent& person, double size)
{
    auto* avatar = new AgentAvatar(person, size);
    avatar->setRing(AgentAvatar::Ring{Theme::cardBG, AvatarPair::ringWidth, true});
    return avatar;
}

} // namespace

AvatarPair::AvatarPair(const Agent& owner, const std::optional<Agent>& agent, double size, QWidget* parent)
    : AvatarRow(size, overlap, parent)
{
    if (agent)
        add(ringed(*agent, size));
    add(ringed(owner, size));
}
