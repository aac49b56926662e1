#include <TarvoZezuzoz/Components/Avatar/MemberAvatar.h>

#include <TarvoZezuzoz/Platform/AvatarPhotos.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QPainter>
#include <QPainterPath>

MemberAvatar::MemberAvatar(Wire::Member member, double size, QWidget* parent)
    : QWidget(parent), m_member(std::move(member)), m_size(size)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    const QString name = QString::fromStdString(m_member.name.value_or(m_member.login));
    setAccessibleName(name);
    setToolTip(name);
    if (const std::optional<QUrl> address = pictureAddress(m_member))
        AvatarPhotos::shared().request(*address, this, [this](const QImage& picture) {
            m_picture = QPixmap::fromImage(picture);
            update();
        });
}

QString MemberAvatar::initials(const Wire::Member& member)
{
    const QString source = QString::fromStdString(member.name.value_or(member.login));
    const QStringList words = source.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString result;
    for (qsizetype i = 0; i < std::min<qsizetype>(2, words.size()); ++i)
        result += words[i].left(words[i].front().isHighSurrogate() ? 2 : 1);
    return result.toUpper();
}

std::optional<QUrl> MemberAvatar::pictureAddress(const Wire::Member& member)
{
    if (!member.avatarUrl)
        return std::nullopt;
    const QUrl address(QString::fromStdString(*member.avatarUrl), QUrl::StrictMode);
    if (!address.isValid() || !AvatarPhotos::acceptable(address))
        return std::nullopt;
    return address;
}

QSize MemberAvatar::sizeHint() const
{
    const int side = qCeil(m_size);
    return {side, side};
}

void MemberAvatar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box((width() - m_size) / 2, (height() - m_size) / 2, m_size, m_size);
    QPainterPath shape;
    shape.addRoundedRect(box, m_size * cornerFactor, m_size * cornerFactor);
    painter.setClipPath(shape);
    QColor fill = Theme::accent.in(*this);
    fill.setAlphaF(0.85f);
    painter.fillPath(shape, fill);
    QFont font = Theme::font(m_size * 0.4, QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, initials(m_member));
    if (m_picture.isNull())
        return;
    const QSizeF scaled = QSizeF(m_picture.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target(box.center().x() - scaled.width() / 2, box.center().y() - scaled.height() / 2, scaled.width(), scaled.height());
    painter.drawPixmap(target, m_picture, QRectF(m_picture.rect()));
}
