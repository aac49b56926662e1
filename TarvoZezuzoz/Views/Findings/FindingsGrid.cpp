#include "FindingsGrid.h"

#include "FindingsCell.h"

#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Findings/FindingsTask.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Views/Shared/ReviewParts/ReviewParts.h>

#include <QGridLayout>

#include <optional>
#include <string>
#include <utility>

FindingsGrid::FindingsGrid(FindingsChange change, QWidget* parent) : QWidget(parent), m_change(std::move(change))
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(6);
}

void FindingsGrid::bind(const std::vector<Wire::StatsFindingCell>& cells, const FindingsRules::Filters& filters)
{
    const std::vector<Wire::FindingKind> kinds = FindingsRules::kindsByCount(cells);
    if (!m_made || kinds != m_kinds)
        make(kinds);
    const std::uint32_t top = FindingsRules::top(cells);
    for (const Cell& each : m_cells) {
        const std::uint32_t count = FindingsRules::countAt(cells, each.kind, each.severity);
        each.widget->bind(count, FindingsRules::cellOpacity(count, top), filters.kind == each.kind && filters.severity == each.severity);
        each.widget->setToolTip(ReviewParts::qt(FindingsTask::capitalised(each.kind.rawValue()) + " \u00B7 " + FindingsTask::capitalised(each.severity.rawValue())
                                                + ": " + std::to_string(count)));
    }
}

void FindingsGrid::make(const std::vector<Wire::FindingKind>& kinds)
{
    auto* grid = static_cast<QGridLayout*>(layout());
    clearFindingsLayout(grid);
    m_cells.clear();
    int column = 1;
    for (const Wire::Severity& severity : FindingsRules::gridSeverities) {
        auto* label = ThemedLabel::line(FindingsTask::capitalised(severity.rawValue()), Theme::textMuted, Theme::font(11.5, QFont::Medium), this);
        label->setAlignment(Qt::AlignCenter);
        grid->addWidget(label, 0, column++);
    }
    int row = 1;
    for (const Wire::FindingKind& kind : kinds) {
        auto* label = ThemedLabel::line(FindingsTask::capitalised(kind.rawValue()), Theme::text, Theme::font(12.5), this);
        label->setFixedWidth(56);
        grid->addWidget(label, row, 0);
        column = 1;
        for (const Wire::Severity& severity : FindingsRules::gridSeverities)
            grid->addWidget(makeCell(kind, severity), row, column++);
        ++row;
    }
    for (int each = 1; each <= 3; ++each)
        grid->setColumnStretch(each, 1);
    m_kinds = kinds;
    m_made = true;
}

FindingsCell* FindingsGrid::makeCell(const Wire::FindingKind& kind, const Wire::Severity& severity)
{
    auto* cell = new FindingsCell(ReviewParts::tone(FindingsRules::severityTone(severity)), this);
    cell->setObjectName(QStringLiteral("findings.cell"));
    connect(cell, &QAbstractButton::clicked, this, [this, cell, kind, severity] {
        if (cell->count() == 0)
            return;
        m_change([&kind, &severity](FindingsRules::Filters& next) {
            const bool selected = next.kind == kind && next.severity == severity;
            next.kind = selected ? std::nullopt : std::optional(kind);
            next.severity = selected ? std::nullopt : std::optional(severity);
        });
    });
    m_cells.push_back({kind, severity, cell});
    return cell;
}
