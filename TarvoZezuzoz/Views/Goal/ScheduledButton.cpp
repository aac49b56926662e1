#include "ScheduledButton.h"

#include <TarvoZezuzoz/Models/Goal/GoalButtons.h>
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
    std::vector<Item> items{{Item::Kind::symbol, "clock"_symbol, {}, Theme::text},
                              {Item::Kind::text, std::nullopt, QStringLiteral("Scheduled"), Theme::text}};
    if (count >= 1)
        items.push_back({Item::Kind::pill, std::nullopt, QString::number(count), Theme::textMuted});
    setItems(std::move(items));
    setToolTip(QString::fromStdString(GoalButtons::scheduledHelp(count)));
}
