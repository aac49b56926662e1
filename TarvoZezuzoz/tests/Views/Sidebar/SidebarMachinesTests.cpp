#include "SidebarFixture.h"

#include <TarvoZezuzoz/Components/LivePips.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/Sheets.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/Machines/SlotPips.h>

namespace sidebartest {
namespace {

class SidebarMachinesTest : public SidebarFixture {
protected:
    QWidget* machineRow(const std::string& id) { return find(QStringLiteral("sidebar.machine.") + QString::fromStdString(id)); }

    static Wire::Machine machine(std::string id, std::string owner, bool online, std::uint32_t teamSlots)
    {
        Wire::Machine made;
        made.id = id;
        made.name = id + " box";
        made.owner = std::move(owner);
        made.online = online;
        made.settings = Wire::MachineSettings{};
        made.settings->teamSlots = teamSlots;
        return made;
    }
};

TEST_F(SidebarMachinesTest, DemoRowsLeadToTheMachinesPageAndSelectTheOneClicked)
{
    sidebar();
    const auto listed = SidebarRules::demoSidebarMachines(state().demo().machines(), ZezuzozData::me());
    ASSERT_FALSE(listed.empty());
    ASSERT_EQ(sidebar().machines().rows().size(), listed.size());
    for (const Machine& shown : listed) {
        ASSERT_TRUE(machineRow(shown.id)) << shown.id;
        EXPECT_EQ(machineRow(shown.id)->toolTip().toStdString(), SidebarRules::demoMachineTooltip(shown, SidebarRules::isMine(shown, ZezuzozData::me())));
    }
    state().openFocus(state().taskSource().tasks().front().id);
    click(machineRow(listed.back().id));
    EXPECT_EQ(state().navigation().destination(), Destination(Destination::Kind::machines));
    EXPECT_FALSE(state().navigation().focusedTask()) << "the focused task is left";
    const auto selectedRows = [&] {
        std::vector<QWidget*> selected;
        for (SidebarRow* row : sidebar().machines().rows())
            if (row->isSelected())
                selected.push_back(row);
        return selected;
    };
    ASSERT_GT(listed.size(), 1U);
    EXPECT_TRUE(livetest::waitUntil([&] { return selectedRows() == std::vector<QWidget*>{machineRow(listed.back().id)}; }));
    click(machineRow(listed.front().id));
    EXPECT_TRUE(livetest::waitUntil([&] { return selectedRows() == std::vector<QWidget*>{machineRow(listed.front().id)}; }));
    state().setDestination(Destination(Destination::Kind::inbox));
    EXPECT_TRUE(livetest::waitUntil([&] { return selectedRows().empty(); }));
}

// A teammate's machine names its owner right after its own name; the pips keep to the row's end.
TEST_F(SidebarMachinesTest, AnOwnersAvatarFollowsTheMachinesName)
{
    sidebar();
    int others = 0;
    for (const Machine& shown : SidebarRules::demoSidebarMachines(state().demo().machines(), ZezuzozData::me())) {
        QWidget* row = machineRow(shown.id);
        ASSERT_TRUE(row) << shown.id;
        const QWidget* owner = row->findChild<QWidget*>(QStringLiteral("owner"));
        if (!owner)
            continue;
        ++others;
        const QWidget* name = row->findChild<QWidget*>(QStringLiteral("name"));
        const QWidget* pips = row->findChild<SlotPips*>();
        ASSERT_TRUE(name && pips) << shown.id;
        EXPECT_EQ(name->width(), name->sizeHint().width()) << shown.id << ": the whole name, no wider";
        EXPECT_EQ(owner->x() - (name->x() + name->width()), 9) << shown.id;
        EXPECT_EQ(pips->x() + pips->width(), row->width() - 9) << shown.id;
    }
    EXPECT_GT(others, 0) << "the sample lists a teammate's machine";
}

TEST_F(SidebarMachinesTest, LiveRowsShowOwnershipOfflineAndTooltips)
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    Wire::Machine mine = machine("m1", "tester", true, 0);
    mine.sessions.resize(1);
    Wire::Machine shared = machine("m2", "mira", false, 2);
    Wire::Machine closed = machine("m3", "mira", true, 0);
    first.machines = {shared, closed, mine};
    auto socket = liveSidebar(first);
    ASSERT_EQ(sidebar().machines().rows().size(), 2U) << "a teammate's machine without team slots is not listed";
    EXPECT_FALSE(machineRow("m3"));
    EXPECT_EQ(sidebar().machines().rows().front(), machineRow("m1")) << "the person's own machines come first";
    EXPECT_EQ(machineRow("m1")->toolTip(), QStringLiteral("Yours \u00B7 1 session"));
    EXPECT_FALSE(machineRow("m1")->findChild<QWidget*>(QStringLiteral("owner")));
    EXPECT_TRUE(machineRow("m2")->findChild<QWidget*>(QStringLiteral("owner")));
    EXPECT_TRUE(machineRow("m2")->findChild<QWidget*>(QStringLiteral("offline")));
    EXPECT_TRUE(machineRow("m2")->toolTip().startsWith(QStringLiteral("Shared by ")));
    EXPECT_TRUE(machineRow("m2")->toolTip().endsWith(QStringLiteral(" \u00B7 offline")));
}

TEST_F(SidebarMachinesTest, OnlyOnlineMachinesShowTheirRunnerUpdate)
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    Wire::Machine mine = machine("m1", "tester", true, 0);
    mine.version = "1.0.0";
    Wire::Machine away = machine("m2", "mira", false, 2);
    away.version = "1.0.0";
    first.machines = {mine, away};
    first.runnerLatest = "1.2.0";
    auto socket = liveSidebar(first);
    EXPECT_TRUE(machineRow("m1")->findChild<QWidget*>(QStringLiteral("updateAvailable")));
    EXPECT_EQ(machineRow("m1")->toolTip(), QStringLiteral("Yours \u00B7 0 sessions\nRunner update available: 1.2.0"));
    EXPECT_FALSE(machineRow("m2")->findChild<QWidget*>(QStringLiteral("updateAvailable")));
    EXPECT_TRUE(machineRow("m2")->findChild<QWidget*>(QStringLiteral("offline")));
    EXPECT_FALSE(machineRow("m2")->toolTip().contains(QLatin1Char('\n'))) << "an offline machine's tooltip has one line";
}

