// The machines screen over the local model: the fleet's pills, one banner per machine with
// sessions left behind, a card per machine in model order that stays while its machine changes,
// the queue last, the narrow layout, "Add this computer" and where the scroll view starts.

#include <TarvoZezuzoz/tests/Views/LocalMachinesScreen/LocalScreenFixture.h>

#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/Sheets.h>
#include <TarvoZezuzoz/State/WindowLayout.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>

#include <QPointer>
#include <QVBoxLayout>

namespace localscreentest {
namespace {

class LocalScreenTest : public LocalScreenFixture {
protected:
    std::vector<std::string> cardOrder()
    {
        std::vector<std::string> ids;
        for (MachineCard* card : cards())
            ids.push_back(card->machineID());
        return ids;
    }

    std::vector<Machine> seedsWith(const std::string& id, const std::function<void(Machine&)>& change)
    {
        std::vector<Machine> machines = state().demo().machines();
        for (Machine& machine : machines)
            if (machine.id == id)
                change(machine);
        return machines;
    }

    std::vector<Machine> seedsWithout(const std::string& id)
    {
        std::vector<Machine> machines = state().demo().machines();
        std::erase_if(machines, [&](const Machine& machine) { return machine.id == id; });
        return machines;
    }
};

TEST_F(LocalScreenTest, TheDemoSeedsShowTheirFiguresOneOfflineBannerTheCardsInOrderAndTheQueueLast)
{
    screen();
    EXPECT_EQ(textsIn(screen(), QStringLiteral("localMachines.title")), QStringList{QStringLiteral("Machines")});
    EXPECT_TRUE(textsIn(screen(), QStringLiteral("localMachines.explainer")).front().startsWith(QStringLiteral("Agents run on your own computers")));
    EXPECT_EQ(pills(), (QStringList{QStringLiteral("10 running"), QStringLiteral("7/7 team slots busy"), QStringLiteral("3 queued"),
                                    QStringLiteral("1 offline")}));

    const std::vector<OfflineBanner*> shown = banners();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front()->machineID(), "oskar-mbp");
    EXPECT_EQ(textsIn(*shown.front(), QStringLiteral("offline.title")), QStringList{QStringLiteral("oskar-mbp went offline")});
    EXPECT_EQ(textsIn(*shown.front(), QStringLiteral("offline.detail")), QStringList{QStringLiteral(" 7m ago with 1 session on it")});

    EXPECT_EQ(cardOrder(), (std::vector<std::string>{"zezuzoz-mini", "mbp-14", "oskar-studio", "oskar-mbp"}));

