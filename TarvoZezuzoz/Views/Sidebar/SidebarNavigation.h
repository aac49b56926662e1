#pragma once

// The sidebar's navigation rows and, under them, the notification status row. Every row is built
// once; a change of what they count updates only the numbers that differ and shows or hides the
// rows whose condition changed. Task changes arrive through the app state's change stream. The
// rows that offer it open the bell's notification menu on a secondary click.

#include <TarvoZezuzoz/Models/Destination.h>

#include <QPoint>
#include <QWidget>

#include <map>

class AppState;
class SidebarNavigationRow;
class SidebarNotificationRow;
class ClientFollow;

class SidebarNavigation final : public QWidget {
    Q_OBJECT

public:
    SidebarNavigation(AppState& state, QWidget* parent = nullptr);

    SidebarNavigationRow* row(Destination::Kind kind) const;
    void flush();

private:
    void refresh();
    void openNotificationMenu(const QPoint& globalPosition);

    AppState& m_state;
    std::map<Destination::Kind, SidebarNavigationRow*> m_rows;
    SidebarNotificationRow* m_status;
    ClientFollow* m_schedule;
};
