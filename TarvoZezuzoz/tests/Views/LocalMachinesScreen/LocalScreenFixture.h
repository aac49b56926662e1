#pragma once

// The machines screen over the app's own machines model, and the stranded banners of the task
// page, drawn offscreen: over the demo seeds, over machines the test writes, or signed in to the
// fake factory on a real socket. Parts are found by object name.

#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/WindowLayout.h>
#include <TarvoZezuzoz/Views/Banners/StrandedBanners.h>
#include <TarvoZezuzoz/Views/Banners/StrandedRow.h>
#include <TarvoZezuzoz/Views/Machines/MachineCard.h>
#include <TarvoZezuzoz/Views/Machines/MachinesView.h>
#include <TarvoZezuzoz/Views/Machines/QueueSection.h>
#include <TarvoZezuzoz/Views/TaskPage/TaskFocusView.h>
#include <TarvoZezuzoz/tests/State/TaskActionFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>

namespace localscreentest {

using namespace std::chrono_literals;

inline std::uint64_t localScreenMsAgo(std::chrono::system_clock::time_point now, std::chrono::milliseconds ago)
{
    return std::uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch() - ago).count());
}

inline Session localScreenSession(std::string task, Session::Kind kind, std::optional<Stranded> stranded = std::nullopt)
{
    return Session{std::move(task), kind, "20m", false, std::move(stranded)};
}

inline Stranded localScreenStranded(std::optional<std::string> unpushed = std::nullopt, std::optional<std::string> autoResumeIn = std::nullopt)
{
    return Stranded{"7m ago", "Step 2 of 5 · pushed 9m ago", std::move(unpushed), std::move(autoResumeIn)};
}

inline Machine localScreenMachine(std::string id, const Agent& owner, Machine::Status status, std::vector<Session> sessions = {})
{
    Machine machine;
    machine.id = std::move(id);
    machine.owner = owner;
    machine.model = "Sample box";
    machine.status = std::move(status);
    machine.capacity = 4;
    machine.teamSlots = 2;
    machine.sessions = std::move(sessions);
    return machine;
}

class LocalScreenFixture : public statetest::TaskActionFixture {
protected:
    MachinesView& screen(int width = 1200)
    {
        if (!m_screen) {
            m_screen = std::make_unique<MachinesView>(state());
            m_screen->resize(width, 900);
            m_screen->setPalette(Theme::palette(Scheme::light));
            m_screen->show();
            settle();
        }
        return *m_screen;
    }

    void closeScreen()
    {
        m_screen.reset();
        settle();
    }

    TaskFocusView& taskPage(const std::string& id)
    {
        m_page.reset();
        state().resizeWindow(1600);
        m_page = std::make_unique<TaskFocusView>(state(), id);
        m_page->resize(1300, 900);
        m_page->show();
        settle();
        return *m_page;
    }

    static void settle()
    {
        for (int round = 0; round < 3; ++round)
            QCoreApplication::processEvents();
    }

    template <class T = QWidget>
    static T* findIn(QWidget& root, const QString& name)
    {
        return root.findChild<T*>(name);
    }

    template <class T = QWidget>
    T* find(const QString& name)
    {
        return findIn<T>(screen(), name);
    }

    static bool showsIn(QWidget& root, QWidget* widget) { return widget && widget->isVisibleTo(&root); }

    // The texts of every visible label under `root` named `name`, in creation order.
    static QStringList textsIn(QWidget& root, const QString& name)
    {
        QStringList texts;
        for (QLabel* label : root.findChildren<QLabel*>(name))
            if (label->isVisibleTo(&root))
                texts << label->text();
        return texts;
    }

    // "<value> <label>" of each pill, left to right.
    QStringList pills()
    {
        QStringList shown;
        for (QWidget* pill : find(QStringLiteral("localMachines.stats"))->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (pill->objectName().startsWith(QStringLiteral("localMachines.stat.")))
                shown << findIn<QLabel>(*pill, QStringLiteral("stat.value"))->text() + QLatin1Char(' ') + findIn<QLabel>(*pill, QStringLiteral("stat.label"))->text();
        return shown;
    }

    std::vector<OfflineBanner*> banners()
    {
        std::vector<OfflineBanner*> shown;
        for (OfflineBanner* banner : screen().findChildren<OfflineBanner*>())
            if (banner->isVisibleTo(&screen()))
                shown.push_back(banner);
        return shown;
    }

    // The cards as the grid places them, row by row.
    std::vector<MachineCard*> cards()
    {
        auto* grid = static_cast<QGridLayout*>(find(QStringLiteral("localMachines.grid"))->layout());
        std::vector<MachineCard*> placed;
        for (int row = 0; row < grid->rowCount(); ++row)
            for (int column = 0; column < grid->columnCount(); ++column)
                if (QLayoutItem* item = grid->itemAtPosition(row, column))
                    if (auto* card = qobject_cast<MachineCard*>(item->widget()))
                        placed.push_back(card);
        return placed;
    }

    void click(QWidget* widget)
    {
        ASSERT_TRUE(widget);
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() / 2, widget->height() / 2));
        settle();
    }

    std::vector<std::string> queuedIDs()
    {
        std::vector<std::string> ids;
        for (const QueuedTask& queued : state().demo().queue())
            ids.push_back(queued.taskID);
        return ids;
    }

    // The whole screen at full height, `width` wide, in both schemes.
    void renderScreen(const QString& name, int width)
    {
        MachinesView& shown = screen(width);
        for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
            shown.setPalette(Theme::palette(scheme));
            shown.setAutoFillBackground(true);
            shown.resize(width, 900);
            settle();
            EXPECT_SOON(livetest::waitUntil([&] { return shown.builtCards() == state().demo().machines().size(); }));
            QWidget* content = findIn<QScrollArea>(shown, QStringLiteral("localMachines.scroll"))->widget();
            const int height = std::max(400, content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height());
            shown.resize(width, height + 4);
            settle();
            const QString file = QStringLiteral("localmachinesscreen-") + name + QLatin1Char('-') + QLatin1String(schemeName(scheme));
            EXPECT_TRUE(shown.grab().save(renderPath(file))) << file.toStdString();
        }
    }

    void TearDown() override
    {
        m_screen.reset();
        m_page.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    std::unique_ptr<MachinesView> m_screen;
    std::unique_ptr<TaskFocusView> m_page;
};

} // namespace localscreentest
