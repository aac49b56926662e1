#include "ScoutButton.h"

#include <TarvoZezuzoz/Models/Goal/GoalButtons.h>
#include <TarvoZezuzoz/Platform/Theme.h>

using namespace SymbolLiterals;

ScoutButton::ScoutButton(std::optional<Wire::ScoutRun> run, QWidget* parent) : HeaderButton(parent)
{
    setObjectName(QStringLiteral("ScoutButton"));
    setAccessibleName(QStringLiteral("Scout"));
    m_run = std::move(run);
    present(m_run);
}

void ScoutButton::setRun(std::optional<Wire::ScoutRun> run)
{
    if (run == m_run)
        return;
    m_run = std::move(run);
    present(m_run);
}

void ScoutButton::present(const std::optional<Wire::ScoutRun>& run)
{
    const bool scouting = GoalButtons::isScouting(run);
    std::vector<Item> items;
    if (scouting) {
        items.push_back({Item::Kind::spinner, std::nullopt, {}, Theme::textMuted});
        items.push_back({Item::Kind::text, std::nullopt, QStringLiteral("Scouting\u2026"), Theme::text});
    } else {
        items.push_back({Item::Kind::symbol, "binoculars"_symbol, {}, Theme::text});
        items.push_back({Item::Kind::text, std::nullopt, QStringLiteral("Scout"), Theme::text});
        if (const auto result = GoalButtons::scoutResult(run))
            items.push_back({Item::Kind::text, std::nullopt, QString::fromStdString(result->text),
                              result->failed ? Theme::State::cancelled : Theme::textMuted});
    }
    setItems(std::move(items));
    setEnabled(!scouting);
    setToolTip(QString::fromStdString(GoalButtons::scoutHelp(run)));
}
