// Pictures of the four sample machines' cards, in both schemes, for a person to look at: the
// person's busy mini, their laptop on battery under heavy load, a teammate's studio and a
// teammate's laptop that went offline with a stranded session; two of them narrow; and a paused card.

#include "LocalCardFixture.h"
#include <TarvoZezuzoz/State/DemoOrganisation.h>

namespace localcardtest {
namespace {

using LocalCardRenders = LocalCardFixture;

std::unique_ptr<QWidget> localCardFor(AppState& state, const std::string& id, int width = 540)
{
    auto card = std::make_unique<MachineCard>(state, id);
    card->resize(width, card->heightForWidth(width) > 0 ? card->heightForWidth(width) : card->sizeHint().height());
    return card;
}

TEST_F(LocalCardRenders, TheSampleMachinesInBothSchemes)
{
    ASSERT_EQ(state().demo().machines().size(), 4u);
    for (const Machine& machine : ZezuzozData::seedMachines()) {
        SCOPED_TRACE(machine.id);
        EXPECT_TRUE(renderBothSchemes(QStringLiteral("LocalMachineCard-") + QString::fromStdString(machine.id),
                                      [&] { return localCardFor(state(), machine.id); }));
    }
}

TEST_F(LocalCardRenders, NarrowCardsInBothSchemes)
{
    for (const std::string id : {"zezuzoz-mini", "oskar-studio"}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(renderBothSchemes(QStringLiteral("LocalMachineCard-narrow-") + QString::fromStdString(id),
                                      [&] { return localCardFor(state(), id, 340); }));
    }
}

TEST_F(LocalCardRenders, APausedCardInBothSchemes)
{
    state().demo().pauseMachine("mbp-14", std::string("tomorrow 9 AM"), true);
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("LocalMachineCard-paused"), [&] { return localCardFor(state(), "mbp-14"); }));
}

} // namespace
} // namespace localcardtest
