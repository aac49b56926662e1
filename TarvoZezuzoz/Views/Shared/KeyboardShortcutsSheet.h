#pragma once

// The sheet that lists the app's keyboard shortcuts: what each does on the left, its keys on the
// right, and a Done button. The keys of the app's commands come from one table that the menus use
// too, so the list never disagrees with what the keys do.

#include <TarvoZezuzoz/Models/Palette/PaletteItem.h>

#include <QDialog>
#include <QKeySequence>
#include <QString>

#include <vector>

namespace KeyboardShortcuts {

// The key of an app command; empty for a command without one.
QKeySequence of(PaletteAction action);

struct Row {
    QString description;
    QString keys;
    friend bool operator==(const Row&, const Row&) = default;
};
// The palette, switching factories and stepping through tasks, then every command with a key in
// the commands' order; keys as this desktop writes them.
std::vector<Row> rows();

} // namespace KeyboardShortcuts

class KeyboardShortcutsSheet final : public QDialog {
    Q_OBJECT

public:
    static constexpr int sheetWidth = 380;

    explicit KeyboardShortcutsSheet(QWidget* parent = nullptr);
};
