#include <TarvoZezuzoz/Components/CountPill.h>

#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QFontMetrics>
#include <QPainter>
#include <QResizeEvent>

#include <cmath>

namespace {

constexpr int partSpacing = 6;
constexpr double symbolSize = 10;

} // namespace

CountPill::CountPill(const QString& label, Look look, QWidget* parent) : QAbstractButton(parent), m_label(label), m_look(look)
{
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(label);
    setFocusPolicy(Qt::TabFocus);
}

void CountPill::setCount(std::size_t count)
{
    if (m_count == count)
        return;
    m_count = count;
    updateGeometry();
    update();
}

void CountPill::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    updateGeometry();
    update();
}

void CountPill::setSymbol(std::string_view symbol, ThemeColor color)
{
    m_symbol = symbol;
    m_symbolColor = color;
    update();
}

void CountPill::setLeading(QWidget* leading)
{
    delete m_leading;
    m_leading = leading;
    if (m_leading) {
        m_leading->setParent(this);
        m_leading->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_leading->show();
    }
    placeLeading();
    updateGeometry();
    update();
}

void CountPill::placeLeading()
{
    if (!m_leading)
        return;
    const QSize size = m_leading->sizeHint();
    const double x = m_look.padding + (m_symbol ? symbolSize + partSpacing : 0);
    m_leading->setGeometry(int(x), (height() - size.height()) / 2, size.width(), size.height());
}

void CountPill::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    placeLeading();
}

double CountPill::labelStart() const
{
    double x = m_look.padding;
    if (m_symbol)
        x += symbolSize + partSpacing;
    if (m_leading)
        x += m_leading->sizeHint().width() + partSpacing;
    return x;
}

QFont CountPill::labelFont() const
{
    return Theme::font(m_look.textSize, m_selected ? QFont::Medium : QFont::Normal);
}

QSize CountPill::sizeHint() const
{
    const QFontMetrics metrics(labelFont());
    const double width =
        labelStart() + metrics.horizontalAdvance(m_label) + m_look.countGap + metrics.horizontalAdvance(QString::number(m_count)) + m_look.padding;
    return QSize(int(std::ceil(width)) + 1, int(m_look.height));
}

void CountPill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = m_look.radius.value_or(box.height() / 2);
    painter.setBrush(m_selected ? m_look.selectedFill.in(*this) : QColor(Qt::transparent));
    painter.setPen(!m_selected && !m_look.radius && m_look.outlined ? QPen(Theme::stroke.in(*this), 1) : QPen(Qt::NoPen));
    painter.drawRoundedRect(box, radius, radius);
    if (const std::optional<Symbol> symbol = m_symbol ? Icons::find(*m_symbol) : std::nullopt) {
        const QPixmap pixmap = Icons::pixmap(*symbol, m_symbolColor.in(*this), symbolSize, devicePixelRatioF());
        painter.drawPixmap(QRectF(m_look.padding, (height() - symbolSize) / 2, symbolSize, symbolSize), pixmap, pixmap.rect());
    }
    double x = labelStart();
    const QFont font = labelFont();
    const QFontMetrics metrics(font);
    painter.setFont(font);
    painter.setPen(m_selected ? Theme::text.in(*this) : m_look.idleText.in(*this));
    const int labelWidth = metrics.horizontalAdvance(m_label);
    painter.drawText(QRectF(x, 0, labelWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, m_label);
    x += labelWidth + m_look.countGap;
    painter.setPen((m_selected ? m_look.selectedCountColor.value_or(m_look.countColor) : m_look.countColor).in(*this));
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, QString::number(m_count));
}