    auto* column = find(QStringLiteral("localMachines.column"));
    auto* sections = static_cast<QVBoxLayout*>(column->layout());
    QWidget* last = nullptr;
    for (int index = 0; index < sections->count(); ++index)
        if (QWidget* widget = sections->itemAt(index)->widget())
            last = widget;
    ASSERT_NE(qobject_cast<QueueSection*>(last), nullptr) << "the queue comes last";
    EXPECT_GT(last->y(), find(QStringLiteral("localMachines.grid"))->y());
    EXPECT_GT(find(QStringLiteral("localMachines.grid"))->y(), shown.front()->y()) << "banners sit above the cards";
}

TEST_F(LocalScreenTest, AnEmptyFleetShowsTheHeaderThreePillsAndTheQueue)
{
    state().demo().setMachines({});
    screen();
    EXPECT_EQ(pills(), (QStringList{QStringLiteral("0 running"), QStringLiteral("0/0 team slots busy"), QStringLiteral("3 queued")}));
    EXPECT_TRUE(banners().empty());
    EXPECT_TRUE(cards().empty());
    EXPECT_TRUE(showsIn(screen(), find(QStringLiteral("localMachines.add"))));
    EXPECT_NE(screen().findChild<QueueSection*>(), nullptr);
}

TEST_F(LocalScreenTest, TakingAMachineOfflineAddsTheOfflinePillAfterQueued)
{
    state().demo().setMachines(seedsWithout("oskar-mbp"));
    screen();
    ASSERT_EQ(pills().size(), 3);
    state().demo().setMachines(seedsWith("oskar-studio", [](Machine& machine) { machine.status = Machine::Offline{"now"}; }));
    settle();
    ASSERT_EQ_SOON(pills().size(), 4);
    EXPECT_EQ_SOON(pills().back(), QStringLiteral("1 offline"));
    EXPECT_SOON(banners().empty()) << "offline with no stranded session gets no banner";
}

TEST_F(LocalScreenTest, AMachineWithSessionsLeftBehindHasItsBannerWhateverItsStatus)
{
    state().demo().setMachines(seedsWith("oskar-mbp", [](Machine& machine) { machine.status = Machine::Online{}; }));
    screen();
    ASSERT_EQ(banners().size(), 1u);
    EXPECT_EQ(textsIn(*banners().front(), QStringLiteral("offline.detail")), QStringList{QStringLiteral(" with 1 session on it")});
    state().demo().setMachines(seedsWith("oskar-mbp", [](Machine& machine) { machine.sessions.front().stranded.reset(); }));
    settle();
    EXPECT_SOON(banners().empty());
}

TEST_F(LocalScreenTest, CardsStayWhileTheirMachinesChangeAndFollowMachinesComingAndGoing)
{
    screen();
    const std::vector<MachineCard*> before = cards();
    ASSERT_EQ(before.size(), 4u);
    state().demo().setMachines(seedsWith("mbp-14", [](Machine& machine) { machine.load = 0.2; }));
    settle();
    EXPECT_EQ_SOON(cards(), before) << "the same cards, not new ones";

    std::vector<Machine> more = state().demo().machines();
    more.push_back(localScreenMachine("lab-box", ZezuzozData::me(), Machine::Sleeping{}));
    state().demo().setMachines(more);
    ASSERT_TRUE(livetest::waitUntil([&] { return cards().size() == 5; }));
    EXPECT_TRUE(std::equal(before.begin(), before.end(), cards().begin()));
    EXPECT_EQ(cards().back()->machineID(), "lab-box") << "a sleeping machine still has its card";

    const QPointer<MachineCard> studio = before[2];
    state().demo().setMachines(seedsWithout("oskar-studio"));
    settle();
    EXPECT_SOON(studio.isNull()) << "a removed machine's card goes";
    EXPECT_EQ_SOON(cardOrder(), (std::vector<std::string>{"zezuzoz-mini", "mbp-14", "oskar-mbp", "lab-box"}));
}

TEST_F(LocalScreenTest, CardsAreBuiltAsTheirRowsComeNearTheView)
{
    std::vector<Machine> many;
    for (int index = 0; index < 40; ++index)
        many.push_back(localScreenMachine("box-" + std::to_string(index), ZezuzozData::me(), Machine::Online{}));
    state().demo().setMachines(many);
    screen().resize(1200, 600);
    settle();
    ASSERT_SOON(cards().size() >= 4u);
    EXPECT_SOON(cards().size() < 40u) << "rows far below the view wait";
    const std::vector<MachineCard*> first = cards();

    QScrollBar* bar = find<QScrollArea>(QStringLiteral("localMachines.scroll"))->verticalScrollBar();
    EXPECT_TRUE(livetest::waitUntil([&] {
        bar->setValue(bar->maximum());
        return cards().size() == 40;
    }));
    EXPECT_TRUE(std::equal(first.begin(), first.end(), cards().begin())) << "cards built earlier stay";
    std::vector<std::string> expected;
    for (const Machine& machine : many)
        expected.push_back(machine.id);
    EXPECT_EQ(cardOrder(), expected);
}

TEST_F(LocalScreenTest, TheRoomLeftDecidesColumnsAndInsets)
{
    struct Row {
        const char* name;
        double window;
        bool inspector;
        int columns;
        int inset;
    };
    const std::vector<Row> rows = {
        {"the task panel leaves 770", 1400, true, 1, 24},
        {"without the panel 1150 is left", 1400, false, 2, 40},
        {"under 1180 the panel takes nothing", 1100, true, 2, 40},
    };
    for (const Row& row : rows) {
        state().resizeWindow(row.window);
        state().navigation().setShowInspector(row.inspector);
        closeScreen();
        screen();
        auto* grid = static_cast<QGridLayout*>(find(QStringLiteral("localMachines.grid"))->layout());
        const bool secondBeside = grid->itemAtPosition(0, 1) != nullptr;
        EXPECT_EQ(secondBeside ? 2 : 1, row.columns) << row.name;
        EXPECT_EQ(find(QStringLiteral("localMachines.column"))->layout()->contentsMargins().left(), row.inset) << row.name;
    }
}

TEST_F(LocalScreenTest, TheColumnsFollowTheWindowWithoutRemakingTheCards)
{
    state().resizeWindow(1600);
    screen();
    const std::vector<MachineCard*> before = cards();
    state().resizeWindow(1000);
    settle();
    auto* grid = static_cast<QGridLayout*>(find(QStringLiteral("localMachines.grid"))->layout());
    EXPECT_EQ(grid->itemAtPosition(0, 1), nullptr);
    EXPECT_EQ(cards(), before);
}

TEST_F(LocalScreenTest, AddThisComputerAsksForTheSetUpSheetOfANewMachine)
{
    auto* add = find<QAbstractButton>(QStringLiteral("localMachines.add"));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->text(), QStringLiteral("Add this computer"));
    click(add);
    EXPECT_EQ(state().sheets().machineSheet(), MachineSheet::makeNew());
}

