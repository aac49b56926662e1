#include "RailItem.h"

#include "RailTooltip.h"

#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// Paints the status dot above the content.
class DotLayer final : public QWidget {
public:
    explicit DotLayer(RailItem& item) : QWidget(&item), m_item(item)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(0, 0, RailItem::tileWidth, RailItem::tileHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!m_item.dot())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF circle(RailItem::tileWidth - 6 - RailItem::dotSide, RailItem::tileHeight - 5 - RailItem::dotSide, RailItem::dotSide,
                            RailItem::dotSide);
        painter.setBrush(m_item.dot()->in(*this));
        painter.setPen(QPen(Theme::sidebarBG.in(*this), 1.5));
        painter.drawEllipse(circle);
    }

private:
    RailItem& m_item;
};

} // namespace

ThemeColor railFaded(ThemeColor color, double opacity)
{
    color.light.alpha *= opacity;
    color.dark.alpha *= opacity;
    return color;
}

RailItem::RailItem(const QString& title, std::optional<QString> detail, QWidget* content, Clock& clock, QWidget* parent)
    : QWidget(parent), m_title(title), m_detail(detail)
{
    setObjectName(QStringLiteral("rail.item:") + title);
    setFixedSize(tileWidth, tileHeight);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_dotLayer = new DotLayer(*this);
    setContent(content);
    m_tooltip = new RailTooltip(*this, clock, title, std::nullopt, std::move(detail));
}

void RailItem::setContent(QWidget* content)
{
    delete m_content;
    m_content = content;
    content->setParent(this);
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    static_cast<QVBoxLayout*>(layout())->addWidget(content, 0, Qt::AlignCenter);
    content->show();
    m_dotLayer->raise();
}

void RailItem::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void RailItem::setDot(std::optional<ThemeColor> dot)
{
    if (m_dot == dot)
        return;
    m_dot = dot;
    m_dotLayer->update();
}

void RailItem::setDetail(std::optional<QString> detail)
{
    m_detail = detail;
    m_tooltip->setDetail(std::move(detail));
}

void RailItem::paintEvent(QPaintEvent*)
{
    if (!m_selected)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(tile, Theme::fillSelected.in(*this));
}

void RailItem::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}

RailPageIcon::RailPageIcon(std::string_view symbol, QWidget* parent) : QWidget(parent), m_symbol(symbol)
{
    setFixedSize(sizeHint());
}

QSize RailPageIcon::sizeHint() const
{
    return {RailItem::tileWidth, RailItem::tileHeight};
}

void RailPageIcon::setBadge(int count, ThemeColor color)
{
    if (m_badge == count && m_badgeColor == color)
        return;
    m_badge = count;
    m_badgeColor = color;
    update();
}

void RailPageIcon::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

std::string_view RailPageIcon::shownSymbol() const
{
    if (m_selected)
        if (const std::optional<Symbol> filled = Icons::find(m_symbol + ".fill"))
            return filled->name;
    return Icons::find(m_symbol) ? Icons::find(m_symbol)->name : std::string_view();
}

QRectF RailPageIcon::symbolRect() const
{
    return {(width() - symbolSize) / 2, (height() - symbolSize) / 2, symbolSize, symbolSize};
}

QRectF RailPageIcon::badgeRect() const
{
    if (m_badge < 1)
        return {};
    const QFontMetricsF metrics(Theme::font(9, QFont::Bold));
    const double side = std::max(badgeMinimum, metrics.horizontalAdvance(QString::number(m_badge)) + 8);
    const QRectF symbol = symbolRect();
    return {symbol.right() + 10 - side, symbol.top() - 8, side, badgeMinimum};
}

void RailPageIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (const std::optional<Symbol> symbol = Icons::find(shownSymbol())) {
        const ThemeColor color = m_selected ? Theme::text : railFaded(Theme::text, 0.75);
        painter.drawPixmap(symbolRect().topLeft(), Icons::pixmap(*symbol, color.in(*this), symbolSize, devicePixelRatioF()));
    }
    if (m_badge < 1)
        return;
    const QRectF capsule = badgeRect();
    QPainterPath shape;
    shape.addRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    painter.fillPath(shape, m_badgeColor.in(*this));
    painter.setFont(Theme::font(9, QFont::Bold));
    painter.setPen(Qt::white);
    painter.drawText(capsule, Qt::AlignCenter, QString::number(m_badge));
}
