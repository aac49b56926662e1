#include <TarvoZezuzoz/Components/Avatar/Facepile.h>

Facepile::Facepile(const std::vector<Agent>& people, double size, ThemeColor ringColor, QWidget* parent)
    : AvatarRow(size, overlap, parent)
{
    for (const Agent& person : people) {
        auto* avatar = new AgentAvatar(person, size);
        avatar->setObjectName(QString::fromStdString(person.name));
        avatar->setRing(AgentAvatar::Ring{ringColor, ringWidth, false});
        add(avatar);
    }
}
