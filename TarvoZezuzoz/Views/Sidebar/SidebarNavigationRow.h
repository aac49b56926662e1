#pragma once

// One navigation row: symbol, title, then its badge (attention colour) and its count (muted). A new
// value changes only the text that differs, so the row and its labels live as long as the sidebar.
// A row the rules give the notification menu asks for it on a secondary click; the menu itself is
// the sidebar's.

#include "SidebarRow.h"

#include <TarvoZezuzoz/Models/Sidebar/SidebarRules.h>

#include <QPoint>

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
    bool offersNotificationMenu() const { return m_notificationMenu; }

signals:
    void notificationMenuRequested(const QPoint& globalPosition);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    Destination m_destination;
    bool m_notificationMenu = false;
    ThemedLabel* m_badge;
    ThemedLabel* m_count;
};
