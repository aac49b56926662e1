#pragma once

// A task page over sample tasks the test writes, or over the fake factory on a real socket, shown
// offscreen in a window of a width the test picks.

#include <TarvoZezuzoz/State/WindowLayout.h>
#include <TarvoZezuzoz/Views/TaskPage/TaskFocusView.h>
#include <TarvoZezuzoz/Views/TaskPage/TaskPageSections.h>
#include <TarvoZezuzoz/Views/TaskPage/TaskPageTabBar.h>
#include <TarvoZezuzoz/tests/State/TaskActionFixture.h>

#include <QCoreApplication>

#include <memory>

namespace taskpagetest {

class TaskPageFixture : public statetest::TaskActionFixture {
protected:
    // A fresh page for the task, in a window `width` wide; an earlier page is gone first.
    TaskFocusView& open(const std::string& id, double width = 1600, int height = 900)
    {
        m_page.reset();
        state().resizeWindow(width);
        m_page = std::make_unique<TaskFocusView>(state(), id);
        m_page->resize(int(width - state().windowLayout().sidebarSpace()), height);
        m_page->show();
        settle();
        return *m_page;
    }
    TaskFocusView& page() { return *m_page; }
    void closePage() { m_page.reset(); }
    // Lets queued refreshes run.
    void settle()
    {
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::processEvents();
    }
    TaskPageTabButton& tab(TaskPageTab which) { return *page().tabBar()->button(which); }
    std::vector<TaskPageSection> sections() { return page().mainColumn() ? page().mainColumn()->shownSections() : std::vector<TaskPageSection>{}; }

private:
    std::unique_ptr<TaskFocusView> m_page;
};

} // namespace taskpagetest
