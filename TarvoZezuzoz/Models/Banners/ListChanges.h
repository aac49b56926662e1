#pragma once

// What one change did to a list whose items have ids, so that a view moves, inserts, removes or
// repaints only the rows concerned: the ids it added, removed and changed, whether items kept
// changed their order, or a reset when the whole list was replaced and views start over.

#include <QMetaType>

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct ListChanges {
    bool reset = false;
    std::vector<std::string> added;
    std::vector<std::string> removed;
    std::vector<std::string> updated;
    // Items held before and after stand in another order.
    bool reordered = false;

    static ListChanges whole() { return ListChanges{.reset = true}; }
    static ListChanges updatedOne(std::string id) { return ListChanges{.updated = {std::move(id)}}; }
    bool empty() const { return !reset && !reordered && added.empty() && removed.empty() && updated.empty(); }
    friend bool operator==(const ListChanges&, const ListChanges&) = default;
};

Q_DECLARE_METATYPE(ListChanges)

// The changes from `before` to `after`, items matched by `idOf` and compared with ==.
template <class T, class IdOf>
ListChanges listChanges(const std::vector<T>& before, const std::vector<T>& after, IdOf idOf)
{
    ListChanges changes;
    std::unordered_map<std::string, std::size_t> held;
    held.reserve(before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        held.emplace(idOf(before[i]), i);
    std::unordered_set<std::string> kept;
    kept.reserve(after.size());
    std::size_t lastHeldIndex = 0;
    bool first = true;
    for (const T& item : after) {
        const std::string& id = idOf(item);
        kept.insert(id);
        const auto found = held.find(id);
        if (found == held.end()) {
            changes.added.push_back(id);
            continue;
        }
        if (!first && found->second < lastHeldIndex)
            changes.reordered = true;
        lastHeldIndex = found->second;
        first = false;
        if (!(before[found->second] == item))
            changes.updated.push_back(id);
    }
    for (const T& item : before)
        if (!kept.contains(idOf(item)))
            changes.removed.push_back(idOf(item));
    return changes;
}
