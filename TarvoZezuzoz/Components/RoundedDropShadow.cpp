#include <TarvoZezuzoz/Components/RoundedDropShadow.h>

#include <QGraphicsDropShadowEffect>
#include <QPaintEvent>
#include <QPixmap>
#include <QPainter>
#include <QTransform>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Pieces of the last few looks and scales cards took, and of small cards' sizes.
constexpr std::size_t keptPieces = 6;

struct Piece {
    RoundedDropShadow::Look look;
    QSize card;
    double devicePixelRatio = 1;
    QPixmap shadow;
};

QGraphicsDropShadowEffect* qtShadow(const RoundedDropShadow::Look& look, QPointF offset, QObject* parent)
{
    auto* effect = new QGraphicsDropShadowEffect(parent);
    effect->setColor(look.color);
    effect->setBlurRadius(look.blurRadius);
    effect->setOffset(offset);
    return effect;
}

// How far past the card Qt's blur reaches on each side.
double reachOf(const RoundedDropShadow::Look& look)
{
    const std::unique_ptr<QGraphicsDropShadowEffect> measure(qtShadow(look, QPointF(), nullptr));
    return -measure->boundingRectFor(QRectF(0, 0, 1, 1)).left();
}

// The card whose shadow a card of `card`'s size draws its own from. Each line of a shadow that lies
// further than the blur's reach from the card's rounded corners is the same along the card's flat
// middle, so a card wider or taller than its corners and that reach on both sides draws its shadow
// from the shadow of a card of that least size, its middle lines stretched. A smaller card's shadow
// is its own.
int leastWithAFlatMiddle(const RoundedDropShadow::Look& look, int reach)
{
    return 2 * (int(std::ceil(look.cornerRadius)) + reach) + 1;
}

QSize pieceCard(const RoundedDropShadow::Look& look, QSize card, int reach)
{
    const int least = leastWithAFlatMiddle(look, reach);
    return {std::min(card.width(), least), std::min(card.height(), least)};
}

std::vector<Piece>& pieces()
{
    static std::vector<Piece> kept;
    return kept;
}

Piece* keptPiece(const RoundedDropShadow::Look& look, QSize card, double devicePixelRatio)
{
    std::vector<Piece>& kept = pieces();
    const auto found = std::ranges::find_if(kept, [&](const Piece& piece) {
        return piece.look == look && piece.card == card && piece.devicePixelRatio == devicePixelRatio;
    });
    if (found == kept.end())
        return nullptr;
    std::rotate(kept.begin(), found, found + 1);
    return &kept.front();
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

// The piece a card of `card`'s size draws its shadow from, blurred now or for a card of the same
// look before.
const Piece& piece(const RoundedDropShadow::Look& look, QSize card, int reach, double devicePixelRatio)
{
    const QSize blurred = pieceCard(look, card, reach);
    if (const Piece* kept = keptPiece(look, blurred, devicePixelRatio))
        return *kept;
    std::vector<Piece>& kept = pieces();
    if (kept.size() == keptPieces)
        kept.pop_back();
    kept.insert(kept.begin(), Piece{look, blurred, devicePixelRatio, qtShadowAlone(look, blurred, reach, devicePixelRatio)});
    return kept.front();
}

int wholeReach(const RoundedDropShadow::Look& look)
{
    return int(std::ceil(reachOf(look)));
}

// One side of a piece drawn `extra` longer: its first half, its middle line stretched over the
// extra length, its second half. Each part is where it comes from in the piece and where it goes.
struct Part {
    double from;
    double to;
    double at;
    double length;
};

std::array<Part, 3> parts(double length, int extra)
{
    const double middle = std::floor(length / 2);
    return {{{0, middle, 0, middle}, {middle, middle + 1, middle, extra + 1.0}, {middle + 1, length, middle + extra + 1, length - middle - 1}}};
}

// The piece at `at`, `extra` wider and taller than it is: its corners as they are, its edges and its
// middle stretched.
void drawStretched(QPainter& painter, const QPixmap& piece, QPointF at, QSize extra)
{
    if (extra.isNull())
        return painter.drawPixmap(at, piece);
    const double ratio = piece.devicePixelRatio();
    const QSizeF size = piece.deviceIndependentSize();
    for (const Part& across : parts(size.width(), extra.width()))
        for (const Part& down : parts(size.height(), extra.height()))
            painter.drawPixmap(QRectF(at.x() + across.at, at.y() + down.at, across.length, down.length), piece,
                               QRectF(across.from * ratio, down.from * ratio, (across.to - across.from) * ratio, (down.to - down.from) * ratio));
}

} // namespace

RoundedDropShadow::RoundedDropShadow(const Look& look, QWidget& card) : QGraphicsEffect(&card), m_look(look), m_reach(reachOf(look))
{
    card.setGraphicsEffect(this);
}

void RoundedDropShadow::prepare(const Look& look, double devicePixelRatio)
{
    const int reach = wholeReach(look);
    const int least = leastWithAFlatMiddle(look, reach);
    piece(look, QSize(least, least), reach, devicePixelRatio);
}

bool RoundedDropShadow::drawsWithoutBlur(const Look& look, QSize card, double devicePixelRatio)
{
    return keptPiece(look, pieceCard(look, card, wholeReach(look)), devicePixelRatio) != nullptr;
}

QRectF RoundedDropShadow::boundingRectFor(const QRectF& rect) const
{
    return rect.united(rect.translated(m_look.offset).adjusted(-m_reach, -m_reach, m_reach, m_reach));
}

void RoundedDropShadow::draw(QPainter* painter)
{
    const QRect card = sourceBoundingRect(Qt::LogicalCoordinates).toAlignedRect();
    if (card.isEmpty())
        return drawSource(painter);
    const int reach = int(std::ceil(m_reach));
    const Piece& shadow = piece(m_look, card.size(), reach, painter->device()->devicePixelRatioF());
    const QPointF at = QPointF(card.topLeft() + m_look.offset.toPoint()) - QPointF(reach, reach);
    drawStretched(*painter, shadow.shadow, at, card.size() - shadow.card);
    // The card draws itself at its own place on the device: a painter that draws the whole window
    // would move it there twice. Qt saves the painter around an effect's drawing, and the card's
    // drawing may end a painter of the window's own, so it is left as it is.
    painter->setWorldTransform(QTransform());
    drawSource(painter);
}
