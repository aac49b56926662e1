#include "EmptyColumnRail.h"

#include "Upright.h"

#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/RasterBands.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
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

// Rows from each end that a corner's arc reaches: every row between them holds the sides alone and
// looks the same.
constexpr int cornerRows = int(railRadius) + 1;

// The rails' kept pictures: the shape of a rail just tall enough for both ends' corners and a band of
// sides between them, which stands for every band between a taller rail's corners. The shape is the
// same at any height, so the pictures are kept for the rails' width, colours and pixel ratio, and a
// few cover the boards open at once in either scheme.
struct RailPictures {
    int width = 0;
    qreal ratio = 1;
    QRgba64 background{};
    QRgba64 outline{};
    QPixmap fill;
    QPixmap stroke;
};

constexpr int pictureRows = 2 * cornerRows + RasterBands::bandLines;

QPixmap pictureOf(int width, qreal ratio, const std::function<void(QPainter&)>& draw)
{
    QPixmap picture(QSize(qRound(width * ratio), qRound(pictureRows * ratio)));
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    draw(painter);
    return picture;
}

const RailPictures& railPictures(int width, qreal ratio, const QColor& background, const QColor& outline)
{
    static constexpr std::size_t keptSizes = 4;
    static std::vector<RailPictures> kept;
    const auto same = [&](const RailPictures& pictures) {
        return pictures.width == width && pictures.ratio == ratio && pictures.background == background.rgba64() && pictures.outline == outline.rgba64();
    };
    if (const auto found = std::find_if(kept.begin(), kept.end(), same); found != kept.end())
        return *found;
    if (kept.size() >= keptSizes)
        kept.erase(kept.begin());
    const QRect rect(0, 0, width, pictureRows);
    QPixmap fill = pictureOf(width, ratio, [&](QPainter& painter) { fillShape(painter, rect, background); });
    QPixmap stroke = pictureOf(width, ratio, [&](QPainter& painter) { strokeShape(painter, rect, outline); });
    kept.push_back({width, ratio, background.rgba64(), outline.rgba64(), std::move(fill), std::move(stroke)});
    return kept.back();
}

// The picture's rows from `from` on, `lines` of them, drawn at `top`.
void drawRows(QPainter& painter, const QPixmap& picture, int top, int from, int lines)
{
    const qreal ratio = picture.devicePixelRatio();
    painter.drawPixmap(QRectF(0, top, picture.width() / ratio, lines), picture, QRectF(0, from * ratio, picture.width(), lines * ratio));
}

// The picture's band of sides over the rows from `top` to `bottom`, a band at a time.
void drawSides(QPainter& painter, const QPixmap& picture, int top, int bottom)
{
    for (int band = top; band < bottom; band += RasterBands::bandLines)
        drawRows(painter, picture, band, cornerRows, std::min(RasterBands::bandLines, bottom - band));
}

QColor backgroundIn(Scheme scheme)
{
    QColor background = Theme::columnBG.in(scheme);
    background.setAlphaF(background.alphaF() * float(backgroundOpacity));
    return background;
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

void EmptyColumnRail::prepare(Scheme scheme, qreal ratio)
{
    railPictures(railWidth, ratio, backgroundIn(scheme), Theme::stroke.in(scheme));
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
    const Scheme scheme = schemeOf(*this);
    const QColor background = backgroundIn(scheme);
    const QColor outline = Theme::stroke.in(scheme);
    const qreal ratio = devicePixelRatioF();
    if (!RasterBands::bandsAt(ratio) || height() <= 2 * cornerRows)
        return drawShape(painter, rect(), background, outline);
    const RailPictures& pictures = railPictures(width(), ratio, background, outline);
    const int sidesEnd = height() - cornerRows;
    drawRows(painter, pictures.fill, 0, 0, cornerRows);
    drawSides(painter, pictures.fill, cornerRows, sidesEnd);
    drawRows(painter, pictures.fill, sidesEnd, pictureRows - cornerRows, cornerRows);
    for (const QRect& ends : {QRect(0, 0, width(), cornerRows), QRect(0, sidesEnd, width(), cornerRows)}) {
        painter.save();
        painter.setClipRect(ends);
        strokeShape(painter, rect(), outline);
        painter.restore();
    }
    drawSides(painter, pictures.stroke, cornerRows, sidesEnd);
}
