#include <TarvoZezuzoz/tests/Views/TaskParts/MergeGateFixture.h>

namespace gatetest {
namespace {

// The sheet on its own, with a send that records what it got and answers as told.
class ReviewSheet : public ::testing::Test {
protected:
    RequestReviewSheet& sheet()
    {
        if (!m_sheet) {
            m_sheet = std::make_unique<RequestReviewSheet>("ATL-147", [this](const std::string& focus) {
                sent.push_back(focus);
                return accepts;
            });
            m_sheet->show();
        }
        return *m_sheet;
    }

    std::vector<std::string> sent;
    bool accepts = true;

private:
    std::unique_ptr<RequestReviewSheet> m_sheet;
};

TEST_F(ReviewSheet, TitleAndFixedWidth)
{
    auto* title = sheet().findChild<QLabel*>(QStringLiteral("requestReview.title"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), "Request a review of ATL-147");
    EXPECT_EQ(sheet().width(), RequestReviewSheet::sheetWidth);
    EXPECT_TRUE(sheet().sendButton().isDefault());
    EXPECT_EQ(sheet().field().placeholderText(), "What should it look for? e.g. check security");
}

struct BlankRow {
    const char* name;
    const char* typed;
};

class BlankFocus : public ReviewSheet, public ::testing::WithParamInterface<BlankRow> {};

TEST_P(BlankFocus, CannotBeSent)
{
    sheet().setFocusText(QString::fromUtf8(GetParam().typed));
    EXPECT_FALSE(sheet().sendButton().isEnabled());
    QTest::keyClick(&sheet().field(), Qt::Key_Return);
    sheet().submit();
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(sheet().isVisible());
    EXPECT_EQ(sheet().result(), 0);
}

INSTANTIATE_TEST_SUITE_P(MergeGate, BlankFocus,
                         ::testing::Values(BlankRow{"Empty", ""}, BlankRow{"Spaces", "   "}, BlankRow{"Newlines", "\n \n"},
                                           BlankRow{"Tabs", "\t"}, BlankRow{"NoBreakSpace", "\u00a0\u2003"}),
                         [](const auto& info) { return info.param.name; });

TEST_F(ReviewSheet, ReturnSendsTheFocusExactlyAsTypedAndCloses)
{
    QTest::keyClicks(&sheet().field(), "  look at the retries ");
    EXPECT_TRUE(sheet().sendButton().isEnabled());
    QTest::keyClick(&sheet().field(), Qt::Key_Return);
    EXPECT_EQ(sent, (std::vector<std::string>{"  look at the retries "}));
    EXPECT_FALSE(sheet().isVisible());
    EXPECT_EQ(sheet().result(), QDialog::Accepted);
}

TEST_F(ReviewSheet, ARefusedSendKeepsTheSheetAndTheText)
{
    accepts = false;
    QTest::keyClicks(&sheet().field(), "the migration");
    QTest::mouseClick(&sheet().sendButton(), Qt::LeftButton);
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sheet().isVisible());
    EXPECT_EQ(sheet().focusText(), "the migration");
    accepts = true;
    QTest::mouseClick(&sheet().sendButton(), Qt::LeftButton);
    EXPECT_EQ(sent.size(), 2u);
    EXPECT_FALSE(sheet().isVisible());
}

TEST_F(ReviewSheet, EscapeAndCancelCloseWithoutSending)
{
    QTest::keyClicks(&sheet().field(), "typed");
    QTest::keyClick(&sheet().field(), Qt::Key_Escape);
    EXPECT_FALSE(sheet().isVisible());
    EXPECT_EQ(sheet().result(), QDialog::Rejected);
    sheet().show();
    QTest::mouseClick(&sheet().cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(sheet().isVisible());
    EXPECT_TRUE(sent.empty());
}

TEST_F(ReviewSheet, TheFieldGrowsFromThreeToSixLinesThenScrolls)
{
    const int threeLines = sheet().field().height();
    sheet().setFocusText(QStringLiteral("one\ntwo\nthree"));
    EXPECT_EQ(sheet().field().height(), threeLines);
    sheet().setFocusText(QStringLiteral("one\ntwo\nthree\nfour\nfive"));
    const int fiveLines = sheet().field().height();
    EXPECT_GT(fiveLines, threeLines);
    sheet().setFocusText(QStringLiteral("1\n2\n3\n4\n5\n6"));
    const int sixLines = sheet().field().height();
    EXPECT_GT(sixLines, fiveLines);
    sheet().setFocusText(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9\n10"));
    EXPECT_EQ(sheet().field().height(), sixLines);
    EXPECT_EQ(sheet().width(), RequestReviewSheet::sheetWidth);
}

} // namespace
} // namespace gatetest