// A runner that is updating shows a turning arrow; a teammate's machine that lends its idle slots
// counts them in its tooltip as its pips draw them.
TEST_F(SidebarMachinesTest, AnUpdatingRunnerTurnsItsArrowAndLentSlotsCountAsThePips)
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    Wire::Machine mine = machine("m1", "tester", true, 0);
    mine.update = Wire::MachineUpdate{.state = Wire::RunnerUpdateState::installing, .target = "1.2.0"};
    Wire::Machine lending = machine("m2", "mira", true, 1);
    lending.settings->lendIdle = true;
    lending.capacity = 3;
    first.machines = {mine, lending};
    auto socket = liveSidebar(first);
    auto* arrow = machineRow("m1")->findChild<SymbolView*>(QStringLiteral("updating"));
    ASSERT_NE(arrow, nullptr);
    EXPECT_TRUE(arrow->isTurning());
    const auto* pips = machineRow("m2")->findChild<LivePips*>();
    ASSERT_NE(pips, nullptr);
    EXPECT_EQ(pips->row().pips.size(), 3u);
    EXPECT_TRUE(machineRow("m2")->toolTip().endsWith(QStringLiteral(" \u00B7 3 team slots"))) << machineRow("m2")->toolTip().toStdString();
}

TEST_F(SidebarMachinesTest, ThePlusButtonOpensTheSetUpSheetInDemoAndThePageSignedIn)
{
    QWidget* header = find(QStringLiteral("sidebar.section.Machines"));
    ASSERT_TRUE(header);
    auto* add = header->findChild<QAbstractButton*>(QStringLiteral("add"));
    add->click();
    EXPECT_EQ(state().sheets().machineSheet(), MachineSheet::makeNew());
    state().sheets().setMachineSheet(std::nullopt);
    auto socket = liveSidebar();
    add->click();
    EXPECT_EQ(state().navigation().destination(), Destination(Destination::Kind::machines));
    EXPECT_FALSE(state().sheets().machineSheet());
}

} // namespace
} // namespace sidebartest
