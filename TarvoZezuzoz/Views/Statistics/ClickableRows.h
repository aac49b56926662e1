#pragma once

// Rows that open their task on a click: the most touched tasks and recent merges by people.

#include <QRectF>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class ClickableRows {
public:
    std::function<void(const std::string&)> open;

protected:
    std::optional<std::string> taskAt(const QPointF& point) const;
    std::vector<std::pair<QRectF, std::string>> m_rowRects;
};
