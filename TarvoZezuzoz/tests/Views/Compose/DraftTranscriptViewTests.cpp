// The transcript box: its rows as a person reads them and where it scrolls while the draft runs and
// after it stopped.

#include <TarvoZezuzoz/tests/Views/Compose/ComposeFixture.h>

#include <QScrollBar>

namespace composetest {
namespace {

std::vector<Wire::DraftLine> manyLines(int count)
{
    std::vector<Wire::DraftLine> lines;
    for (int line = 0; line < count; ++line)
        lines.push_back({line % 2 ? Wire::DraftLineKind::tool : Wire::DraftLineKind::fromRaw("note"), "line " + std::to_string(line)});
    return lines;
}

bool atBottom(const DraftTranscriptView& view)
{
    const QScrollBar* bar = view.verticalScrollBar();
    return bar->maximum() > 0 && bar->value() == bar->maximum();
}

TEST(DraftTranscriptView, ShowsThePlaceholderAndTheEndMarker)
{
    DraftTranscriptView view;
    view.setLines({}, 0, true);
    EXPECT_EQ(view.toPlainText(), QString::fromUtf8("Nothing yet\u2026\n\u2026"));
    view.setLines({}, 0, false);
    EXPECT_EQ(view.toPlainText(), QString::fromUtf8("Nothing yet\u2026"));
    view.setLines({{Wire::DraftLineKind::fromRaw("note"), "odd kind"}}, 40, false);
    EXPECT_EQ(view.toPlainText(), "odd kind");
    EXPECT_EQ(view.rows().front().kind, DraftTranscriptRow::Kind::line) << "an unknown kind reads like text";
    EXPECT_EQ(view.rows().front().number, 40u);
    EXPECT_EQ(view.height(), DraftTranscriptView::boxHeight);
}

TEST(DraftTranscriptView, WhileRunningNewLinesBringTheEndBackIntoView)
{
    DraftTranscriptView view;
    view.resize(480, DraftTranscriptView::boxHeight);
    view.setLines(manyLines(40), 0, true);
    view.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return atBottom(view); }, 5000));
    view.verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(view.verticalScrollBar()->value(), 0);
    view.setLines(manyLines(41), 0, true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return atBottom(view); }, 5000)) << "the person scrolled up, the new batch brings the end back";
}

TEST(DraftTranscriptView, AFinishedTranscriptOpensAtItsLastLineAndThenStaysPut)
{
    DraftTranscriptView view;
    view.resize(480, DraftTranscriptView::boxHeight);
    view.setLines(manyLines(40), 100, false);
    view.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return atBottom(view); }, 5000));
    QScrollBar* bar = view.verticalScrollBar();
    const int middle = bar->maximum() / 2;
    bar->setSliderPosition(middle);
    bar->triggerAction(QAbstractSlider::SliderMove);
    ASSERT_EQ(bar->value(), middle);
    view.setLines(manyLines(45), 100, false);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), middle) << "lines after the draft stopped moved the view";
}

} // namespace
} // namespace composetest
