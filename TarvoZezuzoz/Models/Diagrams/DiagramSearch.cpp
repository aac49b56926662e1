#include "DiagramSearch.h"

namespace DiagramSearch {

std::vector<std::size_t> boxesMatching(const DiagramSource::Flowchart& chart, const QString& query)
{
    const QString wanted = query.trimmed();
    std::vector<std::size_t> found;
    if (wanted.isEmpty())
        return found;
    for (std::size_t n = 0; n < chart.nodes.size(); ++n)
        if (QString::fromStdString(chart.nodes[n].label).contains(wanted, Qt::CaseInsensitive))
            found.push_back(n);
    return found;
}

} // namespace DiagramSearch
