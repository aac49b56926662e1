#pragma once

// The outcome legend: an item per outcome with findings, and the one of gone tasks; a click on an
// outcome's item filters on its status. Its items are made again with the outcomes; a status filter
// only marks its item.

#include "FindingsPanels.h"

#include <TarvoKit/Wire/Statistics.h>

#include <QWidget>

#include <optional>
#include <utility>
#include <vector>

class FindingsChip;

class FindingsLegend final : public QWidget {
public:
    FindingsLegend(FindingsChange change, QWidget* parent);

    void setOutcomes(const Wire::StatsFindingOutcomes& outcomes);
    void bind(const std::optional<Wire::FindingStatus>& filtered);

private:
    FindingsChange m_change;
    std::vector<std::pair<FindingsRules::OutcomePart, FindingsChip*>> m_items;
};
