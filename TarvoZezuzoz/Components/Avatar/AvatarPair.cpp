#include <TarvoZezuzoz/Components/Avatar/AvatarPair.h>

#include <TarvoZezuzoz/Components/RobotFace.h>
#include <TarvoZezuzoz/Platform/AvatarPhotos.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QPainter>
#include <QUrl>

namespace {

constexpr AgentAvatar::Ring separatingRing{Theme::cardBG, AvatarPair::ringWidth, true};

// The person's photo when it is here already; asking for it fetches it for the avatars drawn later,
// as a made avatar's asking does.
QPixmap keptPhoto(const Agent& person)
{
    const std::optional<std::string> address = person.avatarURL();
    if (!address)
        return {};
    QPixmap photo;
    QObject asking;
    AvatarPhotos::shared().request(QUrl(QString::fromStdString(*address)), &asking,
        [&photo](const QImage& image) { photo = QPixmap::fromImage(image); });
    return photo;
}

// One avatar of the pair at its place, with the robot face a made agent avatar has over it, at rest.
void drawRinged(QPainter& painter, const Agent& person, double size, int left, Scheme scheme)
{
    const double margin = AgentAvatar::marginFor(false, separatingRing);
    painter.save();
    painter.translate(left, 0);
    AgentAvatar::draw(painter, AgentAvatar::Drawing{person, size, margin, false, false, separatingRing, keptPhoto(person)}, scheme);
    if (!person.isHuman) {
        // The face widget sits on the whole pixels around the face square.
        const QRect face = AgentAvatar::faceRectFor(size, margin).toAlignedRect();
        painter.translate(face.topLeft());
        RobotFace::draw(painter, RobotFace::layout(size, 0), ThemeColor::of(person.color).in(scheme), Theme::editorBG.in(scheme), 1);
    }
    painter.restore();
}

AgentAvatar* ringed(const Agent& person, double size)
{
    auto* avatar = new AgentAvatar(person, size);
    avatar->setRing(separatingRing);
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

QSize AvatarPair::sizeFor(double size, bool withAgent)
{
    const int side = AgentAvatar::sideFor(size, AgentAvatar::marginFor(false, separatingRing));
    return {(withAgent ? offsetOf(1, size, overlap) : 0) + side, side};
}

void AvatarPair::draw(QPainter& painter, const Agent& owner, const std::optional<Agent>& agent, double size, Scheme scheme)
{
    std::size_t index = 0;
    if (agent)
        drawRinged(painter, *agent, size, offsetOf(index++, size, overlap), scheme);
    drawRinged(painter, owner, size, offsetOf(index, size, overlap), scheme);
}
