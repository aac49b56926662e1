#include <TarvoZezuzoz/Views/Sessions/LiveSessionParts.h>

#include <TarvoZezuzoz/Components/Layout/BareBoxes.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/Terminal/Term.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace SymbolLiterals;

LiveSessionControl::LiveSessionControl(std::optional<Symbol> symbol, const QString& label, Look look, QFont font, QWidget* parent)
    : QAbstractButton(parent), m_symbol(symbol), m_look(look), m_symbolSize(label.isEmpty() ? 13 : 11)
{
    setText(label);
    setFont(font);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void LiveSessionControl::setSymbol(std::optional<Symbol> symbol)
{
    m_symbol = symbol;
    update();
}

void LiveSessionControl::setLook(Look look)
{
    m_look = look;
    update();
}

QSize LiveSessionControl::sizeHint() const
{
    if (text().isEmpty())
        return {controlHeight, controlHeight};
    const int symbolWidth = m_symbol ? int(m_symbolSize) + 5 : 0;
    return {QFontMetrics(font()).horizontalAdvance(text()) + symbolWidth + 2 * sidePadding, controlHeight};
}

void LiveSessionControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = m_look.fill.in(*this);
    fill.setAlphaF(fill.alphaF() * float(m_look.fillOpacity));
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(m_look.border ? QPen(m_look.border->in(*this), 1) : Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(shape, cornerRadius, cornerRadius);
    const QColor foreground = m_look.foreground.in(*this);
    if (text().isEmpty()) {
        if (m_symbol) {
            const QPixmap pixmap = Icons::pixmap(*m_symbol, foreground, m_symbolSize, devicePixelRatioF());
            painter.drawPixmap(QPointF((width() - m_symbolSize) / 2, (height() - m_symbolSize) / 2), pixmap);
        }
        return;
    }
    double x = sidePadding;
    if (m_symbol) {
        const QPixmap pixmap = Icons::pixmap(*m_symbol, foreground, m_symbolSize, devicePixelRatioF());
        painter.drawPixmap(QPointF(x, (height() - m_symbolSize) / 2), pixmap);
        x += m_symbolSize + 5;
    }
    painter.setPen(foreground);
    painter.setFont(font());
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

LiveSessionDot::LiveSessionDot(ThemeColor color, QWidget* parent) : QWidget(parent), m_color(color)
{
    setFixedSize(6, 6);
}

void LiveSessionDot::setColor(ThemeColor color)
{
    m_color = color;
    update();
}

void LiveSessionDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color.in(*this));
    painter.drawEllipse(rect());
}

LiveSessionBand::LiveSessionBand(ThemeColor color, int radius, QWidget* parent) : QWidget(parent), m_color(color), m_radius(radius) {}

void LiveSessionBand::setColor(ThemeColor color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void LiveSessionBand::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color.in(*this));
    painter.drawRoundedRect(rect(), m_radius, m_radius);
}

ThemeColor fixedColor(const QColor& color)
{
    const Rgba rgba{color.redF(), color.greenF(), color.blueF(), color.alphaF()};
    return {rgba, rgba};
}

ThemeColor terminalBarGrey()
{
    return fixedColor(QColor(144, 150, 160));
}

namespace {

// The Retry of a terminal's notice, which attaches the terminal again at once.
LiveSessionControl* terminalRetryControl(const QString& objectName)
{
    auto* retry = new LiveSessionControl(std::nullopt, QObject::tr("Retry"), {Theme::text, Theme::fill, 1, Theme::stroke},
                                         Theme::font(12, QFont::Medium));
    retry->setObjectName(objectName);
    return retry;
}

// The status bars' " tarvo " tag: its own two spaces are all its padding, on a plain ground of the
// accent, the text in the terminal's dark.
QWidget* tarvoTag(const QString& objectName)
{
    auto* tag = new LiveSessionBand(Theme::accent);
    tag->setObjectName(objectName);
    tag->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(tag);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* text = new ThemedLabel(QObject::tr(" tarvo "), fixedColor(Term::bg), Theme::monospacedFont(11, QFont::DemiBold), tag);
    text->setObjectName(objectName + QStringLiteral(".text"));
    layout->addWidget(text);
    return tag;
}

} // namespace

TerminalNotice makeTerminalNotice(const TerminalNoticeLook& look, const QString& name)
{
    auto* notice = new QWidget;
    notice->setObjectName(name);
    auto* margin = new QVBoxLayout(notice);
    margin->setContentsMargins(look.margin, look.margin, look.margin, look.margin);
    auto* capsule = new LiveSessionBand(Theme::cardBG, look.radius);
    capsule->setFixedHeight(look.height);
    margin->addWidget(capsule);
    auto* layout = bareRow(capsule, look.spacing, QMargins(look.sidePadding, 0, look.sidePadding, 0));
    layout->addWidget(new SymbolView("wifi.slash"_symbol, look.symbolColor, look.textSize));
    auto* text = new ThemedLabel(QString(), Theme::text, Theme::font(look.textSize));
    text->setObjectName(name + QStringLiteral("Text"));
    layout->addWidget(text);
    auto* retry = terminalRetryControl(name + QStringLiteral("Retry"));
    layout->addWidget(retry);
    notice->hide();
    return {notice, capsule, text, retry};
}

TerminalStatusBar makeTerminalStatusBar(const QString& name, const QString& tagName, const QString& lineName, const QString& line)
{
    auto* bar = new LiveSessionBand(fixedColor(Term::chrome));
    bar->setObjectName(name);
    bar->setFixedHeight(24);
    auto* row = bareRow(bar, 8, QMargins(10, 0, 10, 0));
    row->addWidget(tarvoTag(tagName));
    auto* shown = new ThemedLabel(line, terminalBarGrey(), Theme::monospacedFont(11));
    shown->setObjectName(lineName);
    row->addWidget(shown);
    row->addStretch(1);
    return {bar, row, shown};
}
