#include "ReviewParts.h"

#include <TarvoZezuzoz/Components/CardSurface.h>
#include <TarvoZezuzoz/Components/CursorRing.h>
#include <TarvoZezuzoz/Components/Spinner.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace SymbolLiterals;
using Tone = ReviewRules::Tone;

namespace ReviewParts {

ThemeColor tone(Tone tone)
{
    switch (tone) {
    case Tone::text: return Theme::text;
    case Tone::muted: return Theme::textMuted;
    case Tone::faint: return Theme::textFaint;
    case Tone::accent: return Theme::accent;
    case Tone::merged: return Theme::State::merged;
    case Tone::awaitingApproval: return Theme::State::awaitingApproval;
    case Tone::cancelled: return Theme::State::cancelled;
    case Tone::reviewing: return Theme::State::reviewing;
    case Tone::planning: return Theme::State::planning;
    }
    return Theme::textMuted;
}

ThemeColor faded(ThemeColor color, double opacity)
{
    color.light.alpha *= opacity;
    color.dark.alpha *= opacity;
    return color;
}

Symbol symbol(std::string_view name)
{
    return Icons::find(name).value_or("questionmark"_symbol);
}

QString qt(const std::string& text)
{
    return QString::fromStdString(text);
}

QBoxLayout* row(QWidget* box, int spacing)
{
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QBoxLayout* column(QWidget* box, int spacing)
{
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

Frame::Frame(Look look, QWidget* parent) : QWidget(parent), m_look(std::move(look)) {}

void Frame::setLook(Look look)
{
    m_look = std::move(look);
    update();
}

void Frame::setRing(bool ring)
{
    if (m_ring == ring)
        return;
    m_ring = ring;
    update();
}

void Frame::paintEvent(QPaintEvent*)
{
    paintCardSurface(*this, m_look.radius, m_look.fill, m_look.outline);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_look.leadingBar) {
        // The bar follows the card's rounded left corners and stays square on its right.
        QPainterPath card;
        card.addRoundedRect(QRectF(rect()), m_look.radius, m_look.radius);
        QPainterPath bar;
        bar.addRect(QRectF(0, 0, 3, height()));
        painter.fillPath(card.intersected(bar), m_look.leadingBar->in(*this));
    }
    if (m_ring)
        CursorRing{m_look.radius, 0}.paint(painter, rect(), schemeOf(*this));
}

ClickArea::ClickArea(QWidget* parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

QSize ClickArea::sizeHint() const
{
    return layout() ? layout()->sizeHint() : QSize(0, 0);
}

QSize ClickArea::minimumSizeHint() const
{
    return layout() ? layout()->minimumSize() : QSize(0, 0);
}

void ClickArea::paintEvent(QPaintEvent*) {}

CardButton::CardButton(const QString& title, std::optional<Symbol> icon, Look look, QWidget* parent)
    : QAbstractButton(parent), m_icon(icon), m_look(std::move(look)), m_spinner(new Spinner(12, this))
{
    setText(title);
    setAccessibleName(title);
    setFont(m_look.font);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setFixedHeight(m_look.height);
    m_spinner->hide();
}

void CardButton::setStrength(double strength)
{
    if (m_strength == strength)
        return;
    m_strength = strength;
    update();
}

void CardButton::setSpinning(bool spinning)
{
    m_spinner->setVisible(spinning);
    update();
}

bool CardButton::isSpinning() const
{
    return !m_spinner->isHidden();
}

QSize CardButton::sizeHint() const
{
    const bool lead = m_icon || isSpinning();
    const int leadWidth = lead ? int(std::max(m_look.symbolSize, 12.0)) + m_look.spacing : 0;
    return {2 * m_look.sidePadding + leadWidth + fontMetrics().horizontalAdvance(text()), m_look.height};
}

void CardButton::resizeEvent(QResizeEvent*)
{
    m_spinner->move(m_look.sidePadding, (height() - m_spinner->height()) / 2);
}

void CardButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.fillPath(shape, faded(m_look.fill, m_strength).in(*this));
    if (m_look.outline) {
        painter.setPen(QPen(m_look.outline->in(*this), 1));
        painter.drawPath(shape);
    }
    const QColor ink = m_look.ink.in(*this);
    double x = m_look.sidePadding;
    if (isSpinning()) {
        x += 12 + m_look.spacing;
    } else if (m_icon) {
        const QPixmap glyph = Icons::pixmap(*m_icon, ink, m_look.symbolSize, devicePixelRatioF());
        painter.drawPixmap(QPointF(x, (height() - m_look.symbolSize) / 2), glyph);
        x += m_look.symbolSize + m_look.spacing;
    }
    painter.setPen(ink);
    painter.setFont(font());
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

CapsuleBar::CapsuleBar(double share, ThemeColor color, std::optional<ThemeColor> track, int height, double minimumWidth, QWidget* parent)
    : QWidget(parent), m_share(share), m_color(color), m_track(track), m_minimumWidth(minimumWidth)
{
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CapsuleBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = height() / 2.0;
    if (m_track) {
        QPainterPath track;
        track.addRoundedRect(QRectF(rect()), radius, radius);
        painter.fillPath(track, m_track->in(*this));
    }
    QPainterPath filled;
    filled.addRoundedRect(QRectF(0, 0, std::max(m_minimumWidth, std::min(m_share, 1.0) * width()), height()), radius, radius);
    painter.fillPath(filled, m_color.in(*this));
}

CapsuleStyle pillStyle(const ReviewRules::Look& look, double height, double padding)
{
    CapsuleStyle style;
    style.symbol = symbol(look.symbol);
    style.symbolSize = 10.5;
    style.text = qt(look.text);
    style.textSize = 11.5;
    style.textWeight = QFont::DemiBold;
    style.spacing = 5;
    style.color = tone(look.tone);
    style.padding = padding;
    style.height = height;
    style.fillOpacity = 0.12;
    return style;
}

VerdictPill::VerdictPill(ReviewRound::Verdict verdict, QWidget* parent)
    : CapsuleBadge(pillStyle(ReviewRules::verdictLook(verdict), 24, 9), parent)
{
    setObjectName(QStringLiteral("verdictPill"));
    setAccessibleName(style().text);
}

namespace {

QWidget* roundSlotView(const ReviewRules::RoundSlot& slot, QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("roundSlot.%1").arg(slot.number));
    QBoxLayout* stack = column(box, 5);
    stack->addWidget(new CapsuleBar(1, slot.hasRound ? tone(slot.bar) : Theme::fill, std::nullopt, 4, 0, box));
    auto* labels = new QWidget(box);
    QBoxLayout* labelRow = row(labels, 4);
    labelRow->addWidget(ThemedLabel::line(QStringLiteral("R%1").arg(slot.number), slot.hasRound ? Theme::text : Theme::textFaint,
                             Theme::monospacedFont(11, QFont::DemiBold), labels));
    if (slot.hasRound) {
        auto* label = ThemedLabel::line(qt(slot.label), Theme::textMuted, Theme::font(11), labels);
        label->setObjectName(QStringLiteral("roundSlot.label"));
        label->setElidedAtEnd(true);
        labelRow->addWidget(label, 1);
    }
    labelRow->addStretch(0);
    stack->addWidget(labels);
    if (slot.hash) {
        auto* hash = ThemedLabel::line(qt(*slot.hash), Theme::textFaint, Theme::monospacedFont(10.5), box);
        hash->setObjectName(QStringLiteral("roundSlot.fix"));
        hash->setToolTip(QStringLiteral("Fix pushed: ") + qt(*slot.fix));
        stack->addWidget(hash);
    }
    stack->addStretch(1);
    return box;
}

} // namespace

RoundTrack::RoundTrack(const AutoReview& review, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("roundTrack"));
    QBoxLayout* track = row(this, 6);
    for (const ReviewRules::RoundSlot& slot : ReviewRules::roundSlots(review))
        track->addWidget(roundSlotView(slot, this), 1, Qt::AlignTop);
}

FindingRow::FindingRow(const ReviewFinding& finding, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("findingRow"));
    const ReviewRules::FindingLook look = ReviewRules::findingLook(finding);
    QBoxLayout* parts = row(this, 10);
    auto* severity = ThemedLabel::line(qt(look.severity), tone(look.severityTone), Theme::font(10.5, QFont::DemiBold), this);
    severity->setFixedWidth(50);
    parts->addWidget(severity, 0, Qt::AlignTop);

