#pragma once

// The main window drawn narrow, so the collapsed sidebar rail shows, in demo mode or signed in to
// the fake factory. Rail items are found by title; the test's clock decides when tips show.

#include <TarvoZezuzoz/Views/Rail/RailItem.h>
#include <TarvoZezuzoz/Views/Rail/RailTooltip.h>
#include <TarvoZezuzoz/Views/Rail/SidebarRail.h>
#include <TarvoZezuzoz/Views/Rail/SidebarRailSection.h>
#include <TarvoZezuzoz/tests/Shell/ShellFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

namespace railtest {

using namespace std::chrono_literals;

class RailFixture : public shelltest::ShellFixture {
protected:
    static constexpr QSize narrow{900, 760};

    SidebarRail& rail()
    {
        if (window(narrow).size() != narrow)
            window().resize(narrow);
        settle();
        auto* found = find<SidebarRail>(QStringLiteral("SidebarRail"));
        if (!found)
            throw std::runtime_error("no sidebar rail");
        return *found;
    }

    RailItem* railItem(const QString& title)
    {
        rail().flush();
        return rail().item(title);
    }

    // The titles of the rail's items around the goals and machines, top to bottom, as shown.
    QStringList titles()
    {
        rail().flush();
        std::vector<RailItem*> items;
        for (RailItem* item : rail().findChildren<RailItem*>())
            if (item->isVisibleTo(&rail()) && !rail().section().isAncestorOf(item))
                items.push_back(item);
        std::ranges::sort(items, {}, [this](RailItem* item) { return item->mapTo(&rail(), QPoint(0, 0)).y(); });
        QStringList shown;
        for (RailItem* item : items)
            shown.append(item->title());
        return shown;
    }

    void click(RailItem* item)
    {
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(RailItem::tileWidth / 2, RailItem::tileHeight / 2));
        settle();
    }

    static void hover(QWidget* item)
    {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(item, &enter);
    }

    static void leave(QWidget* item)
    {
        QEvent left(QEvent::Leave);
        QCoreApplication::sendEvent(item, &left);
    }

    void renderRail(const QString& name)
    {
        for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
            window().setPalette(Theme::palette(scheme));
            settle();
            rail().flush();
            QString file = QStringLiteral("rail-");
            file += name;
            file += QLatin1Char('-');
            file += QLatin1String(schemeName(scheme));
            EXPECT_TRUE(window().grab().toImage().save(renderPath(file)));
        }
    }
};

} // namespace railtest
