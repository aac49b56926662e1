#include <TarvoZezuzoz/Models/GoalOrder.h>

#include <type_traits>

namespace GoalOrder {

namespace {

// The target position before clamping; signed, since up from the first place is -1.
long targetPosition(long from, long count, const Move& move)
{
    return std::visit(
        [&](const auto& step) -> long {
            using Step = std::decay_t<decltype(step)>;
            if constexpr (std::is_same_v<Step, To>) {
                const auto to = static_cast<long>(std::min<std::size_t>(step.position, static_cast<std::size_t>(count)));
                return from < to ? to - 1 : to;
            } else if constexpr (std::is_same_v<Step, Up>) {
                return from - 1;
            } else if constexpr (std::is_same_v<Step, Down>) {
                return from + 1;
            } else if constexpr (std::is_same_v<Step, Top>) {
                return 0;
            } else {
                return count - 1;
            }
        },
        move);
}

} // namespace

std::vector<std::string> move(const std::string& id, const Move& move, std::vector<std::string> order)
{
    const auto found = std::ranges::find(order, id);
    if (found == order.end())
        return order;
    const long from = found - order.begin();
    const long count = static_cast<long>(order.size());
    const long to = std::clamp(targetPosition(from, count, move), 0L, count - 1);
    if (to == from)
        return order;
    std::string moved = std::move(*found);
    order.erase(found);
    order.insert(order.begin() + to, std::move(moved));
    return order;
}

std::vector<std::string> saving(const std::vector<std::string>& visible,
                                const std::optional<std::vector<std::string>>& stored)
{
    std::vector<std::string> result = visible;
    if (!stored)
        return result;
    for (const auto& id : *stored)
        if (std::ranges::find(visible, id) == visible.end())
            result.push_back(id);
    return result;
}

} // namespace GoalOrder
