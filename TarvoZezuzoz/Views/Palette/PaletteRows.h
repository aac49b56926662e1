#pragma once

// The palette's list as an item model: a header line per section and a line per item, kept by key
// so that each keystroke inserts, removes and repaints only the lines that differ, never the list.

#include <TarvoZezuzoz/Components/KeyedListModel.h>
#include <TarvoZezuzoz/Models/Palette/CommandPalette.h>

#include <optional>
#include <string>
#include <vector>

struct PaletteLine {
    // A section's header when true; otherwise one of its items.
    bool header = false;
    PaletteSection::Kind kind = PaletteSection::Kind::tasks;
    std::string title;
    // The task of a "This task" header, whose state badge it shows.
    std::optional<std::string> taskID;
    // The first header has less space above it.
    bool first = false;
    PaletteItem item;
    // The item's place in the flat list the highlight runs over.
    int flat = -1;

    std::string key() const;
    friend bool operator==(const PaletteLine&, const PaletteLine&) = default;
};

// The lines of the sections, headers before their items, each item numbered with its flat index.
std::vector<PaletteLine> paletteLines(const std::vector<PaletteSection>& sections);

class PaletteRows final : public KeyedListModel<PaletteLine> {
    Q_OBJECT

public:
    using KeyedListModel::KeyedListModel;

    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The row of the item with this flat index; -1 when none has it.
    int rowOfFlat(int flat) const;
    // Repaints the line of the item with this flat index: the highlight moved to or from it.
    void repaintFlat(int flat) { repaintRow(rowOfFlat(flat)); }
};
