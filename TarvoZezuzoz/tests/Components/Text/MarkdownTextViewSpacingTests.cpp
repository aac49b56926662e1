// The editor's lines keep their extra spacing however the text got there: typed into a new editor,
// broken with Return, or put in by the host and typed on.

#include <TarvoZezuzoz/Components/Text/MarkdownTextView.h>

#include <QTest>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextDocument>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace markdown_text_view_spacing_tests {

struct SpacingRow {
    const char* name;
    std::function<void(MarkdownTextView&)> write;
    int blocks;
};

TEST(MarkdownTextViewSpacing, EveryLineIsSpacedByFourPointsWhateverWroteIt)
{
    const std::vector<SpacingRow> rows{
        {"typed into a new editor", [](MarkdownTextView& view) { QTest::keyClicks(&view, QStringLiteral("first")); }, 1},
        {"lines broken with Return",
         [](MarkdownTextView& view) {
             QTest::keyClicks(&view, QStringLiteral("first"));
             QTest::keyClick(&view, Qt::Key_Return);
             QTest::keyClicks(&view, QStringLiteral("second"));
         },
         2},
        {"the host's text typed on",
         [](MarkdownTextView& view) {
             view.setText(QStringLiteral("one\ntwo"));
             view.setSelection({7, 0});
             QTest::keyClick(&view, Qt::Key_Return);
             QTest::keyClicks(&view, QStringLiteral("three"));
         },
         3},
        {"the host emptying it, then typing",
         [](MarkdownTextView& view) {
             view.setText(QStringLiteral("gone"));
             view.setText(QString());
             QTest::keyClicks(&view, QStringLiteral("fresh"));
         },
         1},
    };
    for (const SpacingRow& row : rows) {
        MarkdownTextView view;
        view.resize(400, 200);
        row.write(view);
        ASSERT_EQ(view.document()->blockCount(), row.blocks) << row.name;
        for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
            const QTextBlockFormat format = block.blockFormat();
            EXPECT_EQ(format.lineHeightType(), int(QTextBlockFormat::LineDistanceHeight)) << row.name << ": " << block.text().toStdString();
            EXPECT_EQ(format.lineHeight(), 4) << row.name << ": " << block.text().toStdString();
        }
    }
}

} // namespace markdown_text_view_spacing_tests
