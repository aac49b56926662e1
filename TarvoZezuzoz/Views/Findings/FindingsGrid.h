#pragma once

// The kind × severity grid: a line of severities over a row per kind, larger totals first. Its
// cells are made again only when its kinds change; a new count or filter is taken by the cells in
// place, so the cell with the keyboard or the pointer keeps it. A click on a cell with findings
// filters on its kind and severity, or lifts both when they are on.

#include "FindingsPanels.h"

#include <TarvoKit/Wire/Statistics.h>

#include <QWidget>

#include <vector>

class FindingsCell;

class FindingsGrid final : public QWidget {
public:
    FindingsGrid(FindingsChange change, QWidget* parent);

    void bind(const std::vector<Wire::StatsFindingCell>& cells, const FindingsRules::Filters& filters);

private:
    struct Cell {
        Wire::FindingKind kind;
        Wire::Severity severity;
        FindingsCell* widget;
    };

    void make(const std::vector<Wire::FindingKind>& kinds);
    FindingsCell* makeCell(const Wire::FindingKind& kind, const Wire::Severity& severity);

    FindingsChange m_change;
    bool m_made = false;
    std::vector<Wire::FindingKind> m_kinds;
    std::vector<Cell> m_cells;
};
