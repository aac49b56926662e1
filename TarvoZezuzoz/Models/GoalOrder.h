#pragma once

// The sidebar's goals in the order a person dragged them into. The order is a list of goal ids;
// goals it does not name follow in the order they came in, and ids of goals not shown keep their
// place at the end.

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace GoalOrder {

// An insertion position in the current list, as drag and drop reports it.
struct To {
    std::size_t position = 0;

    friend bool operator==(const To&, const To&) = default;
};
struct Up {
    friend bool operator==(const Up&, const Up&) = default;
};
struct Down {
    friend bool operator==(const Down&, const Down&) = default;
};
struct Top {
    friend bool operator==(const Top&, const Top&) = default;
};
struct Bottom {
    friend bool operator==(const Bottom&, const Bottom&) = default;
};
using Move = std::variant<To, Up, Down, Top, Bottom>;

// The items in stored order: those whose id the order names, by the id's first place in it, then
// all others as they came.
template <class Item, class Key>
std::vector<Item> apply(const std::vector<Item>& items, const std::optional<std::vector<std::string>>& order, Key key)
{
    if (!order || order->empty())
        return items;
    std::unordered_map<std::string, std::size_t> rank;
    for (std::size_t i = 0; i < order->size(); ++i)
        rank.try_emplace((*order)[i], i);
    std::vector<std::pair<std::size_t, const Item*>> ranked;
    std::vector<Item> rest;
    for (const auto& item : items) {
        const std::optional<std::string> id = key(item);
        const auto found = id ? rank.find(*id) : rank.end();
        if (found == rank.end())
            rest.push_back(item);
        else
            ranked.emplace_back(found->second, &item);
    }
    std::ranges::stable_sort(ranked, {}, &std::pair<std::size_t, const Item*>::first);
    std::vector<Item> result;
    result.reserve(items.size());
    for (const auto& [position, item] : ranked)
        result.push_back(*item);
    result.insert(result.end(), rest.begin(), rest.end());
    return result;
}

// The order with `id` moved; unchanged when `id` is not in it.
std::vector<std::string> move(const std::string& id, const Move& move, std::vector<std::string> order);

// The order to store: the visible ids, then the stored ids not visible, in their stored order.
std::vector<std::string> saving(const std::vector<std::string>& visible,
                                const std::optional<std::vector<std::string>>& stored);

} // namespace GoalOrder
