// A label keeps the heights it measured for widths only while nothing that shapes its text changes:
// after each change it answers what a label made with that change answers. A label cut to its room
// draws its text inside itself, whichever edge it is aligned to. Each maker makes the label its name
// says, named and held by its parent.

#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/tests/Support/DrawnTexts.h>

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QTextDocument>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace themedlabeltest {
namespace {

const QString heading = QStringLiteral("# The export of every report finishes under load, in order, with its progress told");

ThemedLabel& wrapped(ThemedLabel& label)
{
    label.setWordWrap(true);
    return label;
}

TEST(ThemedLabelHeights, EachChangeOfWhatShapesTheTextIsMeasuredAgain)
{
    struct Row {
        const char* name;
        std::function<void(ThemedLabel&)> change;
    };
    const std::vector<Row> rows{
        {"a longer text", [](ThemedLabel& label) { label.setText(heading + QStringLiteral(" to the person who asked for it")); }},
        {"a larger font", [](ThemedLabel& label) { label.setFont(Theme::font(20)); }},
        {"wrapping turned off", [](ThemedLabel& label) { label.setWordWrap(false); }},
        {"the text read as Markdown", [](ThemedLabel& label) { label.setTextFormat(Qt::MarkdownText); }},
        {"a margin", [](ThemedLabel& label) { label.setMargin(14); }},
        {"an indent", [](ThemedLabel& label) { label.setIndent(60); }},
        {"contents margins", [](ThemedLabel& label) { label.setContentsMargins(0, 9, 0, 9); }},
        {"a line limit", [](ThemedLabel& label) { label.setLineLimit(2); }},
    };
    const std::vector<int> widths{140, 260};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ThemedLabel measured(heading, Theme::text, Theme::font(12));
        std::vector<int> before;
        for (int width : widths)
            before.push_back(wrapped(measured).heightForWidth(width));
        row.change(measured);
        ThemedLabel made(heading, Theme::text, Theme::font(12));
        row.change(wrapped(made));
        std::vector<int> after;
        for (int width : widths)
            after.push_back(measured.heightForWidth(width));
        EXPECT_NE(after, before) << "the change shapes the text";
        for (std::size_t index = 0; index < widths.size(); ++index)
            EXPECT_EQ(after[index], made.heightForWidth(widths[index])) << widths[index];
    }
}

// The labels share the size hints of texts measured before: after each change of what QLabel
// reads for them, a label's hints are the ones a plain label made that way has.
TEST(ThemedLabelHints, EachChangeOfWhatQLabelMeasuresGivesItsOwnHints)
{
    struct Row {
        const char* name;
        std::function<void(QLabel&)> change;
    };
    const QString other = heading + QStringLiteral(" to the person who asked for it");
    const std::vector<Row> rows{
        {"another text", [](QLabel& label) { label.setText(QStringLiteral("A short line")); }},
        {"a larger font", [](QLabel& label) { label.setFont(Theme::font(20)); }},
        {"wrapping turned off", [](QLabel& label) { label.setWordWrap(false); }},
        {"a margin", [](QLabel& label) { label.setMargin(14); }},
        {"an indent", [](QLabel& label) { label.setIndent(60); }},
        {"contents margins", [](QLabel& label) { label.setContentsMargins(7, 9, 7, 9); }},
        {"a minimum width", [](QLabel& label) { label.setMinimumWidth(420); }},
        {"a maximum width", [](QLabel& label) { label.setMaximumWidth(150); }},
        {"a frame", [](QLabel& label) { label.setFrameStyle(QFrame::Box | QFrame::Plain); label.setLineWidth(6); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ThemedLabel measured(heading, Theme::text, Theme::font(12));
        measured.setWordWrap(true);
        const std::pair before{measured.sizeHint(), measured.minimumSizeHint()};
        // Measured once more with another text and back, so that the hints come from what is kept.
        measured.setText(other);
        measured.sizeHint();
        measured.setText(heading);
        ASSERT_EQ(std::pair(measured.sizeHint(), measured.minimumSizeHint()), before);
        row.change(measured);
        QLabel plain;
        plain.setTextFormat(Qt::PlainText);
        plain.setText(heading);
        plain.setFont(Theme::font(12));
        plain.setWordWrap(true);
        row.change(plain);
        const std::pair after{measured.sizeHint(), measured.minimumSizeHint()};
        EXPECT_NE(after, before) << "the change moves the hints";
        EXPECT_EQ(after, std::pair(plain.sizeHint(), plain.minimumSizeHint()));
    }
}

// A label may show a picture in place of its text: its hints are its own picture's, whatever
// picture another label showed before.
TEST(ThemedLabelHints, APictureGivesTheHintsOfItsOwnSize)
{
    for (const QSize size : {QSize(40, 90), QSize(120, 16)}) {
        ThemedLabel label(heading, Theme::text, Theme::font(12));
        QPixmap picture(size);
        picture.fill(Qt::red);
        label.setPixmap(picture);
        QLabel plain;
        plain.setPixmap(picture);
        EXPECT_EQ(std::pair(label.sizeHint(), label.minimumSizeHint()), std::pair(plain.sizeHint(), plain.minimumSizeHint())) << size.width();
    }
}

// A status line at the end of a row, aligned to its trailing edge, laid out at the room the row
// gives it, from more than it needs down to less: it starts inside itself, and ends at most the
// under-a-pixel a whole text may run over rather than lose its end to an ellipsis.
TEST(ThemedLabelCut, ATrailingAlignedLabelDrawsItsTextInsideItselfAtEveryWidth)
{
    const std::vector<QString> texts{QStringLiteral("check `sh checks.sh` passed in 0.0s"), QStringLiteral("Merging\u2026"),
                                     QStringLiteral("ran 14 tests, wrote 3 files and pushed agent/smp-102")};
    for (const QString& text : texts) {
        ThemedLabel label(text, Theme::textMuted, Theme::font(11.5));
        label.setElidedAtEnd(true);
        label.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        const int natural = label.sizeHint().width();
        for (int width = natural + 3; width >= natural - 6; --width) {
            label.resize(width, label.sizeHint().height());
            for (const DrawnRun& run : DrawnTexts::ownRunsOf(label)) {
                EXPECT_GE(run.box.left(), -0.5) << text.toStdString() << " at " << width << ": \"" << run.text.toStdString() << "\"";
                EXPECT_LE(run.box.right(), width + 1) << text.toStdString() << " at " << width << ": \"" << run.text.toStdString() << "\"";
            }
        }
    }
}

// Held to two lines, a text that needs more is as tall as two lines and draws them from the top, the
// second ending with an ellipsis; one that fits draws whole. Nothing it draws is cut by its edge.
TEST(ThemedLabelLineLimit, ATextTooLongForItsLinesEndsWithAnEllipsis)
{
    struct Row {
        const char* name;
        QString text;
        int lines;
        bool ellipsis;
    };
    const std::vector<Row> rows{{"too long", heading, 2, true}, {"fits", QStringLiteral("Two words"), 1, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ThemedLabel label(row.text, Theme::text, Theme::font(12));
        label.setLineLimit(2);
        const int height = label.heightForWidth(140);
        EXPECT_EQ(height, row.lines * label.fontMetrics().lineSpacing());
        label.resize(140, height);
        const std::vector<DrawnRun> runs = DrawnTexts::ownRunsOf(label);
        ASSERT_EQ(runs.size(), std::size_t(row.lines));
        for (const DrawnRun& run : runs) {
            EXPECT_GE(run.shown.height(), run.box.height() - 0.5) << run.text.toStdString() << " is cut";
            EXPECT_GE(run.box.top(), -0.5) << run.text.toStdString() << " starts above the label";
        }
        EXPECT_EQ(runs.back().text.endsWith(QChar(0x2026)), row.ellipsis) << runs.back().text.toStdString();
    }
}

struct Text {
    const char* name;
    QString text;
    Qt::TextFormat format;
};

// Texts QLabel lays out in a document.
std::vector<Text> documentTexts()
{
    return {
        {"Markdown with emphasis", QStringLiteral("Screen 12 shows the **exported** report"), Qt::MarkdownText},
        {"Markdown with a link and code",
         QStringLiteral("Run `sh checks.sh` and see [the log](https://example.com/log) for every *failed* step of the export"),
         Qt::MarkdownText},
        {"a Markdown list", QStringLiteral("- one step\n- a second, longer step that wraps at narrow widths\n- three"), Qt::MarkdownText},
        {"a Markdown heading and a paragraph", heading + QStringLiteral("\n\nThen a paragraph under it."), Qt::MarkdownText},
        {"rich text", QStringLiteral("Merged by <b>member3</b> after <i>two</i> reviews, a <a href=\"https://example.com\">link</a>"), Qt::RichText},
        {"rich text found by Qt", QStringLiteral("<b>Bold</b> start then plain words that wrap"), Qt::AutoText},
        {"one long word", QStringLiteral("src/export/part12/writer_with_a_very_long_name.cpp"), Qt::MarkdownText},
    };
}

struct Shape {
    const char* name;
    std::function<void(QLabel&)> apply;
};

std::vector<Shape> labelShapes()
{
    return {
        {"wrapped", [](QLabel& label) { label.setWordWrap(true); }},
        {"on one line", [](QLabel&) {}},
        {"wrapped with a margin and an indent", [](QLabel& label) {
             label.setWordWrap(true);
             label.setMargin(5);
             label.setIndent(12);
         }},
        {"wrapped in contents margins, centred", [](QLabel& label) {
             label.setWordWrap(true);
             label.setContentsMargins(3, 7, 11, 2);
             label.setAlignment(Qt::AlignCenter);
         }},
        {"wrapped in a frame", [](QLabel& label) {
             label.setWordWrap(true);
             label.setFrameStyle(QFrame::Box | QFrame::Plain);
             label.setLineWidth(2);
         }},
        {"wrapped with a least width", [](QLabel& label) {
             label.setWordWrap(true);
             label.setMinimumWidth(120);
         }},
        {"wrapped in a larger font", [](QLabel& label) {
             label.setWordWrap(true);
             label.setFont(Theme::font(17, QFont::DemiBold));
         }},
        {"wrapped, selectable by mouse", [](QLabel& label) {
             label.setWordWrap(true);
             label.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
         }},
    };
}

// A label whose text is laid out in a document (rich text, Markdown, selectable text) measures it in
// a document of its own: for every text, shape and width it gives the sizes a QLabel set up the
// same way gives, so a layout places it where it placed a QLabel.
TEST(ThemedLabelDocumentSizes, ALabelLaidOutInADocumentMeasuresAsAQLabelDoes)
{
    const std::vector<Text> texts = documentTexts();
    const std::vector<Shape> shapes = labelShapes();
    const std::vector<int> widths{0, 1, 37, 90, 137, 260, 411, 900, QWIDGETSIZE_MAX};
    for (const Text& text : texts)
        for (const Shape& shape : shapes) {
            SCOPED_TRACE(std::string(text.name) + ", " + shape.name);
            ThemedLabel ours(text.text, Theme::text, Theme::font(12.5));
            QLabel qt(text.text);
            qt.setFont(Theme::font(12.5));
            for (QLabel* label : {static_cast<QLabel*>(&ours), &qt}) {
                label->setTextFormat(text.format);
                shape.apply(*label);
            }
            EXPECT_EQ(ours.sizeHint(), qt.sizeHint());
            EXPECT_EQ(ours.minimumSizeHint(), qt.minimumSizeHint());
            for (int width : widths)
                EXPECT_EQ(ours.heightForWidth(width), qt.heightForWidth(width)) << width;
        }
}

// Such a label paints its text from the document it measured: at every width it draws what a QLabel
// set up the same way draws, in its own colour, and QLabel's own document is never laid out for it.
// Once a person selects some of its text it keeps QLabel's paint, which draws the selection.
TEST(ThemedLabelDocumentSizes, ALabelPaintsTheDocumentItMeasuredAsAQLabelPaintsItsOwn)
{
    const std::vector<Shape> shapes = labelShapes();
    for (const Text& text : documentTexts())
        for (const Shape& shape : shapes)
            for (const int width : {60, 137, 411}) {
                SCOPED_TRACE(std::string(text.name) + ", " + shape.name + ", " + std::to_string(width));
                ThemedLabel ours(text.text, Theme::accent, Theme::font(12.5));
                QLabel qt(text.text);
                qt.setFont(Theme::font(12.5));
                qt.setPalette(ours.palette());
                for (QLabel* label : {static_cast<QLabel*>(&ours), &qt}) {
                    label->setTextFormat(text.format);
                    shape.apply(*label);
                    label->resize(width, label->heightForWidth(width) + 9);
                }
                EXPECT_EQ(ours.grab().toImage(), qt.grab().toImage());
                const auto* own = ours.findChild<QTextDocument*>();
                ASSERT_NE(own, nullptr);
                EXPECT_LT(own->textWidth(), 0) << "QLabel laid its own document out to paint it";
            }
    ThemedLabel ours(heading, Theme::text, Theme::font(12));
    QLabel qt(heading);
    qt.setFont(Theme::font(12));
    qt.setPalette(ours.palette());
    for (QLabel* label : {static_cast<QLabel*>(&ours), &qt}) {
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->resize(200, 80);
        label->setSelection(4, 11);
    }
    ASSERT_TRUE(ours.hasSelectedText());
    EXPECT_EQ(ours.grab().toImage(), qt.grab().toImage());
}

// Selectable plain text is laid out in a document too, and measures the same; after its text changes
// it measures the new text.
TEST(ThemedLabelDocumentSizes, SelectableTextMeasuresAsAQLabelDoesAfterEachChange)
{
    ThemedLabel ours(heading, Theme::text, Theme::font(12));
    QLabel qt(heading);
    qt.setFont(Theme::font(12));
    const std::vector<std::function<void(QLabel&)>> changes{
        [](QLabel& label) {
            label.setWordWrap(true);
            label.setTextInteractionFlags(Qt::TextSelectableByMouse);
        },
        [](QLabel& label) { label.setText(QStringLiteral("A shorter text")); },
        [](QLabel& label) { label.setFont(Theme::font(15)); },
        [](QLabel& label) { label.setAlignment(Qt::AlignRight); },
        [](QLabel& label) { label.setText(heading + heading); },
    };
    for (std::size_t step = 0; step < changes.size(); ++step) {
        SCOPED_TRACE(step);
        for (QLabel* label : {static_cast<QLabel*>(&ours), &qt})
            changes[step](*label);
        EXPECT_EQ(ours.sizeHint(), qt.sizeHint());
        EXPECT_EQ(ours.minimumSizeHint(), qt.minimumSizeHint());
        for (int width : {50, 180, 333})
            EXPECT_EQ(ours.heightForWidth(width), qt.heightForWidth(width)) << width;
    }
}

struct MadeLabel {
    const char* name;
    std::function<ThemedLabel*(QWidget*)> make;
    bool wraps;
    bool elided;
    QSizePolicy::Policy across;
};

TEST(ThemedLabelMakers, EachMakerShapesItsLabelAsItsNameSays)
{
    const QFont font = Theme::font(12.5);
    const std::string text = "A line of text";
    const std::vector<MadeLabel> rows = {
        {"line", [&](QWidget* parent) { return ThemedLabel::line(text, Theme::text, font, parent, QStringLiteral("made")); }, false, false,
         QSizePolicy::Preferred},
        {"wrapped", [&](QWidget* parent) { return ThemedLabel::wrapped(text, Theme::text, font, parent, QStringLiteral("made")); }, true, false,
         QSizePolicy::Preferred},
        {"filling",
         [&](QWidget* parent) { return ThemedLabel::filling(QString::fromStdString(text), Theme::text, font, parent, QStringLiteral("made")); }, true,
         false, QSizePolicy::Expanding},
        {"elided", [&](QWidget* parent) { return ThemedLabel::elided(text, Theme::text, font, parent, QStringLiteral("made")); }, false, true,
         QSizePolicy::Preferred},
    };
    for (const MadeLabel& row : rows) {
        SCOPED_TRACE(row.name);
        QWidget parent;
        ThemedLabel* label = row.make(&parent);
        EXPECT_EQ(parent.findChild<ThemedLabel*>(QStringLiteral("made")), label);
        EXPECT_EQ(label->text(), QString::fromStdString(text));
        EXPECT_EQ(label->font(), font);
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_EQ(label->wordWrap(), row.wraps);
        EXPECT_EQ(label->hasHeightForWidth(), row.wraps);
        EXPECT_EQ(label->elidedAtEnd(), row.elided);
        EXPECT_EQ(label->sizePolicy().horizontalPolicy(), row.across);
    }
}

} // namespace
} // namespace themedlabeltest
