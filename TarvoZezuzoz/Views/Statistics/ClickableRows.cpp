#include <TarvoZezuzoz/Views/Statistics/ClickableRows.h>

std::optional<std::string> ClickableRows::taskAt(const QPointF& point) const
{
    for (const auto& [box, task] : m_rowRects)
        if (box.contains(point))
            return task;
    return std::nullopt;
}
