// The decision buttons in each of their forms, the row or column they are laid out in, and the
// sign-off pieces: who reads as "You", how many pips are filled, what colour a missing one takes.

#include "TaskBlocksFixture.h"
#include <TarvoZezuzoz/State/TaskSource.h>

namespace taskblockstest {
namespace {

class TaskButtonsTest : public TaskBlocksFixture {};

TEST_F(TaskButtonsTest, PrimaryButtonFormsShowTheirLabelFillAndIgnoreClicksWhileUnable)
{
    struct Case {
        const char* name;
        bool enabled;
        bool busy;
        std::optional<QString> busyTitle;
        QString label;
        bool clicks;
        double fillAlpha;
        bool whiteInk;
    };
    const double approveAlpha = Theme::approve.in(Scheme::light).alphaF();
    const double neutralAlpha = Theme::fill.in(Scheme::light).alphaF();
    const Case cases[] = {
        {"enabled", true, false, QStringLiteral("Approving…"), QStringLiteral("Approve"), true, approveAlpha, true},
        {"enabled and busy", true, true, QStringLiteral("Approving…"), QStringLiteral("Approving…"), false,
         approveAlpha * PrimaryButton::busyFillOpacity, true},
        {"busy without a busy title", true, true, std::nullopt, QStringLiteral("Approve"), false,
         approveAlpha * PrimaryButton::busyFillOpacity, true},
        {"disabled", false, false, std::nullopt, QStringLiteral("Approve"), false, neutralAlpha, false},
        {"disabled and busy", false, true, QStringLiteral("Approving…"), QStringLiteral("Approving…"), false,
         neutralAlpha, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        PrimaryButton button(QStringLiteral("Approve"), "checkmark"_symbol, Theme::approve);
        button.setBusyTitle(row.busyTitle);
        button.setEnabled(row.enabled);
        button.setBusy(row.busy);
        showAt(button, {200, PrimaryButton::decisionHeight});
        int clicks = 0;
        QObject::connect(&button, &QAbstractButton::clicked, [&clicks] { ++clicks; });
        QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(190, 16));

        EXPECT_EQ(button.shownTitle(), row.label);
        EXPECT_EQ(button.accessibleName(), row.label) << "assistive technologies read the visible label";
        EXPECT_EQ(clicks, row.clicks ? 1 : 0) << "the padding is part of the tap area";
        EXPECT_EQ(button.acceptsClicks(), row.clicks);
        EXPECT_NEAR(button.shownFill().alphaF(), row.fillAlpha, 0.01);
        EXPECT_EQ(button.shownInk() == QColor(Qt::white), row.whiteInk);
        if (!row.enabled)
            EXPECT_EQ(button.shownInk(), Theme::textFaint.in(Scheme::light));
        EXPECT_EQ(button.height(), PrimaryButton::decisionHeight);
    }
}

TEST_F(TaskButtonsTest, ClearingBusyBringsTheFullFillBackWithAShortTransition)
{
    Motion::shared().setReduced(false);
    PrimaryButton button(QStringLiteral("Merge"), "arrow.triangle.merge"_symbol, Theme::approve);
    button.setBusyTitle(QStringLiteral("Merging…"));
    showAt(button, {180, PrimaryButton::decisionHeight});
    button.setBusy(true);
    ASSERT_TRUE(waitUntil([&] { return std::abs(button.shownFill().alphaF() - PrimaryButton::busyFillOpacity) < 0.01; }));
    button.setBusy(false);
    EXPECT_LT(button.shownFill().alphaF(), 0.99) << "the fill eases back rather than jumping";
    EXPECT_TRUE(waitUntil([&] { return button.shownFill().alphaF() > 0.99; }));
    EXPECT_EQ(button.shownTitle(), QStringLiteral("Merge"));
    EXPECT_TRUE(button.acceptsClicks());
}

TEST_F(TaskButtonsTest, DisablingAShownButtonEasesFromItsFillToTheNeutralOne)
{
    Motion::shared().setReduced(false);
    PrimaryButton button(QStringLiteral("Approve"), "checkmark"_symbol, Theme::approve);
    showAt(button, {180, PrimaryButton::decisionHeight});
    const QColor enabledFill = button.shownFill();
    const QColor neutral = Theme::fill.in(button);
    button.setEnabled(false);
    EXPECT_EQ(button.shownFill(), enabledFill) << "the change starts from the look it leaves";
    EXPECT_TRUE(waitUntil([&] { return button.shownFill() == neutral; }));
    button.setEnabled(true);
    EXPECT_EQ(button.shownFill(), neutral);
    EXPECT_TRUE(waitUntil([&] { return button.shownFill() == enabledFill; }));
}

TEST_F(TaskButtonsTest, ThePrimaryButtonsCompactFormKeepsItsLook)
{
    PrimaryButton button(QStringLiteral("Continue"), std::nullopt);
    EXPECT_FALSE(button.isDecisionForm());
    EXPECT_EQ(button.sizeHint().height(), PrimaryButton::buttonHeight);
    EXPECT_EQ(button.shownFill(), Theme::accent.in(button));
    EXPECT_EQ(button.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    SecondaryButton secondary(QStringLiteral("Cancel"));
    EXPECT_EQ(secondary.sizeHint().height(), SecondaryButton::buttonHeight);
    EXPECT_EQ(secondary.form(), SecondaryButton::Form::compact);
}

TEST_F(TaskButtonsTest, SecondaryAndRequestChangesButtonsFadeToHalfAndIgnoreClicksWhenDisabled)
{
    struct Case {
        const char* name;
        std::function<std::unique_ptr<SecondaryButton>()> make;
        QString title;
    };
    const Case cases[] = {
        {"secondary", [] { return std::make_unique<SecondaryButton>(QStringLiteral("Later"), SecondaryButton::Form::decision); },
         QStringLiteral("Later")},
        {"request changes", [] { return std::make_unique<RequestChangesButton>(); }, QStringLiteral("Request changes")},
    };
    for (const Case& row : cases)
        for (const bool enabled : {true, false}) {
            SCOPED_TRACE(std::string(row.name) + (enabled ? " enabled" : " disabled"));
            const auto button = row.make();
            button->setEnabled(enabled);
            showAt(*button, {160, SecondaryButton::decisionHeight});
            int clicks = 0;
            QObject::connect(button.get(), &QAbstractButton::clicked, [&clicks] { ++clicks; });
            QTest::mouseClick(button.get(), Qt::LeftButton, {}, QPoint(4, 16));
            EXPECT_EQ(button->text(), row.title);
            EXPECT_EQ(clicks, enabled ? 1 : 0);
            EXPECT_DOUBLE_EQ(button->shownOpacity(), enabled ? 1.0 : SecondaryButton::decisionDisabledOpacity);
            EXPECT_EQ(button->height(), SecondaryButton::decisionHeight);
        }
}

TEST_F(TaskButtonsTest, DecisionButtonsSitInARowWhenTheyFitElseInAColumn)
{
    auto* approve = new PrimaryButton(QStringLiteral("Approve and merge"), "checkmark"_symbol, Theme::approve);
    auto* changes = new RequestChangesButton;
    DecisionButtons group({approve, changes});
    const int natural = approve->sizeHint().width() + DecisionButtons::gap + changes->sizeHint().width();
    struct Case {
        int width;
        bool row;
    };
    for (const Case row : {Case{natural + 200, true}, Case{natural, true}, Case{natural - 1, false}, Case{120, false}}) {
        SCOPED_TRACE(row.width);
        showAt(group, {row.width, group.heightForWidth(row.width)});
        EXPECT_EQ(group.isRow(), row.row);
        if (row.row) {
            EXPECT_EQ(approve->y(), changes->y());
            EXPECT_EQ(changes->x(), approve->width() + DecisionButtons::gap);
            EXPECT_EQ(changes->geometry().right(), row.width - 1) << "the buttons share the whole row";
            EXPECT_EQ(group.heightForWidth(row.width), PrimaryButton::decisionHeight);
        } else {
            EXPECT_EQ(approve->width(), row.width);
            EXPECT_EQ(changes->width(), row.width);
            EXPECT_EQ(changes->y(), approve->height() + DecisionButtons::gap);
            EXPECT_EQ(group.heightForWidth(row.width), 2 * PrimaryButton::decisionHeight + DecisionButtons::gap);
        }
    }
}

TEST_F(TaskButtonsTest, SignOffMeterFillsDoneOutOfNeeded)
{
    struct Case {
        int done;
        int needed;
        std::vector<bool> filled;
    };
    const Case cases[] = {
        {1, 2, {true, false}}, {0, 0, {false}}, {1, 0, {true}}, {1, 1, {true}},
        {0, 1, {false}},       {5, 3, {true, true, true}},    {0, 3, {false, false, false}},
        {-1, -3, {false}},     {2, -1, {true}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(std::to_string(row.done) + " of " + std::to_string(row.needed));
        SignOffMeter meter(row.done, row.needed);
        ASSERT_EQ(meter.pipCount(), int(row.filled.size()));
        for (int index = 0; index < meter.pipCount(); ++index)
            EXPECT_EQ(meter.isPipFilled(index), row.filled[std::size_t(index)]) << "pip " << index;
        const int pips = int(row.filled.size());
        EXPECT_EQ(meter.sizeHint(), QSize(pips * SignOffMeter::pipWidth + (pips - 1) * SignOffMeter::pipGap,
                                          SignOffMeter::pipHeight));
    }
}

TEST_F(TaskButtonsTest, ASignOffIsYoursByMemberNeverByAName)
{
    const Agent me = person("Linnea Dorvan", "ldorvan");
    struct Case {
        const char* name;
        Agent signer;
        Agent me;
        QString shown;
    };
    const Case cases[] = {
        {"the same member", person("Linnea Dorvan", "ldorvan"), me, QStringLiteral("You")},
        {"the same member under another name", person("Linnea D.", "ldorvan"), me, QStringLiteral("You")},
        {"a namesake", person("Linnea Dorvan", "linnea-d"), me, QStringLiteral("Linnea")},
        {"a namesake without a login", person("Linnea Dorvan", std::nullopt), me, QStringLiteral("Linnea")},
        {"two missing logins", person("Sam Okafor", std::nullopt), person("Sam Okafor", std::nullopt),
         QStringLiteral("Sam")},
        {"someone else", person("Oskar Vale", "oskarv"), me, QStringLiteral("Oskar")},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        SignOffRow signOff(row.signer, QStringLiteral("approved the plan"), row.me);
        EXPECT_EQ(signOff.shownName(), row.shown);
        EXPECT_EQ(signOff.shownText(), QStringLiteral("approved the plan"));
    }
}

TEST_F(TaskButtonsTest, ASignOffJoiningItsListFadesInAndSettles)
{
    Motion::shared().setReduced(false);
    QWidget list;
    auto* layout = new QVBoxLayout(&list);
    auto* row = new SignOffRow(ZezuzozData::oskar(), QStringLiteral("approved"), state().taskSource().me());
    layout->addWidget(row);
    showAt(list, {300, 60});
    const QPoint settled = row->pos();
    row->animateIn();
    EXPECT_NE(row->graphicsEffect(), nullptr);
    EXPECT_LT(row->pos().y(), settled.y()) << "it slides in from above";
    EXPECT_TRUE(waitUntil([&] { return row->graphicsEffect() == nullptr; }));
    EXPECT_EQ(row->pos(), settled);
    Motion::shared().setReduced(true);
    row->animateIn();
    EXPECT_EQ(row->graphicsEffect(), nullptr) << "with motion reduced it is simply there";
}

TEST_F(TaskButtonsTest, APendingSignOffTakesTheAttentionColourOnlyWhenHighlighted)
{
    for (const bool highlight : {true, false}) {
        SCOPED_TRACE(highlight);
        PendingSignOffRow pending(QString::fromStdString(pendingSignOffText(0, 2, "reviewer")), highlight);
        EXPECT_EQ(pending.shownText(), QStringLiteral("Needs 2 more reviewers"));
        EXPECT_EQ(pending.textColor(), highlight ? Theme::State::awaitingApproval : Theme::textMuted);
        pending.setHighlight(!highlight);
        EXPECT_EQ(pending.textColor(), highlight ? Theme::textMuted : Theme::State::awaitingApproval);
    }
}

TEST_F(TaskButtonsTest, RendersTheButtonsAndSignOffRows)
{
    const bool written = renderBothSchemes(QStringLiteral("taskblocks-buttons"), [this] {
        auto* busy = new PrimaryButton(QStringLiteral("Approve"), "checkmark"_symbol, Theme::approve);
        busy->setBusyTitle(QStringLiteral("Approving…"));
        busy->setBusy(true);
        auto* disabled = new PrimaryButton(QStringLiteral("Merge"), "arrow.triangle.merge"_symbol, Theme::approve);
        disabled->setEnabled(false);
        auto* disabledBusy = new PrimaryButton(QStringLiteral("Merge"), "arrow.triangle.merge"_symbol, Theme::approve);
        disabledBusy->setBusyTitle(QStringLiteral("Merging…"));
        disabledBusy->setEnabled(false);
        disabledBusy->setBusy(true);
        auto* disabledChanges = new RequestChangesButton;
        disabledChanges->setEnabled(false);
        const Agent me = state().taskSource().me();
        return column({new DecisionButtons({new PrimaryButton(QStringLiteral("Approve"), "checkmark"_symbol, Theme::approve),
                                            new RequestChangesButton}),
                       new DecisionButtons({busy, new SecondaryButton(QStringLiteral("Later"), SecondaryButton::Form::decision),
                                            disabledChanges}),
                       disabled, disabledBusy,
                       new SignOffMeter(1, 2),
                       new SignOffRow(me, QStringLiteral("approved the plan"), me),
                       new SignOffRow(ZezuzozData::oskar(), QStringLiteral("reviewed the changes"), me),
                       new PendingSignOffRow(QString::fromStdString(pendingSignOffText(0, 2, "reviewer")), true),
                       new PendingSignOffRow(QString::fromStdString(pendingSignOffText(1, 2, "approver")), false)},
                      420);
    });
    EXPECT_TRUE(written);
}

TEST_F(TaskButtonsTest, RendersDecisionButtonsStackedInANarrowCard)
{
    const bool written = renderBothSchemes(QStringLiteral("taskblocks-buttons-narrow"), [] {
        auto* merge = new PrimaryButton(QStringLiteral("Approve and merge"), "checkmark"_symbol, Theme::approve);
        auto* group = new DecisionButtons({merge, new RequestChangesButton});
        auto holder = column({group}, 220);
        holder->resize(220, group->heightForWidth(220 - 32) + 48);
        return holder;
    });
    EXPECT_TRUE(written);
}

} // namespace
} // namespace taskblockstest
