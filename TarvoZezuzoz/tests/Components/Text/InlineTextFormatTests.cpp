#include <TarvoZezuzoz/Components/Text/InlineTextFormat.h>

#include <TarvoZezuzoz/Platform/Theme.h>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace inline_text_format_tests {

struct FormatRow {
    const char* name;
    InlineRun run;
    Scheme scheme;
    bool italic;
    bool bold;
    bool fixedPitch;
    QString anchor;
    bool underline;
    QColor foreground;
    QColor background;
};

InlineRun runOf(InlineIntents intents, QString link = {}, InlineColor foreground = InlineColor::none,
    InlineColor background = InlineColor::none)
{
    InlineRun run;
    run.intents = intents;
    run.link = std::move(link);
    run.foreground = foreground;
    run.background = background;
    return run;
}

const QColor baseColour(0x11, 0x22, 0x33);

class InlineFormats : public ::testing::TestWithParam<FormatRow> {};

TEST_P(InlineFormats, MapEachRunOntoACharacterFormat)
{
    const auto& row = GetParam();
    QTextCharFormat base;
    base.setForeground(baseColour);
    const auto format = InlineTextFormat::of(row.run, base, row.scheme);
    EXPECT_EQ(format.fontItalic(), row.italic);
    EXPECT_EQ(format.fontWeight() == QFont::Bold, row.bold);
    EXPECT_EQ(format.fontFixedPitch(), row.fixedPitch);
    EXPECT_EQ(format.isAnchor(), !row.anchor.isEmpty());
    EXPECT_EQ(format.anchorHref(), row.anchor);
    EXPECT_EQ(format.fontUnderline(), row.underline);
    EXPECT_EQ(format.foreground().color(), row.foreground);
    EXPECT_EQ(format.background().style() == Qt::NoBrush ? QColor() : format.background().color(), row.background);
}

INSTANTIATE_TEST_SUITE_P(Rows, InlineFormats,
    ::testing::Values(
        FormatRow{"Plain", runOf({}), Scheme::light, false, false, false, {}, false, baseColour, {}},
        FormatRow{"Emphasis", runOf(InlineIntent::emphasis), Scheme::light, true, false, false, {}, false, baseColour, {}},
        FormatRow{"Strong", runOf(InlineIntent::strong), Scheme::light, false, true, false, {}, false, baseColour, {}},
        FormatRow{"CodeOnFill", runOf(InlineIntent::code, {}, InlineColor::none, InlineColor::fill), Scheme::dark, false,
            false, true, {}, false, baseColour, Theme::fill.in(Scheme::dark)},
        FormatRow{"WebLink", runOf({}, "https://x.org"), Scheme::light, false, false, false, "https://x.org", true,
            Theme::accent.in(Scheme::light), {}},
        FormatRow{"TaskLink", runOf(InlineIntent::strong, "tarvo-task://WEB-12", InlineColor::accent), Scheme::dark,
            false, true, false, "tarvo-task://WEB-12", false, Theme::accent.in(Scheme::dark), {}},
        FormatRow{"Mention", runOf(InlineIntent::strong, {}, InlineColor::mention), Scheme::light, false, true, false, {},
            false, Theme::mention.in(Scheme::light), {}}),
    [](const auto& info) { return info.param.name; });

TEST(InlineTextInsert, KeepsLineBreaksInsideTheBlock)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    InlineText text("one\ntwo");
    text.apply({4, 3}, [](InlineRun& run) { run.intents = InlineIntent::strong; });
    InlineTextFormat::insert(cursor, text, {}, Scheme::light);
    EXPECT_EQ(document.blockCount(), 1);
    EXPECT_EQ(document.firstBlock().text(), QString("one") + QChar::LineSeparator + "two");
    QTextCursor inside(&document);
    inside.setPosition(6);
    EXPECT_EQ(inside.charFormat().fontWeight(), QFont::Bold);
}

} // namespace inline_text_format_tests
