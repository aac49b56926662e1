#pragma once

// The collapsed sidebar: a narrow column of icon-only items at the window's leading edge. From
// top to bottom: the factory button (or room for the factory rail beside it), the page items, the
// notifications item, a divider, the goals and machines, the update and GitHub status items, the
// settings item and the expand-sidebar item. Items are made once and changed in place: a task
// update only changes counts, rings and details, coalesced into one pass.

#include <TarvoZezuzoz/Models/Rail/RailRules.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <QString>
#include <QWidget>

#include <vector>

class AppState;
class QResizeEvent;
class QVBoxLayout;
class RailItem;
class RailPageIcon;
class ShellCommands;
class SidebarRailSection;

class SidebarRail final : public QWidget {
    Q_OBJECT

public:
    static constexpr int railWidth = 68;
    static constexpr int factorySpace = 44;
    static constexpr int columnSpacing = 4;
    // The gaps of a column in a window too short for the full ones.
    static constexpr int tightSpacing = 2;

    explicit SidebarRail(ShellCommands& commands, QWidget* parent = nullptr);

    // Runs a refresh that waits for the event loop now.
    void flush();
    // The item of that title, wherever it stands in the rail; null when none shows it.
    RailItem* item(const QString& title) const;
    SidebarRailSection& section() const { return *m_section; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Page {
        Destination destination;
        RailItem* item;
        RailPageIcon* icon;
    };

    void build();
    void followState();
    void scheduleRefresh();
    void refresh();
    void refreshFactorySlot();
    void refreshPages();
    void refreshNotifications();
    void refreshUpdate();
    void refreshGitHub();
    RailRules::Counts counts() const;
    RailItem* pageItem(const RailRules::PageItem& page);
    RailItem* notificationsItem();
    QWidget* updateSlot();
    RailItem* githubItem();
    RailItem* settingsItem();
    RailItem* expandItem();
    QWidget* factorySlot();
    void openFactoryMenu();
    // The height the column takes with its full gaps, the full room above the factory button and
    // one row of goals and machines.
    int fullHeight() const;
    void fitToHeight();
    void setFactoryPad(int pad);
    void openNotificationsMenu();

    ShellCommands& m_commands;
    AppState& m_state;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_factorySlot = nullptr;
    int m_factoryPad = factorySpace;
    QString m_factoryKey;
    std::vector<Page> m_pages;
    RailItem* m_notifications = nullptr;
    SidebarRailSection* m_section = nullptr;
    QWidget* m_updateSlot = nullptr;
    RailItem* m_update = nullptr;
    QString m_updateKey;
    std::optional<NotificationSnooze::TimePoint> m_watchedSnooze;
    int m_quietWatch = 0;
    RailItem* m_github = nullptr;
    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};
};
