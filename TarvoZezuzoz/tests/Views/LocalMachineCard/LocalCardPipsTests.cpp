// The sidebar's machine rows and the rail's machine items draw a local machine's slots with the
// card's slot pips: every slot for the person's own machines, the slots open to the team otherwise.

#include "LocalCardFixture.h"

#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/Views/Rail/SidebarRailSection.h>
#include <TarvoZezuzoz/Views/Sidebar/SidebarMachines.h>

namespace localcardtest {
namespace {

using LocalCardPipsElsewhere = LocalCardFixture;

// What a row of pips draws: whether it is limited to the team, how many pips and their side.
struct LocalCardShownPips {
    bool teamOnly = false;
    std::size_t count = 0;
    double size = 0;

    friend bool operator==(const LocalCardShownPips&, const LocalCardShownPips&) = default;
};

std::vector<LocalCardShownPips> pipsIn(const QWidget& root)
{
    std::vector<LocalCardShownPips> shown;
    for (const SlotPips* pips : root.findChildren<SlotPips*>())
        shown.push_back({pips->teamOnly(), pips->pips().size(), pips->pipSize()});
    return shown;
}

// The sample machines in order: the person's mini and laptop show all their slots, the teammate's
// studio its two team slots and the teammate's offline laptop its one.
std::vector<LocalCardShownPips> samplePips(double size)
{
    return {{false, 4, size}, {false, 3, size}, {true, 2, size}, {true, 1, size}};
}

TEST_F(LocalCardPipsElsewhere, SidebarRowsAndRailItemsUseTheSlotPips)
{
    SidebarMachines sidebar(state());
    sidebar.flush();
    EXPECT_EQ(pipsIn(sidebar), samplePips(6));

    SidebarRailSection rail(state());
    rail.refresh();
    EXPECT_EQ(pipsIn(rail), samplePips(4));
}

TEST_F(LocalCardPipsElsewhere, RailPipsFollowTheMachineInPlace)
{
    SidebarRailSection rail(state());
    rail.refresh();
    state().demo().setTeamSlots("mbp-14", 2);
    state().demo().toggleOffline("mbp-14");
    rail.refresh();
    const auto pips = rail.findChildren<SlotPips*>();
    ASSERT_EQ(pips.size(), 4u);
    EXPECT_EQ(pips[1]->pips().front().fill, SlotRowRules::Pip::Fill::cancelled) << "an offline machine's busy pips";
}

} // namespace
} // namespace localcardtest