    auto* body = new QWidget(this);
    QBoxLayout* stack = column(body, 3);
    QFont textFont = Theme::font(12.5);
    textFont.setStrikeOut(look.fixed);
    auto* text = ThemedLabel::filling(qt(finding.text), look.fixed ? Theme::textMuted : Theme::text, textFont, body);
    text->setObjectName(QStringLiteral("findingRow.text"));
    stack->addWidget(text);
    auto* meta = new QWidget(body);
    QBoxLayout* metaRow = row(meta, 8);
    metaRow->addWidget(ThemedLabel::line(qt(ReviewRules::kindText(finding.kind)), Theme::textFaint, Theme::font(11), meta));
    if (finding.file) {
        auto* file = ThemedLabel::line(qt(*finding.file), Theme::textFaint, Theme::monospacedFont(11), meta);
        file->setElidedAtEnd(true);
        metaRow->addWidget(file, 1);
    }
    metaRow->addWidget(ThemedLabel::line(qt(look.meta), Theme::textFaint, Theme::font(11), meta));
    metaRow->addStretch(1);
    stack->addWidget(meta);
    parts->addWidget(body, 1);
    parts->addSpacing(8);

    auto* status = new QWidget(this);
    status->setObjectName(QStringLiteral("findingRow.status"));
    QBoxLayout* statusRow = row(status, 3);
    if (look.fixed)
        statusRow->addWidget(new SymbolView("checkmark"_symbol, Theme::State::merged, 10, status));
    auto* statusText = ThemedLabel::line(qt(look.status), tone(look.statusTone), Theme::font(11, QFont::Medium), status);
    statusText->setObjectName(QStringLiteral("findingRow.statusText"));
    statusRow->addWidget(statusText);
    parts->addWidget(status, 0, Qt::AlignTop);
}

} // namespace ReviewParts
