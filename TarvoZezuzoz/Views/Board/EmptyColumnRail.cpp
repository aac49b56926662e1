#include "EmptyColumnRail.h"

#include "TaskCard.h"
#include "Upright.h"

#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace {

constexpr double railRadius = 12;
constexpr double backgroundOpacity = 0.5;

QPainterPath railShape(const QRect& rect)
{
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), railRadius, railRadius);
    return shape;
}

void fillShape(QPainter& painter, const QRect& rect, const QColor& background)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(railShape(rect), background);
}

void strokeShape(QPainter& painter, const QRect& rect, const QColor& outline)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(outline, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(railShape(rect));
}

// The rails' kept pictures: a board's rails share one size, and a few sizes cover the boards open
// at once in either scheme.
struct RailPictures {
    QSize size;
    qreal ratio = 1;
    QRgba64 background{};
    QRgba64 outline{};
    QPixmap fill;
    QPixmap stroke;
};

QPixmap pictureOf(QSize size, qreal ratio, const std::function<void(QPainter&)>& draw)
{
    QPixmap picture(QSize(qRound(size.width() * ratio), qRound(size.height() * ratio)));
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    draw(painter);
    return picture;
}

const RailPictures& railPictures(QSize size, qreal ratio, const QColor& background, const QColor& outline)
{
    static constexpr std::size_t keptSizes = 4;
    static std::vector<RailPictures> kept;
    const auto same = [&](const RailPictures& pictures) {
        return pictures.size == size && pictures.ratio == ratio && pictures.background == background.rgba64() && pictures.outline == outline.rgba64();
    };
    if (const auto found = std::find_if(kept.begin(), kept.end(), same); found != kept.end())
        return *found;
    if (kept.size() >= keptSizes)
        kept.erase(kept.begin());
    const QRect rect(QPoint(0, 0), size);
    QPixmap fill = pictureOf(size, ratio, [&](QPainter& painter) { fillShape(painter, rect, background); });
    QPixmap stroke = pictureOf(size, ratio, [&](QPainter& painter) { strokeShape(painter, rect, outline); });
    kept.push_back({size, ratio, background.rgba64(), outline.rgba64(), std::move(fill), std::move(stroke)});
    return kept.back();
}

} // namespace

EmptyColumnRail::EmptyColumnRail(const Board::ColumnLook& look, QWidget* parent)
    : QWidget(parent), m_title(new Upright(QString::fromUtf8(look.title.data(), qsizetype(look.title.size())), Theme::textMuted,
                                           Theme::font(12.5, QFont::Medium), this))
{
    setObjectName(QStringLiteral("EmptyColumnRail"));
    setToolTip(QString::fromUtf8(look.hint.data(), qsizetype(look.hint.size())));
    setFixedWidth(railWidth);
    setMinimumHeight(railMinimumHeight);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    const std::optional<Symbol> symbol = Icons::find(look.icon);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 12, 0, 12);
    stack->setSpacing(6);
    if (symbol)
        stack->addWidget(new SymbolView(*symbol, ThemeColor::of(look.color), 11, this), 0, Qt::AlignHCenter);
    auto* zero = new ThemedLabel(QStringLiteral("0"), Theme::textFaint, Theme::font(12), this);
    zero->setObjectName(QStringLiteral("EmptyColumnRail.count"));
    stack->addWidget(zero, 0, Qt::AlignHCenter);
    stack->addWidget(m_title, 0, Qt::AlignHCenter);
    stack->addStretch(1);
}

void EmptyColumnRail::drawShape(QPainter& painter, const QRect& rect, const QColor& background, const QColor& outline)
{
    fillShape(painter, rect, background);
    strokeShape(painter, rect, outline);
}

// The background is blitted, then the outline over it as it is drawn in place. The outline's thin
// pen blends some pixels of its corners twice, where an arc meets a side, and a pixel blended twice
// over the page comes out a shade apart from one blended over the page once from the picture: the
// rows of the corners are drawn in place, clipped so that they too stay on the window's thread, and
// the sides between them, each pixel blended once, come from the picture. At a fractional pixel
// ratio a band would not start on a whole pixel, so the rail is drawn in place.
void EmptyColumnRail::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor background = Theme::columnBG.in(*this);
    background.setAlphaF(background.alphaF() * float(backgroundOpacity));
    const QColor outline = Theme::stroke.in(*this);
    const qreal ratio = devicePixelRatioF();
    const int corners = int(std::ceil(railRadius)) + 1;
    if (ratio != std::floor(ratio) || height() <= 2 * corners)
        return drawShape(painter, rect(), background, outline);
    const RailPictures& pictures = railPictures(size(), ratio, background, outline);
    TaskCard::drawInBands(painter, QPointF(0, 0), pictures.fill);
    for (const QRect& ends : {QRect(0, 0, width(), corners), QRect(0, height() - corners, width(), corners)}) {
        painter.save();
        painter.setClipRect(ends);
        strokeShape(painter, rect(), outline);
        painter.restore();
    }
    for (int top = corners; top < height() - corners; top += TaskCard::bandLines) {
        const int lines = std::min(TaskCard::bandLines, height() - corners - top);
        painter.drawPixmap(QRectF(0, top, width(), lines), pictures.stroke, QRectF(0, top * ratio, width() * ratio, lines * ratio));
    }
}
