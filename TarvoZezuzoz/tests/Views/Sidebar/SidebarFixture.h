#pragma once

// The sidebar over an app state, drawn offscreen: in demo mode on the sample organisation, or with a
// client signed in to the fake factory. Parts are found by object name.

#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/SidebarFacts.h>
#include <TarvoZezuzoz/Views/HoverCards/HoverPopover.h>
#include <TarvoZezuzoz/Views/HoverCards/PersonHover.h>
#include <TarvoZezuzoz/Views/Sidebar/SidebarGoalRow.h>
#include <TarvoZezuzoz/Views/Sidebar/SidebarGoals.h>
#include <TarvoZezuzoz/Views/Sidebar/SidebarMachines.h>
#include <TarvoZezuzoz/Views/Sidebar/SidebarNavigation.h>
#include <TarvoZezuzoz/Views/Sidebar/SidebarNavigationRow.h>
#include <TarvoZezuzoz/Views/Sidebar/SidebarNotificationRow.h>
#include <TarvoZezuzoz/Views/Sidebar/SidebarPeople.h>
#include <TarvoZezuzoz/Views/Sidebar/ZezuzozSidebar.h>
#include <TarvoZezuzoz/tests/State/StateFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include <memory>

namespace sidebartest {

using namespace std::chrono_literals;

inline std::string shownText(const QLabel* label)
{
    return label && label->isVisibleTo(label->parentWidget()) ? label->text().toStdString() : std::string("(none)");
}

class SidebarFixture : public statetest::StateFixture {
protected:
    ZezuzozSidebar& sidebar()
    {
        if (!m_sidebar) {
            m_sidebar = std::make_unique<ZezuzozSidebar>(state());
            m_sidebar->resize(250, 1100);
            m_sidebar->setPalette(Theme::palette(Scheme::light));
            m_sidebar->show();
            settle();
        }
        return *m_sidebar;
    }

    // Lets queued refreshes run, then runs what is still pending.
    void settle()
    {
        QCoreApplication::processEvents();
        sidebar().flush();
    }

    template <class T = QWidget>
    T* find(const QString& name)
    {
        return sidebar().findChild<T*>(name);
    }

    bool shows(const QWidget* widget) { return widget && widget->isVisibleTo(&sidebar()); }
    bool shows(const QString& name) { return shows(find(name)); }

    SidebarNavigationRow* navRow(Destination::Kind kind) { return sidebar().navigation().row(kind); }

    void click(QWidget* widget)
    {
        ASSERT_TRUE(widget);
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() / 2, widget->height() / 2));
        settle();
    }

    // Signed in to the fake factory and live with `first`; waits until the sidebar shows it.
    livetest::FakeSocket liveSidebar(Wire::ServerToClientSnapshot first = livetest::snapshot())
    {
        livetest::FakeSocket socket = live(std::move(first));
        sidebar();
        settle();
        return socket;
    }

    void TearDown() override { m_sidebar.reset(); }

private:
    std::unique_ptr<ZezuzozSidebar> m_sidebar;
};

// A snapshot whose goals the signed-in member follows.
inline Wire::ServerToClientSnapshot followedSnapshot()
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.follows = {Wire::GoalFollow{"g1", true}, Wire::GoalFollow{"g2", true}};
    return first;
}

} // namespace sidebartest
