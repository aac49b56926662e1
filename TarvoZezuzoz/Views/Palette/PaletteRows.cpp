#include "PaletteRows.h"

#include <algorithm>

std::string PaletteLine::key() const
{
    if (header)
        return "header:" + std::to_string(static_cast<int>(kind));
    return std::to_string(static_cast<int>(kind)) + ":" + item.key();
}

std::vector<PaletteLine> paletteLines(const std::vector<PaletteSection>& sections)
{
    std::vector<PaletteLine> lines;
    int flat = 0;
    for (const PaletteSection& section : sections) {
        PaletteLine header;
        header.header = true;
        header.kind = section.kind;
        header.title = section.title();
        header.taskID = section.kind == PaletteSection::Kind::thisTask ? section.taskID : std::nullopt;
        header.first = lines.empty();
        lines.push_back(std::move(header));
        for (const PaletteItem& item : section.items) {
            PaletteLine line;
            line.kind = section.kind;
            line.item = item;
            line.flat = flat++;
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

QVariant PaletteRows::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const PaletteLine& shown = line(index.row());
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return QString::fromStdString(shown.header ? shown.title : shown.item.key());
    return {};
}

Qt::ItemFlags PaletteRows::flags(const QModelIndex& index) const
{
    if (!index.isValid() || line(index.row()).header)
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled;
}

int PaletteRows::rowOfFlat(int flat) const
{
    const auto found = std::ranges::find(lines(), flat, &PaletteLine::flat);
    return found == lines().end() || flat < 0 ? -1 : int(found - lines().begin());
}
