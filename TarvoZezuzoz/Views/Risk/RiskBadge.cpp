#include "RiskBadge.h"

#include <TarvoZezuzoz/Models/Risk/RiskBoxRules.h>

CapsuleStyle RiskBadge::lookFor(RiskLevel level, bool compact)
{
    const RiskBoxRules::LevelLook look = RiskBoxRules::look(level);
    const Symbol symbol = Icons::find(look.symbol).value_or(Symbol{});
    const ThemeColor color = ThemeColor::of(look.color);
    if (compact)
        return {symbol, 12, QString(), 11, QFont::DemiBold, 0, color, 0, 16, 0};
    return {symbol, 10, QString::fromStdString(RiskBoxRules::badgeText(level)), 10.5, QFont::DemiBold, 4, color, 7, 20, 0.13};
}

RiskBadge::RiskBadge(RiskLevel level, bool compact, QWidget* parent)
    : CapsuleBadge(lookFor(level, compact), parent), m_level(level), m_compact(compact)
{
    setObjectName(QStringLiteral("riskBadge"));
    const QString text = QString::fromStdString(RiskBoxRules::badgeText(level));
    setAccessibleName(text);
    if (compact)
        setToolTip(text);
}
