#include "ScheduledButton.h"

#include <TarvoZezuzoz/Models/GoalButtons.h>
#include <TarvoZezuzoz/Platform/Theme.h>

using namespace SymbolLiterals;

ScheduledButton::ScheduledButton(int count, QWidget* parent) : HeaderButton(parent)
{
    setObjectName(QStringLiteral("ScheduledButton"));
    setAccessibleName(QStringLiteral("Scheduled"));
    setCount(count);
}

void ScheduledButton::setCount(int count)
{
    if (count == m_count)
        return;
    m_count = count;
    std::vector<Piece> pieces{{Piece::Kind::symbol, "clock"_symbol, {}, Theme::text},
                              {Piece::Kind::text, std::nullopt, QStringLiteral("Scheduled"), Theme::text}};
    if (count >= 1)
        pieces.push_back({Piece::Kind::pill, std::nullopt, QString::number(count), Theme::textMuted});
    setPieces(std::move(pieces));
    setToolTip(QString::fromStdString(GoalButtons::scheduledHelp(count)));
}
