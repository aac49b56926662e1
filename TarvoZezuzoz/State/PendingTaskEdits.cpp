#include <TarvoZezuzoz/State/PendingTaskEdits.h>

#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <TarvoKit/Wire/Task.h>

#include <vector>

void PendingTaskEdits::add(const std::string& taskID, Field field, Edit edit)
{
    m_edits.insert_or_assign({taskID, field}, std::move(edit));
}

void PendingTaskEdits::forget(const std::string& taskID, Field field)
{
    m_edits.erase({taskID, field});
}

bool PendingTaskEdits::waiting(const std::string& taskID) const
{
    const auto found = m_edits.lower_bound({taskID, Field{}});
    return found != m_edits.end() && found->first.first == taskID;
}

void PendingTaskEdits::settle(const FactoryTask& factory, const ShownTask& shown, const Expect& expect)
{
    std::vector<std::pair<std::string, Edit>> hidden;
    std::erase_if(m_edits, [&](const auto& entry) {
        const Wire::Task* factoryTask = factory(entry.first.first);
        if (!factoryTask || entry.second.carried(*factoryTask))
            return true;
        const ZezuzozTask* onScreen = shown(entry.first.first);
        if (onScreen && !entry.second.shown(*onScreen))
            hidden.emplace_back(entry.first.first, entry.second);
        return false;
    });
    for (const auto& [taskID, edit] : hidden)
        expect(taskID, edit.show);
}

void PendingTaskEdits::refuse(const FactoryTask& factory, const Expect& expect)
{
    for (const auto& [key, edit] : std::exchange(m_edits, {})) {
        const Wire::Task* factoryTask = factory(key.first);
        if (!factoryTask)
            continue;
        expect(key.first, [restore = edit.restore, kept = *factoryTask](ZezuzozTask& task) { restore(task, kept); });
    }
}
