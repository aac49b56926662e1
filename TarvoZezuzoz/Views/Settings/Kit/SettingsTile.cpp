#include <TarvoZezuzoz/Views/Settings/Kit/SettingsTile.h>

#include <TarvoZezuzoz/Platform/Icons.h>

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

using namespace SymbolLiterals;

SettingsTile::SettingsTile(Symbol symbol, ThemeColor color, int size, QWidget* parent) : QWidget(parent), m_symbol(symbol), m_color(color)
{
    setFixedSize(size, size);
}

void SettingsTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor base = m_color.in(*this);
    QLinearGradient shade(0, 0, 0, height());
    shade.setColorAt(0, base.lighter(112));
    shade.setColorAt(1, base.darker(108));
    QPainterPath square;
    square.addRoundedRect(QRectF(rect()), width() * 0.26, height() * 0.26);
    painter.fillPath(square, shade);
    const double side = width() / 2.0;
    const QPixmap symbol = Icons::pixmap(m_symbol, Qt::white, side, devicePixelRatioF());
    painter.drawPixmap(QRectF((width() - side) / 2, (height() - side) / 2, side, side), symbol, QRectF(symbol.rect()));
}
