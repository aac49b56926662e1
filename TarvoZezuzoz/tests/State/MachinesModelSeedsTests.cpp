// The local machines model over the demo seeds, as the demo app starts.

#include <TarvoZezuzoz/tests/State/TaskActionFixture.h>

#include <TarvoZezuzoz/State/DemoOrganisation.h>

namespace statetest {
namespace machinesmodeltest {
namespace {

class MachinesModelSeeds : public TaskActionFixture {};

TEST_F(MachinesModelSeeds, ARunOverTheSeedsStartsNothingAndSaysNothing)
{
    const auto machines = state().demo().machines();
    const auto queue = state().demo().queue();
    state().demo().dispatch();
    EXPECT_EQ(state().demo().machines(), machines);
    EXPECT_EQ(state().demo().queue(), queue);
    EXPECT_FALSE(state().toast());
}

TEST_F(MachinesModelSeeds, TheSeededQueueSaysWhyEachTaskWaits)
{
    const auto& queue = state().demo().queue();
    ASSERT_EQ(queue.size(), 3u);
    EXPECT_EQ(state().demo().waitingReason(queue[0]), "Only zezuzoz-mini has Stripe test keys, and it's full.");
    // The empty-states task starts out shareable; the teammate's desktop is past the teammate's
    // Claude Code session limit, and every team slot is taken.
    EXPECT_EQ(state().demo().waitingReason(queue[1]), "Shareable, but Oskar's machines are busy (oskar-studio is at its usage "
                                               "limit, oskar-mbp is offline) and every team slot is taken.");
    EXPECT_EQ(state().demo().waitingReason(queue[2]), "Not shareable, so it waits for Oskar's machines: oskar-studio is at its usage limit, oskar-mbp is offline.");
}

} // namespace
} // namespace machinesmodeltest
} // namespace statetest
