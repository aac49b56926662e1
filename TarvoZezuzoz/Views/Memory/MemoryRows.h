#pragma once

// The memory list's rows as an item model: one line per memory shown, kept by the memory's id, so
// that a filter or an update from the factory changes only the lines that differ, and a selection or
// an open editor stays on its memory.

#include <TarvoKit/Wire/Memories.h>
#include <TarvoZezuzoz/Components/KeyedListModel.h>

#include <memory>
#include <string>

// A memory as the list last took it from the factory, shared by the lines that show it: a memory the
// factory changes is taken again as a new one, so lines tell a change by the pointer alone. The
// height of its text is kept for the width it was measured at.
struct ShownMemory {
    Wire::Memory memory;
    mutable int measuredWidth = -1;
    mutable int textHeight = 0;
};

struct MemoryLine {
    std::shared_ptr<const ShownMemory> shown;
    bool highlighted = false;
    // The editor is open in the row, as tall as it asked to be.
    bool editing = false;
    int editorHeight = 0;
    // The first line carries the card's top edge, the last its bottom edge and no divider.
    bool first = false;
    bool last = false;

    const std::string& key() const { return shown->memory.id; }
    const Wire::Memory& memory() const { return shown->memory; }
    friend bool operator==(const MemoryLine&, const MemoryLine&) = default;
};

class MemoryRows final : public KeyedListModel<MemoryLine> {
    Q_OBJECT

public:
    using KeyedListModel::KeyedListModel;

    QVariant data(const QModelIndex& index, int role) const override;
    // The row showing the memory; -1 when none does.
    int rowOf(const std::string& id) const;
    // The line at the index; none for an index of another model or out of range.
    static const MemoryLine* lineAt(const QModelIndex& index);
};
