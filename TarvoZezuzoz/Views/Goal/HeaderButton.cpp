#include "HeaderButton.h"

#include <TarvoZezuzoz/Components/Spinner.h>
#include <TarvoZezuzoz/Platform/RasterBands.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

QFont labelFont()
{
    return Theme::font(12, QFont::Medium);
}

QFont pillFont()
{
    return Theme::font(10.5, QFont::DemiBold);
}

int textWidth(const QFont& font, const QString& text)
{
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

} // namespace

HeaderButton::HeaderButton(QWidget* parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
}

void HeaderButton::setItems(std::vector<Item> items)
{
    m_items = std::move(items);
    const bool spins = std::ranges::any_of(m_items, [](const Item& item) { return item.kind == Item::Kind::spinner; });
    if (spins && !m_spinner) {
        m_spinner = new Spinner(spinnerSize, this);
        m_spinner->setObjectName(QStringLiteral("headerButton.spinner"));
        m_spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    if (!spins && m_spinner) {
        delete m_spinner;
        m_spinner = nullptr;
    }
    if (m_spinner)
        m_spinner->show();
    placeSpinner();
    updateGeometry();
    update();
}

QStringList HeaderButton::shownTexts() const
{
    QStringList texts;
    for (const Item& item : m_items)
        if (item.kind == Item::Kind::text || item.kind == Item::Kind::pill)
            texts.push_back(item.text);
    return texts;
}

int HeaderButton::itemWidth(const Item& item) const
{
    switch (item.kind) {
    case Item::Kind::symbol:
        return int(symbolSize);
    case Item::Kind::spinner:
        return int(spinnerSize);
    case Item::Kind::pill:
        return std::max(pillMinimumWidth, textWidth(pillFont(), item.text) + 2 * pillPadding);
    case Item::Kind::text:
        return textWidth(labelFont(), item.text);
    }
    return 0;
}

QSize HeaderButton::sizeHint() const
{
    int width = 2 * sidePadding;
    for (const Item& item : m_items)
        width += itemWidth(item);
    if (!m_items.empty())
        width += itemSpacing * int(m_items.size() - 1);
    return {width, buttonHeight};
}

void HeaderButton::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    placeSpinner();
}

void HeaderButton::placeSpinner()
{
    if (!m_spinner)
        return;
    int x = sidePadding;
    for (const Item& item : m_items) {
        if (item.kind == Item::Kind::spinner)
            break;
        x += itemWidth(item) + itemSpacing;
    }
    m_spinner->setGeometry(x, (height() - int(spinnerSize)) / 2, int(spinnerSize), int(spinnerSize));
}

void HeaderButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(Theme::disabledOpacity);
    // Antialiased in one go, the rounded face's edges were enough spans to wake Qt's pool.
    const QColor stroke = Theme::stroke.in(*this);
    const QColor fill = Theme::fill.in(*this);
    RasterBands::draw(
        painter, rect(),
        [&](QPainter& onBand) {
            onBand.setRenderHint(QPainter::Antialiasing);
            onBand.setPen(QPen(stroke, 1));
            onBand.setBrush(fill);
            onBand.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
        },
        RasterBands::shapeDeviceLines);
    double x = sidePadding;
    const double middle = height() / 2.0;
    for (const Item& item : m_items) {
        const int width = itemWidth(item);
        if (item.kind == Item::Kind::symbol && item.symbol) {
            const QPixmap glyph = Icons::pixmap(*item.symbol, item.color.in(*this), symbolSize, devicePixelRatioF());
            painter.drawPixmap(QPointF(x, middle - symbolSize / 2), glyph);
        } else if (item.kind == Item::Kind::text) {
            painter.setFont(labelFont());
            painter.setPen(item.color.in(*this));
            painter.drawText(QRectF(x, 0, width + 1, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, item.text);
        } else if (item.kind == Item::Kind::pill) {
            const QRectF pill(x, middle - pillHeight / 2.0, width, pillHeight);
            painter.setPen(Qt::NoPen);
            painter.setBrush(Theme::stroke.in(*this));
            painter.drawRoundedRect(pill, pillHeight / 2.0, pillHeight / 2.0);
            painter.setFont(pillFont());
            painter.setPen(item.color.in(*this));
            painter.drawText(pill, Qt::AlignCenter, item.text);
        }
        x += width + itemSpacing;
    }
}
