#pragma once

// A goal page over an app state, drawn offscreen: in demo mode on the sample organisation, or with a
// client signed in to the fake factory. Parts are found by object name.

#include <TarvoZezuzoz/Components/Avatar/AgentAvatar.h>
#include <TarvoZezuzoz/Components/ChromeButton.h>
#include <TarvoZezuzoz/Components/EmptyState.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Views/Goal/FlowBar.h>
#include <TarvoZezuzoz/Views/Goal/FollowStarButton.h>
#include <TarvoZezuzoz/Views/Goal/GoalPageControls.h>
#include <TarvoZezuzoz/Views/Goal/GoalPageHeader.h>
#include <TarvoZezuzoz/Views/Goal/GoalView.h>
#include <TarvoZezuzoz/Views/Goal/ScheduledButton.h>
#include <TarvoZezuzoz/Views/Goal/ScoutButton.h>
#include <TarvoZezuzoz/Views/Goal/SymbolButton.h>
#include <TarvoZezuzoz/tests/State/StateFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <QApplication>
#include <QMenu>
#include <QTest>

#include <memory>

namespace goaltest {

using namespace std::chrono_literals;

// The sample goal the demo opens on, and the one whose tasks are all someone else's.
inline const std::string authGoal = "goal-auth";

class GoalFixture : public statetest::StateFixture {
protected:
    GoalView& page(const std::string& goalID = authGoal, QSize size = {1200, 800})
    {
        if (!m_page) {
            m_page = std::make_unique<GoalView>(state(), goalID);
            m_page->resize(size);
            m_page->setPalette(Theme::palette(Scheme::light));
            m_page->show();
            settle();
        }
        return *m_page;
    }

    // Lets queued refreshes run, then runs what is still pending.
    void settle()
    {
        QCoreApplication::processEvents();
        if (m_page)
            m_page->flush();
    }

    template <class T = QWidget>
    T* find(const QString& name)
    {
        return page().findChild<T*>(name);
    }

    bool shows(const QWidget* widget) { return widget && widget->isVisibleTo(&page()); }
    bool shows(const QString& name) { return shows(find(name)); }

    QString text(const QString& name)
    {
        auto* label = find<QLabel>(name);
        return label ? label->text() : QString();
    }

    void click(QWidget* widget)
    {
        ASSERT_TRUE(widget);
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() / 2, widget->height() / 2));
        settle();
    }

    // The texts of the actions menu as it opens now, separators as "-".
    QStringList menuItems()
    {
        QMenu* menu = page().header().openActions();
        QStringList items;
        for (QAction* action : menu->actions())
            items.push_back(action->isSeparator() ? QStringLiteral("-") : action->text());
        menu->close();
        return items;
    }

    void chooseMenuItem(const QString& item)
    {
        QMenu* menu = page().header().openActions();
        for (QAction* action : menu->actions())
            if (action->text() == item) {
                action->trigger();
                settle();
                return;
            }
        ADD_FAILURE() << "no menu item " << item.toStdString();
    }

    // The empty state shown under the controls, or none.
    const EmptyStateView* emptyState() { return page().content() ? page().content()->findChild<EmptyStateView*>(QStringLiteral("goal.empty")) : nullptr; }

    // Signed in to the fake factory and live with `first`; waits until the page shows the
    // factory's goal.
    livetest::FakeSocket livePage(const std::string& goalID, Wire::ServerToClientSnapshot first = livetest::snapshot())
    {
        livetest::FakeSocket socket = live(std::move(first));
        page(goalID);
        EXPECT_TRUE(livetest::waitUntil([&] {
            settle();
            return page().header().facts().record.has_value();
        }));
        return socket;
    }

    // Whether a text frame of this type reached the factory, waiting for it until a deadline.
    static bool factoryGot(const livetest::FakeSocket& socket, const std::string& json)
    {
        return livetest::waitUntil([&] {
            for (const boost::json::value& frame : sent(socket))
                if (frame == livetest::json(json))
                    return true;
            return false;
        });
    }

    void TearDown() override { m_page.reset(); }

private:
    std::unique_ptr<GoalView> m_page;
};

} // namespace goaltest
