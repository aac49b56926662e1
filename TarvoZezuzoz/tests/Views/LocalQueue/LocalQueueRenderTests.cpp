// Pictures of the queue block (the demo queue and an empty one), the shareable chip in its four
// forms, the chip among a task page's details, and the pause button and menu of a working and a
// paused machine, light and dark.

#include "LocalQueueFixture.h"

#include <TarvoZezuzoz/Views/TaskPage/TaskDetailsGrid.h>

#include <TarvoZezuzoz/State/DemoOrganisation.h>

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace localqueuetest {
namespace {

class LocalQueueRender : public LocalQueueFixture {
protected:
    std::function<std::unique_ptr<QWidget>()> section(int width)
    {
        return [this, width] {
            auto shown = std::make_unique<QueueSection>(state());
            shown->setContentsMargins(20, 20, 20, 20);
            shown->resize(width, shown->heightForWidth(width) > 0 ? shown->heightForWidth(width) : shown->sizeHint().height());
            return shown;
        };
    }

    // The four chips and the two pause buttons side by side, on a card's background.
    std::unique_ptr<QWidget> controls()
    {
        auto shown = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(shown.get());
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(12);
        auto* chips = new QHBoxLayout;
        for (const std::string id : {"ATL-144", "ATL-161", "BIL-95", "ONB-25"})
            chips->addWidget(new ShareableChip(state(), id, shown.get()));
        chips->addStretch(1);
        column->addLayout(chips);
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(new PauseMenu(state(), "zezuzoz-mini", shown.get()));
        buttons->addWidget(new PauseMenu(state(), "mbp-14", shown.get()));
        buttons->addStretch(1);
        column->addLayout(buttons);
        return shown;
    }

    std::function<std::unique_ptr<QWidget>()> menuOf(const std::string& machineID)
    {
        return [this, machineID]() -> std::unique_ptr<QWidget> {
            auto holder = std::make_unique<PauseMenu>(state(), machineID);
            QMenu* menu = holder->menu();
            menu->setParent(nullptr);
            menu->setWindowFlags(Qt::Widget);
            std::unique_ptr<QWidget> shown(menu);
            return shown;
        };
    }
};

TEST_F(LocalQueueRender, DemoQueue)
{
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("localqueue-demo"), section(900)));
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("localqueue-demo-narrow"), section(560)));
}

TEST_F(LocalQueueRender, EmptyQueue)
{
    state().demo().setQueue({});
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("localqueue-empty"), section(900)));
}

TEST_F(LocalQueueRender, ChipsAndPauseButtons)
{
    changeMachine("mbp-14", [](Machine& machine) { machine.pause = Machine::Pause{"tomorrow 9 AM", false}; });
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("localqueue-controls"), [this] { return controls(); }));
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("localqueue-pausemenu-working"), menuOf("zezuzoz-mini")));
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("localqueue-pausemenu-paused"), menuOf("mbp-14")));
}

TEST_F(LocalQueueRender, ChipInTaskDetails)
{
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("localqueue-taskdetails"), [this] {
        auto shown = std::make_unique<TaskDetailsGrid>(state(), "ATL-161");
        shown->setContentsMargins(16, 16, 16, 16);
        shown->resize(320, shown->sizeHint().height());
        return shown;
    }));
}

} // namespace
} // namespace localqueuetest
