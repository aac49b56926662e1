// The local machines model over the demo seeds, as the demo app starts.

#include <TarvoZezuzoz/tests/State/TaskActionFixture.h>

namespace statetest {
namespace {

class MachinesModelSeeds : public TaskActionFixture {};

TEST_F(MachinesModelSeeds, ARunOverTheSeedsStartsNothingAndSaysNothing)
{
    const auto machines = state().machines();
    const auto queue = state().queue();
    state().dispatch();
    EXPECT_EQ(state().machines(), machines);
    EXPECT_EQ(state().queue(), queue);
    EXPECT_FALSE(state().toast());
}

TEST_F(MachinesModelSeeds, TheSeededQueueSaysWhyEachTaskWaits)
{
    const auto& queue = state().queue();
    ASSERT_EQ(queue.size(), 3u);
    EXPECT_EQ(state().waitingReason(queue[0]), "Only zezuzoz-mini has Stripe test keys, and it's full.");
    // The empty-states task is not among the seeded shareable ones, and the teammate's desktop is
    // past the teammate's Claude Code session limit.
    EXPECT_EQ(state().waitingReason(queue[1]),
              "Not shareable, so it waits for Oskar's machines: oskar-studio is at its usage limit, oskar-mbp is offline.");
    EXPECT_EQ(state().waitingReason(queue[2]), "Not shareable, so it waits for Oskar's machines: oskar-studio is at its usage limit, oskar-mbp is offline.");
}

} // namespace
} // namespace statetest
