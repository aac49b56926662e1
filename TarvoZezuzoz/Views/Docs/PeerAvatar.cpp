#include "PeerAvatar.h"

#include <TarvoZezuzoz/Platform/AvatarPhotos.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QPainter>
#include <QPainterPath>

PeerAvatar::PeerAvatar(DocEditor::Peer peer, int size, QWidget* parent) : QWidget(parent), m_peer(std::move(peer)), m_size(size)
{
    setFixedSize(size, size);
    setToolTip(m_peer.name + QStringLiteral(" is editing"));
    const QUrl address(m_peer.avatar.value_or(QString()), QUrl::StrictMode);
    if (m_peer.avatar && address.isValid() && AvatarPhotos::acceptable(address))
        AvatarPhotos::shared().request(address, this, [this](const QImage& photo) {
            m_photo = QPixmap::fromImage(photo);
            update();
        });
}

void PeerAvatar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = QColor::fromRgb(DocEditor::peerColor(m_peer.color));
    const QRectF outer(0, 0, m_size, m_size);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRoundedRect(outer, 0.28 * m_size, 0.28 * m_size);
    const double inner = m_size - 4;
    if (!m_photo.isNull()) {
        QPainterPath shape;
        shape.addRoundedRect(outer, 0.28 * m_size, 0.28 * m_size);
        painter.save();
        painter.setClipPath(shape);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(outer, m_photo, QRectF(m_photo.rect()));
        painter.restore();
    } else if (!m_peer.name.isEmpty()) {
        painter.setPen(Qt::white);
        painter.setFont(Theme::font(0.45 * inner, QFont::Bold));
        painter.drawText(outer, Qt::AlignCenter, m_peer.name.left(1).toUpper());
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Theme::editorBG.in(*this), 1));
    painter.drawRoundedRect(outer.adjusted(0.5, 0.5, -0.5, -0.5), 0.28 * m_size, 0.28 * m_size);
}
