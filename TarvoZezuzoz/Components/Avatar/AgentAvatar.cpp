#include <TarvoZezuzoz/Components/Avatar/AgentAvatar.h>

#include <TarvoZezuzoz/Components/RobotFace.h>
#include <TarvoZezuzoz/Platform/AvatarPhotos.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QPainter>
#include <QPaintDevice>
#include <QPainterPath>

using namespace SymbolLiterals;

namespace {

// Room on every side for the presence mark's shift and outline.
constexpr double presenceRoom = 3;

QString qText(const std::string& text)
{
    return QString::fromStdString(text);
}

QPainterPath shape(const QRectF& box, bool human)
{
    QPainterPath path;
    if (human)
        path.addRoundedRect(box, box.width() * AgentAvatar::cornerFactor, box.height() * AgentAvatar::cornerFactor);
    else
        path.addEllipse(box);
    return path;
}

void paintPerson(QPainter& painter, const AgentAvatar::Drawing& drawing, const QRectF& face, Scheme scheme)
{
    painter.fillPath(shape(face, true), ThemeColor::of(drawing.agent.color).in(scheme));
    painter.setPen(Qt::white);
    painter.setFont(Theme::font(0.42 * drawing.size, QFont::DemiBold));
    painter.drawText(face, Qt::AlignCenter, qText(drawing.agent.initials()));
    const QPixmap& photo = drawing.photo;
    if (photo.isNull())
        return;
    painter.save();
    painter.setClipPath(shape(face, true));
    const QSizeF scaled = photo.size().scaled(face.size().toSize(), Qt::KeepAspectRatioByExpanding);
    const QRectF target(face.center().x() - scaled.width() / 2, face.center().y() - scaled.height() / 2,
        scaled.width(), scaled.height());
    painter.drawPixmap(target, photo, QRectF(photo.rect()));
    painter.restore();
}

void paintPresence(QPainter& painter, const AgentAvatar::Drawing& drawing, const QRectF& face, Scheme scheme)
{
    const QColor merged = Theme::State::merged.in(scheme);
    const QPen outline(Theme::editorBG.in(scheme), AgentAvatar::markOutline);
    if (drawing.mobile) {
        const double e = AgentAvatar::mobileMarkExtent(drawing.size);
        const QRectF mark(face.right() - 0.78 * e + 2, face.bottom() - e + 2, 0.78 * e, e);
        QPainterPath capsule;
        capsule.addRoundedRect(mark, mark.width() / 2, mark.width() / 2);
        painter.fillPath(capsule, merged);
        painter.setPen(outline);
        painter.drawPath(capsule);
        const double glyph = 0.68 * e;
        const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        painter.drawPixmap(QPointF(mark.center().x() - glyph / 2, mark.center().y() - glyph / 2),
            Icons::pixmap("iphone"_symbol, Qt::white, glyph, ratio));
        return;
    }
    const double d = AgentAvatar::presenceDotDiameter(drawing.size);
    const QRectF dot(face.right() - d + 1, face.bottom() - d + 1, d, d);
    painter.setPen(outline);
    painter.setBrush(merged);
    painter.drawEllipse(dot);
}

} // namespace

AgentAvatar::AgentAvatar(Agent agent, double size, bool online, bool mobile, QWidget* parent)
    : QWidget(parent), m_agent(std::move(agent)), m_size(size), m_online(online), m_mobile(mobile)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setToolTip(qText(m_agent.name));
    setAccessibleName(qText(m_agent.name));
    // The phone mark is painted, not a widget of its own, so the avatar says what it means.
    if (m_online && m_mobile)
        setAccessibleDescription(QStringLiteral("On mobile"));
    m_margin = marginFor(m_online, std::nullopt);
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
    m_margin = marginFor(m_online, ring);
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

double AgentAvatar::marginFor(bool online, const std::optional<Ring>& ring)
{
    const double ringRoom = ring && ring->behind ? ring->width : 0;
    return qMax(online ? presenceRoom : 0.0, ringRoom);
}

int AgentAvatar::sideFor(double size, double margin)
{
    return qCeil(size + 2 * margin);
}

QRectF AgentAvatar::faceRect() const
{
    return faceRectFor(m_size, m_margin);
}

QRectF AgentAvatar::faceRectFor(double size, double margin)
{
    return {margin, margin, size, size};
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
    const int side = sideFor(m_size, m_margin);
    return {side, side};
}

void AgentAvatar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    draw(painter, Drawing{m_agent, m_size, m_margin, m_online, m_mobile, m_ring, m_photo}, schemeOf(*this));
}

void AgentAvatar::draw(QPainter& painter, const Drawing& drawing, Scheme scheme)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF face = faceRectFor(drawing.size, drawing.margin);
    const bool human = drawing.agent.isHuman;
    if (drawing.ring && drawing.ring->behind) {
        const double grow = drawing.ring->width;
        painter.fillPath(shape(face.adjusted(-grow, -grow, grow, grow), human), drawing.ring->color.in(scheme));
    }
    if (human) {
        paintPerson(painter, drawing, face, scheme);
    } else {
        QColor tint = ThemeColor::of(drawing.agent.color).in(scheme);
        tint.setAlphaF(float(agentTint));
        painter.fillPath(shape(face, human), tint);
    }
    if (drawing.ring && !drawing.ring->behind) {
        painter.setPen(QPen(drawing.ring->color.in(scheme), drawing.ring->width));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape(face, human));
    }
    if (drawing.online)
        paintPresence(painter, drawing, face, scheme);
    painter.restore();
}
