#include "IntakeParts.h"

#include <TarvoZezuzoz/Components/FittedText.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Intake/IntakeRules.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

using namespace SymbolLiterals;

ThemeColor pillColor(const IntakePage::Pill& pill)
{
    return pill.color ? ThemeColor::of(*pill.color) : Theme::textFaint;
}

SourceGlyph::SourceGlyph(std::string icon, ThemeColor color, int size, QWidget* parent) : QWidget(parent), m_icon(std::move(icon)), m_color(color)
{
    setFixedSize(size, size);
}

void SourceGlyph::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color.in(*this));
    const double radius = cornerRadius(width());
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
    if (const std::optional<Symbol> symbol = Icons::find(m_icon)) {
        const double size = width() / 2.0;
        const QPixmap pixmap = Icons::pixmap(*symbol, Qt::white, size, devicePixelRatioF());
        painter.drawPixmap(QRectF((width() - size) / 2, (height() - size) / 2, size, size), pixmap, pixmap.rect());
    }
}

namespace {

constexpr int statusPillPadding = 15;

QFont statusPillFont()
{
    return Theme::font(10.5, QFont::DemiBold);
}

} // namespace

StatusPill::StatusPill(const QString& text, ThemeColor color, QWidget* parent) : QWidget(parent), m_text(text), m_color(color)
{
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setAccessibleName(text);
}

void StatusPill::setPill(const QString& text, ThemeColor color)
{
    if (m_text == text && m_color == color)
        return;
    m_text = text;
    m_color = color;
    setAccessibleName(text);
    tipWhenCut();
    updateGeometry();
    update();
}

QSize StatusPill::sizeHint() const
{
    return QSize(QFontMetrics(statusPillFont()).horizontalAdvance(m_text) + statusPillPadding, 18);
}

QSize StatusPill::minimumSizeHint() const
{
    return QSize(std::min(sizeHint().width(), QFontMetrics(statusPillFont()).horizontalAdvance(m_text.left(1) + QChar(0x2026)) + statusPillPadding), 18);
}

QString StatusPill::shownText() const
{
    return FittedText::shown(statusPillFont(), m_text, width() - statusPillPadding);
}

void StatusPill::tipWhenCut()
{
    setToolTip(shownText() == m_text ? QString() : m_text);
}

void StatusPill::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    tipWhenCut();
}

void StatusPill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor tint = m_color.in(*this);
    tint.setAlphaF(0.13f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint);
    painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    painter.setFont(statusPillFont());
    painter.setPen(m_color.in(*this));
    painter.drawText(rect(), Qt::AlignCenter, shownText());
}

namespace {

QFont ticketStatusFont()
{
    return Theme::font(10.5, QFont::Medium);
}

ThemeColor fadedBy(ThemeColor color, double opacity)
{
    color.light.alpha *= opacity;
    color.dark.alpha *= opacity;
    return color;
}

} // namespace

TicketStatus::TicketStatus(const QString& text, QWidget* parent) : QWidget(parent), m_text(text)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
}

QSize TicketStatus::sizeHint() const
{
    return {QFontMetrics(ticketStatusFont()).horizontalAdvance(m_text) + 2 * sideInset + 1, capsuleHeight};
}

void TicketStatus::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::fill.in(*this));
    painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    painter.setFont(ticketStatusFont());
    painter.setPen(Theme::textMuted.in(*this));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_text);
}

QString TicketRow::eyeHelp(const TicketLink& ticket)
{
    if (!ticket.asContext)
        return QStringLiteral("Linked, but not given to the agent");
    return QStringLiteral("The agent reads this ticket's description and %1 comments").arg(ticket.comments);
}

TicketRow::TicketRow(const TicketLink& ticket, std::function<void()> toggle, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ticket.") + QString::fromStdString(ticket.key));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(new SourceGlyph(std::string(IntakeRules::glyph(ticket.system)), ThemeColor::of(IntakeRules::color(ticket.system)), 16, this), 0,
                      Qt::AlignTop);
    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    words->addWidget(new ThemedLabel(QString::fromStdString(ticket.key), Theme::text, Theme::monospacedFont(11.5, QFont::Medium), this));
    auto* title = new ThemedLabel(QString::fromStdString(ticket.title), fadedBy(Theme::text, titleOpacity), Theme::font(12.5), this);
    title->setObjectName(QStringLiteral("ticket.title"));
    title->setLineLimit(2);
    words->addWidget(title);
    layout->addLayout(words, 1);
    auto* status = new TicketStatus(QString::fromStdString(ticket.status), this);
    status->setObjectName(QStringLiteral("ticket.status"));
    layout->addWidget(status, 0, Qt::AlignTop);
    auto* eye = new QToolButton(this);
    eye->setObjectName(QStringLiteral("ticket.eye"));
    eye->setAutoRaise(true);
    eye->setFixedSize(18, 18);
    eye->setIcon(ticket.asContext ? Icons::icon("eye"_symbol, Theme::State::planning, 11)
                                  : Icons::icon("eye.slash"_symbol, Theme::textFaint, 11));
    eye->setToolTip(eyeHelp(ticket));
    if (toggle)
        connect(eye, &QToolButton::clicked, this, [toggle = std::move(toggle)] { toggle(); });
    layout->addWidget(eye, 0, Qt::AlignTop);
    m_eye = eye;
}
