#pragma once

// The diagram viewer's search: the boxes whose label holds the typed text, ignoring case and the
// spaces around it, in the chart's order. An empty search finds nothing.

#include <TarvoZezuzoz/Models/Diagrams/DiagramSource.h>

#include <QString>

#include <cstddef>
#include <vector>

namespace DiagramSearch {

std::vector<std::size_t> boxesMatching(const DiagramSource::Flowchart& chart, const QString& query);

} // namespace DiagramSearch
