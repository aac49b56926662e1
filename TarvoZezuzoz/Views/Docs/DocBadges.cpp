#include "DocBadges.h"

#include <TarvoZezuzoz/Components/CapsuleBadge.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QHBoxLayout>
#include <QMouseEvent>

using namespace SymbolLiterals;

namespace DocBadges {

QString threadTooltip(int count)
{
    return QString::number(count) + QStringLiteral(" open comment thread") + (count == 1 ? QString() : QStringLiteral("s"));
}

QString decisionText(int count)
{
    return QString::number(count) + QStringLiteral(" open decision") + (count == 1 ? QString() : QStringLiteral("s"));
}

} // namespace DocBadges

namespace {

constexpr ThemeColor orange = ThemeColor::hex(0xE8590C, 0xFF922B);

CapsuleStyle badgeStyle(Symbol symbol, QString text, ThemeColor color, double fill)
{
    return CapsuleStyle{symbol, 10, std::move(text), 11, QFont::DemiBold, 4, color, 6, 18, fill};
}

// Swaps the capsule for one showing the new text; none when the count is below 1.
CapsuleBadge* replaced(QWidget& holder, CapsuleBadge* old, std::optional<CapsuleStyle> style)
{
    delete old;
    holder.setVisible(style.has_value());
    if (!style)
        return nullptr;
    auto* capsule = new CapsuleBadge(std::move(*style), &holder);
    holder.layout()->addWidget(capsule);
    return capsule;
}

} // namespace

ThreadBadge::ThreadBadge(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ThreadBadge"));
    (new QHBoxLayout(this))->setContentsMargins(0, 0, 0, 0);
    hide();
}

void ThreadBadge::setCount(std::optional<int> count)
{
    if (count && *count < 1)
        count.reset();
    if (count == m_count)
        return;
    m_count = count;
    std::optional<CapsuleStyle> style;
    if (count)
        style = badgeStyle("text.bubble"_symbol, QString::number(*count), Theme::accent, 0.12);
    m_capsule = replaced(*this, m_capsule, std::move(style));
    setToolTip(count ? DocBadges::threadTooltip(*count) : QString());
}

DecisionBadge::DecisionBadge(std::function<void()> open, QWidget* parent) : QWidget(parent), m_open(std::move(open))
{
    setObjectName(QStringLiteral("DecisionBadge"));
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Decisions in this goal's docs waiting for a person"));
    (new QHBoxLayout(this))->setContentsMargins(0, 0, 0, 0);
    hide();
}

void DecisionBadge::setCount(int count)
{
    if (count == m_count)
        return;
    m_count = count;
    std::optional<CapsuleStyle> style;
    if (count >= 1)
        style = badgeStyle("checkmark.seal"_symbol, DocBadges::decisionText(count), orange, 0.14);
    m_capsule = replaced(*this, m_capsule, std::move(style));
}

void DecisionBadge::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_open)
        m_open();
}
