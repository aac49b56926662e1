#include <TarvoZezuzoz/Models/TaskRanks.h>

#include <algorithm>
#include <cmath>

namespace TaskRanks {
namespace {

std::optional<std::size_t> targetIndex(const std::vector<Ranked>& others, const std::optional<std::string>& before)
{
    if (!before || others.empty())
        return std::nullopt;
    if (*before == top)
        return 0;
    const auto found = std::find_if(others.begin(), others.end(), [&](const Ranked& other) { return other.id == *before; });
    if (found == others.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - others.begin());
}

double rankAt(const std::vector<Ranked>& others, std::optional<std::size_t> target)
{
    if (others.empty())
        return 1;
    if (!target) {
        const auto last = std::max_element(others.begin(), others.end(),
                                           [](const Ranked& a, const Ranked& b) { return a.rank < b.rank; });
        return last->rank + 1;
    }
    if (*target == 0)
        return others.front().rank - headRoom;
    return (others[*target - 1].rank + others[*target].rank) * 0.5;
}

// Whether `rank` really lands at the target: strictly between its neighbours with room to spare,
// and finite. Equal neighbours, exhausted precision and overflow all fail this.
bool fits(const std::vector<Ranked>& others, std::optional<std::size_t> target, double rank)
{
    if (!std::isfinite(rank))
        return false;
    const auto below = [&](double upper) {
        const double room = upper - rank;
        return room > 0 && room >= 1e-9 * std::max({1.0, std::abs(upper), std::abs(rank)});
    };
    const auto above = [&](double lower) {
        const double room = rank - lower;
        return room > 0 && room >= 1e-9 * std::max({1.0, std::abs(lower), std::abs(rank)});
    };
    if (others.empty())
        return true;
    if (!target)
        return std::all_of(others.begin(), others.end(), [&](const Ranked& other) { return above(other.rank); });
    if (!below(others[*target].rank))
        return false;
    return *target == 0 || above(others[*target - 1].rank);
}

std::vector<Ranked> spreadOut(const std::vector<Ranked>& others)
{
    std::vector<Ranked> spread;
    spread.reserve(others.size());
    for (std::size_t i = 0; i < others.size(); ++i)
        spread.push_back({others[i].id, headRoom * static_cast<double>(i + 1)});
    return spread;
}

} // namespace

Placement place(const std::vector<Ranked>& others, const std::optional<std::string>& before)
{
    const auto target = targetIndex(others, before);
    const double rank = rankAt(others, target);
    if (fits(others, target, rank))
        return {rank, {}};
    auto spread = spreadOut(others);
    return {rankAt(spread, target), std::move(spread)};
}

} // namespace TaskRanks
