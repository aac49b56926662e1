#include <TarvoZezuzoz/Components/Avatar/AgentAvatar.h>

#include <TarvoZezuzoz/Components/RobotFace.h>
#include <TarvoZezuzoz/Platform/AvatarPhotos.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QPainter>
#include <QPainterPath>

using namespace SymbolLiterals;

namespace {

// Room on every side for the presence mark's shift and outline.
constexpr double presenceRoom = 3;

QString qText(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

AgentAvatar::AgentAvatar(Agent agent, double size, bool online, bool mobile, QWidget* parent)
    : QWidget(parent), m_agent(std::move(agent)), m_size(size), m_online(online), m_mobile(mobile)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setToolTip(qText(m_agent.name));
    setAccessibleName(qText(m_agent.name));
    if (m_online)
        m_margin = presenceRoom;
    if (!m_agent.isHuman) {
        m_face = new RobotFace(ThemeColor::of(m_agent.color), m_size, true, m_online, this);
        m_face->setObjectName(QStringLiteral("robotFace"));
        m_face->setGeometry(faceRect().toAlignedRect());
        return;
    }
    // The initials show until the photo has arrived, and stay when it never does.
    if (const std::optional<std::string> address = m_agent.avatarURL())
        AvatarPhotos::shared().request(QUrl(QString::fromStdString(*address)), this,
                                       [this](const QImage& photo) { setPhoto(QPixmap::fromImage(photo)); });
}

void AgentAvatar::setRing(std::optional<Ring> ring)
{
    m_ring = ring;
    const double ringRoom = ring && ring->behind ? ring->width : 0;
    m_margin = qMax(m_online ? presenceRoom : 0.0, ringRoom);
    if (m_face)
        m_face->setGeometry(faceRect().toAlignedRect());
    updateGeometry();
    update();
}

void AgentAvatar::setPhoto(const QPixmap& photo)
{
    m_photo = photo;
    update();
}

QRectF AgentAvatar::faceRect() const
{
    return {m_margin, m_margin, m_size, m_size};
}

double AgentAvatar::presenceDotDiameter(double size)
{
    return qMax(0.32 * size, 6.0);
}

double AgentAvatar::mobileMarkExtent(double size)
{
    return qMax(0.5 * size, 9.0);
}

QSize AgentAvatar::sizeHint() const
{
    const int side = qCeil(m_size + 2 * m_margin);
    return {side, side};
}

QPainterPath AgentAvatar::shape(const QRectF& box) const
{
    QPainterPath path;
    if (m_agent.isHuman)
        path.addRoundedRect(box, box.width() * cornerFactor, box.height() * cornerFactor);
    else
        path.addEllipse(box);
    return path;
}

void AgentAvatar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF face = faceRect();
    if (m_ring && m_ring->behind) {
        const double grow = m_ring->width;
        painter.fillPath(shape(face.adjusted(-grow, -grow, grow, grow)), m_ring->color.in(*this));
    }
    if (m_agent.isHuman) {
        paintPerson(painter, face);
    } else {
        QColor tint = ThemeColor::of(m_agent.color).in(*this);
        tint.setAlphaF(float(agentTint));
        painter.fillPath(shape(face), tint);
    }
    if (m_ring && !m_ring->behind) {
        painter.setPen(QPen(m_ring->color.in(*this), m_ring->width));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape(face));
    }
    if (m_online)
        paintPresence(painter, face);
}

void AgentAvatar::paintPerson(QPainter& painter, const QRectF& face)
{
    painter.fillPath(shape(face), ThemeColor::of(m_agent.color).in(*this));
    painter.setPen(Qt::white);
    painter.setFont(Theme::font(0.42 * m_size, QFont::DemiBold));
    painter.drawText(face, Qt::AlignCenter, qText(m_agent.initials()));
    if (m_photo.isNull())
        return;
    painter.save();
    painter.setClipPath(shape(face));
    const QSizeF scaled = m_photo.size().scaled(face.size().toSize(), Qt::KeepAspectRatioByExpanding);
    const QRectF target(face.center().x() - scaled.width() / 2, face.center().y() - scaled.height() / 2,
                        scaled.width(), scaled.height());
    painter.drawPixmap(target, m_photo, QRectF(m_photo.rect()));
    painter.restore();
}

void AgentAvatar::paintPresence(QPainter& painter, const QRectF& face)
{
    const QColor merged = Theme::State::merged.in(*this);
    const QPen outline(Theme::editorBG.in(*this), markOutline);
    if (m_mobile) {
        const double e = mobileMarkExtent(m_size);
        const QRectF mark(face.right() - 0.78 * e + 2, face.bottom() - e + 2, 0.78 * e, e);
        QPainterPath capsule;
        capsule.addRoundedRect(mark, mark.width() / 2, mark.width() / 2);
        painter.fillPath(capsule, merged);
        painter.setPen(outline);
        painter.drawPath(capsule);
        const double glyph = 0.68 * e;
        painter.drawPixmap(QPointF(mark.center().x() - glyph / 2, mark.center().y() - glyph / 2),
                           Icons::pixmap("iphone"_symbol, Qt::white, glyph, devicePixelRatioF()));
        return;
    }
    const double d = presenceDotDiameter(m_size);
    const QRectF dot(face.right() - d + 1, face.bottom() - d + 1, d, d);
    painter.setPen(outline);
    painter.setBrush(merged);
    painter.drawEllipse(dot);
}
