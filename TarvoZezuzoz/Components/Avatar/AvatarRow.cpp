#include <TarvoZezuzoz/Components/Avatar/AvatarRow.h>

AvatarRow::AvatarRow(double size, double overlap, QWidget* parent) : QWidget(parent), m_size(size), m_overlap(overlap)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void AvatarRow::add(AgentAvatar* avatar)
{
    avatar->setParent(this);
    // Added last, drawn on top.
    avatar->raise();
    m_avatars.push_back(avatar);
    place();
}

void AvatarRow::place()
{
    for (std::size_t index = 0; index < m_avatars.size(); ++index) {
        AgentAvatar* avatar = m_avatars[index];
        avatar->setGeometry(QRect(QPoint(offsetOf(index, m_size, m_overlap), 0), avatar->sizeHint()));
    }
    updateGeometry();
}

int AvatarRow::offsetOf(std::size_t index, double size, double overlap)
{
    return qRound(double(index) * size * (1 - overlap));
}

QSize AvatarRow::sizeHint() const
{
    QRect bounds;
    for (const AgentAvatar* avatar : m_avatars)
        bounds = bounds.united(QRect(avatar->pos(), avatar->sizeHint()));
    return bounds.size();
}
