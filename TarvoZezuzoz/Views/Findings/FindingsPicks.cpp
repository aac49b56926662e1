#include "FindingsPicks.h"

void FindingsPicks::set(std::set<std::string> keys)
{
    if (keys == m_keys)
        return;
    m_keys = std::move(keys);
    emit changed();
}

void FindingsPicks::toggle(const std::string& key)
{
    std::set<std::string> next = m_keys;
    if (!next.erase(key))
        next.insert(key);
    set(std::move(next));
}
