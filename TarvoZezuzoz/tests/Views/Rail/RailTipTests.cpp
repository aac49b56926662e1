// The tip's contents: the title alone, or title, note and detail in that order, at their natural
// width however long.

#include "RailFixture.h"

namespace {

TEST(RailTipTexts, HoldTheTitleThenTheNoteThenTheDetailUnwrapped)
{
    QWidget anchor;
    anchor.resize(40, 36);
    RailTip bare(QStringLiteral("Inbox"), std::nullopt, std::nullopt, &anchor);
    EXPECT_EQ(bare.texts(), QStringList{QStringLiteral("Inbox")});
    RailTip full(QStringLiteral("acme"), QStringLiteral("beta"), QStringLiteral("factory.example"), &anchor);
    EXPECT_EQ(full.texts(), (QStringList{"acme", "beta", "factory.example"}));
    EXPECT_EQ(full.height(), RailTip::boxHeight + 2 * RailTip::shadowMargin);

    const QString longTitle = QStringLiteral("A goal with a very long name that runs on and on past any rail");
    RailTip wide(longTitle, std::nullopt, QStringLiteral("3 of 12 merged"), &anchor);
    EXPECT_GT(wide.width(), 400) << "a long title widens the tip";
    EXPECT_EQ(wide.height(), bare.height()) << "and never wraps";
    for (const QLabel* label : wide.findChildren<QLabel*>())
        EXPECT_FALSE(label->wordWrap());
}

} // namespace
