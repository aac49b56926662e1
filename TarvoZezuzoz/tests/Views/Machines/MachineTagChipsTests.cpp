// A machine's tag chips and its factory row on the card: which chips show in which look with which
// help, wrapping, no room taken without tags; the pips, the slots line and the pause as the
// factory reports them.

#include "MachineCardFixture.h"

#include <QHBoxLayout>

namespace machinecardtest {
namespace {

using MachineCardParts = MachineCardFixture;

Wire::Machine tagged(std::optional<std::vector<std::string>> tags, std::optional<std::vector<std::string>> capabilities)
{
    Wire::Machine machine = machineNamed(machineId, "studio");
    machine.tags = std::move(tags);
    machine.capabilities = std::move(capabilities);
    return machine;
}

TEST_F(MachineCardParts, TagChipsShowTheMachinesTagsInOrderWithTheirLook)
{
    goLiveWith(person("tester"), {tagged(std::vector<std::string>{"gpu", "linux", "fast-disk"}, std::vector<std::string>{"linux", "gpu"})});
    auto* chips = inCard<MachineTagChips>("machine.tags");
    ASSERT_TRUE(chips);
    EXPECT_TRUE(chips->isVisibleTo(&card()));
    QStringList shown;
    for (MachineTagChip* chip : chips->chips())
        shown << chip->tag() + (chip->added() ? "+" : "") + "|" + chip->toolTip();
    EXPECT_EQ(shown, (QStringList{"gpu|Detected by its runner", "linux|Detected by its runner", "fast-disk+|Added by its owner"}));

    updateMachine(tagged(std::vector<std::string>{"gpu"}, std::nullopt));
    ASSERT_TRUE(waitUntil([&] { return chips->chips().size() == 1; }));
    EXPECT_TRUE(chips->chips().front()->added()) << "without capabilities every tag was added";
}

TEST_F(MachineCardParts, NoTagsTakeNoRoom)
{
    Wire::Machine emptyList = tagged(std::vector<std::string>{}, std::nullopt);
    emptyList.id = "m2";
    goLiveWith(person("tester"), {tagged(std::nullopt, std::nullopt), emptyList});
    for (const std::string& id : {machineId, std::string("m2")}) {
        auto* chips = inCard<MachineTagChips>("machine.tags", id);
        ASSERT_TRUE(chips);
        EXPECT_FALSE(chips->isVisibleTo(&card(id))) << id;
        EXPECT_TRUE(chips->chips().isEmpty()) << id;
    }
}

TEST_F(MachineCardParts, ChipsWrapAndALongChipStaysWithinTheWidth)
{
    goLiveWith(person("tester"), {tagged(std::vector<std::string>{"alpha", "beta", "gamma", "delta", std::string(120, 'w')}, std::nullopt)});
    auto* chips = inCard<MachineTagChips>("machine.tags");
    ASSERT_TRUE(chips);
    chips->setFixedWidth(180);
    card().resize(card().width(), card().heightForWidth(card().width()) > 0 ? card().heightForWidth(card().width()) : 400);
    settle();
    const QList<MachineTagChip*> list = chips->chips();
    ASSERT_EQ(list.size(), 5);
    EXPECT_GT(list.at(3)->y(), list.at(0)->y()) << "later chips go on a new line";
    EXPECT_LE(list.last()->width(), 180);
    EXPECT_GT(list.last()->y(), list.at(3)->y()) << "the long chip sits on a line of its own";
}

TEST_F(MachineCardParts, HiddenAndAddedLooks)
{
    MachineTagChip hidden(QStringLiteral("docker"), false, true);
    MachineTagChip addedHidden(QStringLiteral("gpu"), true, true);
    EXPECT_EQ(hidden.toolTip(), "Detected, hidden by its owner");
    EXPECT_EQ(addedHidden.toolTip(), "Added by its owner");
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("MachineCard-tagLooks"), [] {
        auto row = std::make_unique<QWidget>();
        auto* layout = new QHBoxLayout(row.get());
        layout->addWidget(new MachineTagChip(QStringLiteral("linux"), false, false));
        layout->addWidget(new MachineTagChip(QStringLiteral("fast-disk"), true, false));
        layout->addWidget(new MachineTagChip(QStringLiteral("docker"), false, true));
        layout->addWidget(new MachineTagChip(QStringLiteral("gpu"), true, true));
        return row;
    }));
}

TEST_F(MachineCardParts, FactoryRowFollowsSlotsAndPause)
{
    Wire::Machine machine = machineNamed(machineId, "studio");
    machine.capacity = 4;
    machine.sessions = {taskSession("5b0c7c4e-1f2a-4b3c-9d4e-5f6071829301", "t1"), taskSession("5b0c7c4e-1f2a-4b3c-9d4e-5f6071829302", "t2"),
                        claudeSession("5b0c7c4e-1f2a-4b3c-9d4e-5f6071829303")};
    machine.settings = Wire::MachineSettings{};
    machine.settings->teamSlots = 1;
    goLiveWith(person("tester"), {machine}, {taskOn("t1", machineId, "tester"), taskOn("t2", machineId, "mira"),
                                             taskOn("t3", machineId, "mira", Wire::TaskState::merged)});
    auto* pips = inCard<MachineSlotPips>("machine.slotPips");
    ASSERT_TRUE(pips);
    const std::vector<MachineCardRules::SlotPip> expected{{true, false}, {true, false}, {false, false}, {false, true}};
    EXPECT_EQ(pips->pips(), expected);
    EXPECT_EQ(cardText("machine.slots"), "2 of 4 factory slots \u00B7 1 for the team");
    EXPECT_FALSE(cardShows("machine.pause"));

    machine.settings->paused = true;
    machine.settings->pauseNew = true;
    updateMachine(machine);
    ASSERT_TRUE(waitUntil([&] { return cardShows("machine.pause"); }));
    EXPECT_EQ(cardText("machine.pauseText"), "Paused for new work \u00B7 2 finishing");

    machine.capacity = 3'000'000'000u;
    updateMachine(machine);
    ASSERT_TRUE(waitUntil([&] { return cardShows("machine.slotsUndrawn"); }));
    EXPECT_EQ(pips->pips().size(), MachineCardRules::maximumPips);
    EXPECT_EQ(cardText("machine.slotsUndrawn"), QStringLiteral("+%1").arg(3'000'000'000u - MachineCardRules::maximumPips));
}

} // namespace
} // namespace machinecardtest
