#include "MemoryRows.h"

#include <TarvoZezuzoz/Models/Memory/MemoryRowRules.h>

QVariant MemoryRows::data(const QModelIndex& index, int role) const
{
    const MemoryLine* shown = lineAt(index);
    if (!shown)
        return {};
    const Wire::Memory& memory = shown->memory();
    if (role == Qt::DisplayRole)
        return QString::fromStdString(memory.text);
    if (role == Qt::AccessibleTextRole)
        return QString::fromStdString(MemoryRowRules::capitalised(memory.kind.rawValue()) + ": " + memory.text);
    return {};
}

int MemoryRows::rowOf(const std::string& id) const
{
    for (std::size_t row = 0; row < lines().size(); ++row)
        if (lines()[row].key() == id)
            return int(row);
    return -1;
}

const MemoryLine* MemoryRows::lineAt(const QModelIndex& index)
{
    const auto* rows = qobject_cast<const MemoryRows*>(index.model());
    if (!rows || !index.isValid() || index.row() >= rows->rowCount())
        return nullptr;
    return &rows->line(index.row());
}
