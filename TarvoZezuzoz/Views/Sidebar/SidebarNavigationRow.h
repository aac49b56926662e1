#pragma once

// One navigation row: symbol, title, then its badge (attention colour) and its count (muted). A new
// value changes only the text that differs, so the row and its labels live as long as the sidebar.

#include "SidebarRow.h"

#include <TarvoZezuzoz/Models/SidebarRules.h>

class SymbolView;
class ThemedLabel;

class SidebarNavigationRow final : public SidebarRow {
    Q_OBJECT

public:
    explicit SidebarNavigationRow(const SidebarNavRow& row, QWidget* parent = nullptr);

    const Destination& destination() const { return m_destination; }
    void apply(const SidebarNavRow& row);
    ThemedLabel* badgeLabel() const { return m_badge; }
    ThemedLabel* countLabel() const { return m_count; }

private:
    Destination m_destination;
    ThemedLabel* m_badge;
    ThemedLabel* m_count;
};
