#pragma once

// The copies screenshot proofs keep of their pictures at the size shown, bounded for the whole app
// by their bytes: each proof painted once kept one, and a long card of them held hundreds of
// megabytes. Past the budget, the copies least recently painted are let go; their proofs draw the
// thumbnail roughly and make a copy again when painted next.

#include <QtGlobal>

#include <functional>
#include <list>
#include <unordered_map>

class ShownCopies {
public:
    static constexpr qsizetype defaultBudget = 64 * 1024 * 1024;

    explicit ShownCopies(qsizetype budgetBytes = defaultBudget) : m_budget(budgetBytes) {}

    static ShownCopies& shared();

    // `holder` keeps a copy of `bytes` from now on, painted last; `letGo` drops it when the budget
    // needs the room. The newest copy stays even alone over the budget: it is on screen.
    void keep(const void* holder, qsizetype bytes, std::function<void()> letGo);
    // `holder` painted its copy.
    void painted(const void* holder);
    // `holder` dropped its copy, or is gone.
    void forget(const void* holder);

    qsizetype keptBytes() const { return m_keptBytes; }
    void setBudget(qsizetype budgetBytes);

private:
    struct Copy {
        const void* holder;
        qsizetype bytes;
        std::function<void()> letGo;
    };
    void fitBudget();

    qsizetype m_budget;
    qsizetype m_keptBytes = 0;
    // The least recently painted first.
    std::list<Copy> m_copies;
    std::unordered_map<const void*, std::list<Copy>::iterator> m_byHolder;
};
