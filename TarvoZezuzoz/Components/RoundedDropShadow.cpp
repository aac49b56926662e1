#include <TarvoZezuzoz/Components/RoundedDropShadow.h>

#include <QGraphicsDropShadowEffect>
#include <QPaintEvent>
#include <QPainter>
#include <QTransform>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Strips of the last few looks and heights cards took: a growing text field takes a few.
constexpr std::size_t keptStrips = 6;

QGraphicsDropShadowEffect* qtShadow(const RoundedDropShadow::Look& look, QPointF offset, QObject* parent)
{
    auto* effect = new QGraphicsDropShadowEffect(parent);
    effect->setColor(look.color);
    effect->setBlurRadius(look.blurRadius);
    effect->setOffset(offset);
    return effect;
}

// The card's own paint as far as its shadow sees it: its rounded outline filled at its opacity.
class CardShape final : public QWidget {
public:
    CardShape(const RoundedDropShadow::Look& look, QWidget* parent) : QWidget(parent), m_look(look) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(0, 0, 0, float(m_look.cardOpacity)));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_look.cornerRadius, m_look.cornerRadius);
    }

private:
    RoundedDropShadow::Look m_look;
};

// Qt's own drop shadow of a card of `card`'s size, without the card: the card casts it far below
// itself, and only the shadow's part of the stand is drawn. The picture's top left corner is the
// card's moved by the shadow's offset and out by `reach`.
QPixmap qtShadowAlone(const RoundedDropShadow::Look& look, QSize card, int reach, double devicePixelRatio)
{
    const QPoint offset = look.offset.toPoint();
    const int aside = std::abs(offset.x());
    const int far = card.height() + 2 * reach + std::abs(offset.y()) + 2;
    QWidget stand;
    stand.setAttribute(Qt::WA_DontShowOnScreen);
    stand.resize(card.width() + 2 * (reach + aside), far + card.height() + 2 * reach + std::abs(offset.y()));
    auto* shape = new CardShape(look, &stand);
    shape->setGeometry(QRect(QPoint(reach + aside, reach), card));
    shape->setGraphicsEffect(qtShadow(look, QPointF(offset + QPoint(0, far)), shape));
    const QSize size(card.width() + 2 * reach, card.height() + 2 * reach);
    QPixmap shadow(size * devicePixelRatio);
    shadow.setDevicePixelRatio(devicePixelRatio);
    shadow.fill(Qt::transparent);
    stand.render(&shadow, QPoint(), QRegion(QRect(QPoint(aside + offset.x(), far + offset.y()), size)), QWidget::DrawChildren);
    return shadow;
}

// The shadow's picture at `at`, `extra` wider than it is: its left half, its middle column as wide
// as the card needs, its right half.
void drawWidened(QPainter& painter, const QPixmap& shadow, QPointF at, int extra)
{
    if (extra <= 0)
        return painter.drawPixmap(at, shadow);
    const double ratio = shadow.devicePixelRatio();
    const double height = shadow.height() / ratio;
    const double width = shadow.width() / ratio;
    const double middle = std::floor(width / 2);
    const auto part = [&](double from, double to, double left, double wide) {
        painter.drawPixmap(QRectF(at.x() + left, at.y(), wide, height), shadow, QRectF(from * ratio, 0, (to - from) * ratio, height * ratio));
    };
    part(0, middle, 0, middle);
    part(middle, middle + 1, middle, extra + 1);
    part(middle + 1, width, middle + extra + 1, width - middle - 1);
}

} // namespace

RoundedDropShadow::RoundedDropShadow(const Look& look, QWidget& card) : QGraphicsEffect(&card), m_look(look)
{
    // How far past the card Qt's blur reaches on each side.
    const std::unique_ptr<QGraphicsDropShadowEffect> measure(qtShadow(look, QPointF(), nullptr));
    m_reach = -measure->boundingRectFor(QRectF(0, 0, 1, 1)).left();
    card.setGraphicsEffect(this);
}

QRectF RoundedDropShadow::boundingRectFor(const QRectF& rect) const
{
    return rect.united(rect.translated(m_look.offset).adjusted(-m_reach, -m_reach, m_reach, m_reach));
}

// A card wider than its corners and the blur's reach on both sides shows the same shadow across its
// middle: the strip is blurred at the narrowest width that has such a middle.
const RoundedDropShadow::Strip& RoundedDropShadow::strip(QSize card, double devicePixelRatio) const
{
    static std::vector<Strip> strips;
    const int reach = int(std::ceil(m_reach));
    const int narrowest = 2 * (int(std::ceil(m_look.cornerRadius)) + 2 * reach) + 1;
    const QSize blurredCard(std::min(card.width(), narrowest), card.height());
    const auto found = std::find_if(strips.begin(), strips.end(), [&](const Strip& strip) {
        return strip.look == m_look && strip.card == blurredCard && strip.devicePixelRatio == devicePixelRatio;
    });
    if (found != strips.end()) {
        std::rotate(strips.begin(), found, found + 1);
        return strips.front();
    }
    if (strips.size() == keptStrips)
        strips.pop_back();
    strips.insert(strips.begin(), Strip{m_look, blurredCard, devicePixelRatio, qtShadowAlone(m_look, blurredCard, reach, devicePixelRatio)});
    return strips.front();
}

void RoundedDropShadow::draw(QPainter* painter)
{
    const QRect card = sourceBoundingRect(Qt::LogicalCoordinates).toAlignedRect();
    if (card.isEmpty())
        return drawSource(painter);
    const double ratio = painter->device()->devicePixelRatioF();
    const Strip& shadow = strip(card.size(), ratio);
    const int reach = int(std::ceil(m_reach));
    const QPointF at = QPointF(card.topLeft() + m_look.offset.toPoint()) - QPointF(reach, reach);
    drawWidened(*painter, shadow.shadow, at, card.width() - shadow.card.width());
    // The card draws itself at its own place on the device: a painter that draws the whole window
    // would move it there twice. Qt saves the painter around an effect's drawing, and the card's
    // drawing may end a painter of the window's own, so it is left as it is.
    painter->setWorldTransform(QTransform());
    drawSource(painter);
}
