#include "ZezuzozIconView.h"

#include <TarvoZezuzoz/Live/ZezuzozIcon.h>
#include <TarvoZezuzoz/Live/ZezuzozIcons.h>
#include <TarvoZezuzoz/Models/ZezuzozSwitching.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// Draws the icon anew at every size and every time the menu paints it.
class ZezuzozIconEngine final : public QIconEngine {
public:
    ZezuzozIconEngine(QString name, QImage image, QColor accent) : m_name(std::move(name)), m_image(std::move(image)), m_accent(accent) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        ZezuzozIconView::paint(*painter, rect, m_name, m_image, m_accent);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap drawn(size);
        drawn.fill(Qt::transparent);
        QPainter painter(&drawn);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return drawn;
    }

    QIconEngine* clone() const override { return new ZezuzozIconEngine(m_name, m_image, m_accent); }

private:
    QString m_name;
    QImage m_image;
    QColor m_accent;
};

QRectF filling(const QRectF& box, const QSizeF& image)
{
    if (image.width() <= 0 || image.height() <= 0)
        return box;
    const double scale = std::max(box.width() / image.width(), box.height() / image.height());
    QRectF target(QPointF(0, 0), image * scale);
    target.moveCenter(box.center());
    return target;
}

} // namespace

ZezuzozIconView::ZezuzozIconView(QString name, QImage image, int size, QWidget* parent)
    : QWidget(parent), m_name(std::move(name)), m_image(std::move(image))
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ZezuzozIconView::setIcon(QString name, QImage image)
{
    if (name == m_name && image == m_image)
        return;
    m_name = std::move(name);
    m_image = std::move(image);
    update();
}

void ZezuzozIconView::paint(QPainter& painter, const QRectF& box, const QString& name, const QImage& image, const QColor& accent)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double side = std::min(box.width(), box.height());
    QPainterPath rounded;
    rounded.addRoundedRect(box, side * cornerShare, side * cornerShare);
    painter.setClipPath(rounded);
    if (!image.isNull()) {
        painter.drawImage(filling(box, image.size()), image);
    } else {
        painter.fillPath(rounded, accent);
        QFont letter = Theme::font(side * letterShare, QFont::Bold);
        painter.setFont(letter);
        painter.setPen(Qt::white);
        painter.drawText(box, Qt::AlignCenter, ZezuzozSwitching::initial(name));
    }
    painter.restore();
}

QIcon ZezuzozIconView::menuImage(const QString& name, const QImage& image, const QColor& accent)
{
    return QIcon(new ZezuzozIconEngine(name, image, accent));
}

QImage ZezuzozIconView::imageOf(const ZezuzozRecords& client, const SavedZezuzoz& factory, bool current)
{
    if (current)
        return client.factoryIcon().icon();
    if (!factory.icon)
        return {};
    return ZezuzozIcons::image(QString::fromStdString(*factory.icon));
}

void ZezuzozIconView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, rect(), m_name, m_image, Theme::accent.in(*this));
}