TEST_F(LocalScreenTest, OnlyTheExactDefaultBottomStartsTheScrollViewAtItsBottom)
{
    struct Row {
        std::optional<std::string> scroll;
        bool bottom;
    };
    const std::vector<Row> rows = {{"bottom", true}, {"Bottom", false}, {"bottom ", false}, {std::nullopt, false}};
    for (const Row& row : rows) {
        if (row.scroll)
            appDefaults().setString("scroll", *row.scroll);
        else
            appDefaults().removeObject("scroll");
        closeScreen();
        screen().resize(1200, 400);
        settle();
        QScrollBar* bar = find<QScrollArea>(QStringLiteral("localMachines.scroll"))->verticalScrollBar();
        ASSERT_TRUE(livetest::waitUntil([&] { return bar->maximum() > 0; }));
        settle();
        EXPECT_EQ_SOON(bar->value(), row.bottom ? bar->maximum() : 0) << row.scroll.value_or("(none)");
        EXPECT_EQ_SOON(screen().keepsToBottom(), row.bottom);
    }
}

TEST_F(LocalScreenTest, StartedAtTheBottomTheViewKeepsToItUntilThePersonScrolls)
{
    appDefaults().setString("scroll", "bottom");
    screen().resize(1200, 400);
    QScrollBar* bar = find<QScrollArea>(QStringLiteral("localMachines.scroll"))->verticalScrollBar();
    ASSERT_TRUE(livetest::waitUntil([&] { return bar->maximum() > 0 && bar->value() == bar->maximum(); }));

    std::vector<Machine> more = state().demo().machines();
    more.push_back(localScreenMachine("lab-box", ZezuzozData::me(), Machine::Online{}));
    more.push_back(localScreenMachine("lab-box-2", ZezuzozData::me(), Machine::Online{}));
    const int before = bar->maximum();
    state().demo().setMachines(more);
    ASSERT_TRUE(livetest::waitUntil([&] { return bar->maximum() > before; }));
    settle();
    EXPECT_EQ_SOON(bar->value(), bar->maximum()) << "still at the bottom as the content grew";

    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_FALSE(screen().keepsToBottom());
    const int kept = bar->value();
    more.push_back(localScreenMachine("lab-box-3", ZezuzozData::me(), Machine::Online{}));
    state().demo().setMachines(more);
    settle();
    EXPECT_EQ_SOON(bar->value(), kept) << "where the person scrolled to";
}

} // namespace
} // namespace localscreentest
