#include "ShownCopies.h"

#include <utility>

ShownCopies& ShownCopies::shared()
{
    static ShownCopies copies;
    return copies;
}

void ShownCopies::keep(const void* holder, qsizetype bytes, std::function<void()> letGo)
{
    forget(holder);
    m_copies.push_back({holder, bytes, std::move(letGo)});
    m_byHolder[holder] = std::prev(m_copies.end());
    m_keptBytes += bytes;
    fitBudget();
}

void ShownCopies::painted(const void* holder)
{
    const auto found = m_byHolder.find(holder);
    if (found != m_byHolder.end())
        m_copies.splice(m_copies.end(), m_copies, found->second);
}

void ShownCopies::forget(const void* holder)
{
    const auto found = m_byHolder.find(holder);
    if (found == m_byHolder.end())
        return;
    m_keptBytes -= found->second->bytes;
    m_copies.erase(found->second);
    m_byHolder.erase(found);
}

void ShownCopies::setBudget(qsizetype budgetBytes)
{
    m_budget = budgetBytes;
    fitBudget();
}

void ShownCopies::fitBudget()
{
    while (m_keptBytes > m_budget && m_copies.size() > 1) {
        Copy oldest = std::move(m_copies.front());
        m_byHolder.erase(oldest.holder);
        m_copies.pop_front();
        m_keptBytes -= oldest.bytes;
        oldest.letGo();
    }
}
