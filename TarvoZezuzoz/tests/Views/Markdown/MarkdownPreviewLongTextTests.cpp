#include "MarkdownFixture.h"

#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/Views/HoverCards/PreviewHover.h>
#include <TarvoZezuzoz/Views/HoverCards/TaskRefHover.h>

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace markdowntest {
namespace {

// A text of many sections of every kind of block, each section telling its number, and a last
// paragraph that names a known task.
QString longText(int sections)
{
    QString text;
    for (int n = 1; n <= sections; ++n)
        text += QStringLiteral("## Section %1\n\n"
                               "Paragraph %1 runs *long enough* to wrap at the width of the preview, with `code` "
                               "and [a link](https://example.org/%1) in it, and then some more words to fill it.\n\n"
                               "- first point of %1\n- second point of %1\n\n"
                               "| Area | Count |\n|:--|--:|\n| Web | %1 |\n\n"
                               "```cpp\nint section = %1;\n```\n\n")
                    .arg(n);
    return text + QStringLiteral("The last words name WEB-12.\n");
}

// A long preview in a scroll area of a window's size, shown, as the editor's Preview tab has it.
class MarkdownLongTextTest : public MarkdownFixture {
protected:
    // Padded, the preview sits in a widget of its own inside the scroll area, as in the editor.
    MarkdownPreview& shownInScrollArea(const QString& source, bool padded = false)
    {
        m_area = std::make_unique<QScrollArea>();
        m_area->setWidgetResizable(true);
        m_area->setFrameShape(QFrame::NoFrame);
        m_area->setPalette(Theme::palette(Scheme::light));
        m_shown = new MarkdownPreview(&state());
        if (padded) {
            auto* padding = new QWidget;
            auto* column = new QVBoxLayout(padding);
            column->setContentsMargins(12, 12, 12, 12);
            column->addWidget(m_shown);
            m_area->setWidget(padding);
        } else {
            m_area->setWidget(m_shown);
        }
        m_area->resize(520, 400);
        m_area->show();
        m_shown->setSource(source);
        QCoreApplication::sendPostedEvents();
        return *m_shown;
    }

    QScrollBar& scrollBar() const { return *m_area->verticalScrollBar(); }
    QWidget& viewport() const { return *m_area->viewport(); }
    MarkdownPreview& shown() const { return *m_shown; }

    // The text view whose document holds `text`, written or not yet.
    MarkdownPreviewText* viewHolding(const QString& text) const
    {
        for (auto* view : shown().textViews())
            if (view->hasContent() && view->document()->toPlainText().contains(text))
                return view;
        return nullptr;
    }

    // Where `text` shows in the scroll area's viewport.
    QRect placeOf(MarkdownPreviewText& view, const QString& text) const
    {
        const QTextCursor found = view.document()->find(text);
        const QRect inView = view.cursorRect(found);
        return QRect(view.viewport()->mapTo(&viewport(), inView.topLeft()), inView.size());
    }

    // The block under a point of the viewport, with its text, and where its top lies in the viewport.
    std::pair<std::string, int> blockAt(QPoint point) const
    {
        for (auto* view : shown().textViews()) {
            const QPoint inView = view->viewport()->mapFrom(&viewport(), point);
            if (!view->viewport()->rect().contains(inView) || !view->hasContent())
                continue;
            const QTextBlock block = view->cursorForPosition(inView).block();
            const QRectF area = view->document()->documentLayout()->blockBoundingRect(block);
            return {block.text().toStdString(), view->viewport()->mapTo(&viewport(), area.topLeft().toPoint()).y()};
        }
        return {};
    }

    std::unique_ptr<QScrollArea> m_area;
    MarkdownPreview* m_shown = nullptr;
};

TEST_F(MarkdownLongTextTest, WritesWhatIsSeenAtOnceAndTheRestWhileIdle)
{
    MarkdownPreview& preview = shownInScrollArea(longText(120));
    const auto written = preview.textViews();
    ASSERT_FALSE(written.empty());
    EXPECT_FALSE(preview.isComplete());
    EXPECT_GT(preview.unwrittenIn(preview.rect()), 0);
    EXPECT_TRUE(viewHolding(QStringLiteral("Paragraph 1 runs")));
    EXPECT_FALSE(viewHolding(QStringLiteral("The last words")));

    int completions = 0;
    QObject::connect(&preview, &MarkdownPreview::completed, &preview, [&completions] { ++completions; });
    ASSERT_TRUE(waitUntil([&] { return preview.isComplete(); }));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(preview.unwrittenIn(preview.rect()), 0);
    const auto all = preview.textViews();
    ASSERT_GT(all.size(), 2 * written.size()) << "only what is near has a view at first";
    EXPECT_TRUE(std::equal(written.begin(), written.end(), all.begin())) << "the views written first stay, on top";
    for (int n : {1, 60, 120})
        EXPECT_TRUE(viewHolding(QStringLiteral("Paragraph %1 runs").arg(n))) << n;
    EXPECT_TRUE(viewHolding(QStringLiteral("The last words")));
}

TEST_F(MarkdownLongTextTest, ScrolledToItsEndShowsItsLastBlock)
{
    shownInScrollArea(longText(120));
    scrollBar().setValue(scrollBar().maximum());
    ASSERT_TRUE(waitUntil([&] { return shown().isComplete(); }));
    QCoreApplication::sendPostedEvents();
    scrollBar().setValue(scrollBar().maximum());
    MarkdownPreviewText* last = viewHolding(QStringLiteral("The last words"));
    ASSERT_TRUE(last);
    EXPECT_TRUE(viewport().rect().contains(placeOf(*last, QStringLiteral("The last words"))));
}

// Taken to its end at once, before the idle slices have laid out what lies above, the preview shows
// its last words at the bottom: the stretches written there end up taller or shorter than guessed,
// and the end stays the end.
TEST_F(MarkdownLongTextTest, ScrolledToItsEndAtOnceShowsItsLastBlock)
{
    for (const QSize size : {QSize(520, 400), QSize(300, 620), QSize(900, 300)}) {
        shownInScrollArea(longText(120));
        m_area->resize(size);
        QCoreApplication::sendPostedEvents();
        scrollBar().setValue(scrollBar().maximum());
        QCoreApplication::sendPostedEvents();
        ASSERT_FALSE(shown().isComplete()) << size.width();
        MarkdownPreviewText* last = viewHolding(QStringLiteral("The last words"));
        ASSERT_TRUE(last) << size.width();
        EXPECT_TRUE(viewport().rect().contains(placeOf(*last, QStringLiteral("The last words")))) << size.width();
        EXPECT_EQ(scrollBar().value(), scrollBar().maximum()) << size.width();
    }
}

// The stretches above the one looked at are laid out after it and turn out taller or shorter than
// guessed; the scroll position follows, so the same line stays at the same place, also at the very
// end and with the preview nested in the scroll area.
TEST_F(MarkdownLongTextTest, LaterLayoutAboveKeepsWhatIsSeenInPlace)
{
    struct Row {
        const char* name;
        bool padded;
        double scrolled;
    };
    for (const Row& row : {Row{"middle", false, 0.5}, Row{"end", false, 1.0}, Row{"padded middle", true, 0.5},
             Row{"padded end", true, 1.0}}) {
        shownInScrollArea(longText(120), row.padded);
        scrollBar().setValue(int(scrollBar().maximum() * row.scrolled));
        const QPoint probe(40, 60);
        ASSERT_TRUE(waitUntil([&] { return !blockAt(probe).first.empty(); })) << row.name;
        const auto before = blockAt(probe);
        const int valueBefore = scrollBar().value();
        ASSERT_TRUE(waitUntil([&] { return shown().isComplete(); })) << row.name;
        QCoreApplication::sendPostedEvents();
        EXPECT_NE(scrollBar().value(), valueBefore) << row.name << ": the heights above were guessed, then corrected";
        const auto after = blockAt(probe);
        EXPECT_EQ(after.first, before.first) << row.name;
        EXPECT_EQ(after.second, before.second) << row.name;
    }
}

// A new width lays out again at once only what is near; the rest follows in idle slices, at the new
// width too.
TEST_F(MarkdownLongTextTest, ANewWidthLaysOutOnlyWhatIsNearAtOnce)
{
    MarkdownPreview& preview = shownInScrollArea(longText(240));
    ASSERT_TRUE(waitUntil([&] { return preview.isComplete(); }));
    const int wide = preview.width();
    m_area->resize(400, 400);
    ASSERT_TRUE(waitUntil([&] { return preview.width() < wide; }));
    EXPECT_FALSE(preview.isComplete());
    EXPECT_TRUE(preview.textViews().front()->isVisible());
    EXPECT_FALSE(preview.textViews().back()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return preview.isComplete(); }));
    for (auto* view : preview.textViews()) {
        EXPECT_TRUE(view->isVisible());
        EXPECT_EQ(view->document()->textWidth(), view->viewport()->width());
        EXPECT_EQ(view->height(), int(std::ceil(view->document()->size().height())));
    }
}

// Taken to its end first, the preview makes the last view before those above it: Tab still goes
// through the views in the order they show.
TEST_F(MarkdownLongTextTest, TabGoesThroughViewsMadeLateInTheOrderTheyShow)
{
    MarkdownPreview& preview = shownInScrollArea(longText(120));
    scrollBar().setValue(scrollBar().maximum());
    ASSERT_TRUE(waitUntil([&] { return preview.isComplete(); }));
    const auto views = preview.textViews();
    ASSERT_GT(views.size(), 4U);
    std::vector<MarkdownPreviewText*> tabbed;
    QWidget* next = views.front();
    for (std::size_t step = 0; step < 50 * views.size() && tabbed.size() < views.size(); ++step, next = next->nextInFocusChain())
        if (auto* view = qobject_cast<MarkdownPreviewText*>(next))
            tabbed.push_back(view);
    EXPECT_EQ(tabbed, views);
}

TEST_F(MarkdownLongTextTest, LinksAndTaskCardsWorkInAStretchWrittenLate)
{
    MarkdownPreview& preview = shownInScrollArea(longText(120));
    PreviewHover::follow(preview, state());
    ASSERT_FALSE(viewHolding(QStringLiteral("WEB-12")));
    scrollBar().setValue(scrollBar().maximum());
    ASSERT_TRUE(waitUntil([&] { return viewHolding(QStringLiteral("WEB-12")) != nullptr; }));
    MarkdownPreviewText* late = viewHolding(QStringLiteral("WEB-12"));

    auto* hover = late->viewport()->findChild<TaskRefHover*>();
    ASSERT_TRUE(hover);
    QTextCursor id = late->document()->find(QStringLiteral("WEB-12"));
    id.setPosition(id.selectionStart() + 2);
    const auto reference = hover->referenceAt(late->cursorRect(id).center());
    ASSERT_TRUE(reference);
    EXPECT_EQ(reference->id, "WEB-12");

    QTest::mouseClick(late->viewport(), Qt::LeftButton, {}, late->cursorRect(id).center());
    EXPECT_EQ(state().navigation().selectedTask(), "WEB-12");
}

TEST_F(MarkdownLongTextTest, AHiddenPreviewWritesItsFirstScreenAndTheRestOnceShown)
{
    MarkdownPreview& preview = shownInScrollArea(QString());
    m_area->hide();
    preview.setSource(longText(120));
    // More rounds of the event loop than the text has stretches: idle slices would have finished.
    const std::size_t stretches = preview.textViews().size() + std::size_t(preview.unwrittenIn(preview.rect()));
    for (std::size_t round = 0; round <= stretches; ++round)
        QCoreApplication::processEvents();
    EXPECT_FALSE(preview.isComplete());
    EXPECT_TRUE(preview.textViews().front()->hasContent());
    m_area->show();
    EXPECT_TRUE(waitUntil([&] { return preview.isComplete(); }));
}

TEST_F(MarkdownLongTextTest, ANewTaskListKeepsTheHeightsOfTheSameText)
{
    MarkdownPreview& preview = shownInScrollArea(longText(120));
    ASSERT_TRUE(waitUntil([&] { return preview.isComplete(); }));
    QCoreApplication::sendPostedEvents();
    scrollBar().setValue(scrollBar().maximum() / 2);
    const QPoint probe(40, 60);
    const auto before = blockAt(probe);
    ASSERT_FALSE(before.first.empty());
    bool rebuilt = false;
    QObject::connect(&preview, &MarkdownPreview::rebuilt, &preview, [&rebuilt] { rebuilt = true; });
    state().setTasks({taskWithId("WEB-12"), taskWithId("API-3"), taskWithId("OPS-9")});
    ASSERT_TRUE(waitUntil([&] { return rebuilt && preview.isComplete(); }));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(blockAt(probe), before);
}

struct CodeAtTheEndsRow {
    const char* name;
    QString source;
    double paddingAbove;
    friend void PrintTo(const CodeAtTheEndsRow& row, std::ostream* out) { *out << row.name; }
};

class MarkdownCodeAtTheEnds : public MarkdownFixture, public ::testing::WithParamInterface<CodeAtTheEndsRow> {};

// A stretch of a long text may start or end with a code block: its background, label and padding
// stay inside the view all the same.
TEST_P(MarkdownCodeAtTheEnds, KeepsItsBackgroundInsideTheView)
{
    MarkdownPreview& shown = preview(GetParam().source);
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(shown.textViews().size(), 1U);
    MarkdownPreviewText* view = shown.textViews().front();
    QTextDocument* document = view->document();
    for (const auto& decoration : view->decorations()) {
        if (decoration.kind != MarkdownPreviewDecoration::Kind::codeBackground)
            continue;
        const QRectF area = view->areaOf(decoration);
        EXPECT_GE(area.top(), 0);
        EXPECT_LE(area.bottom(), document->size().height());
        EXPECT_LE(area.bottom(), view->viewport()->height());
        const QRectF firstLine = document->documentLayout()->blockBoundingRect(document->findBlockByNumber(decoration.blockNumber));
        EXPECT_EQ(firstLine.top() - area.top(), GetParam().paddingAbove);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, MarkdownCodeAtTheEnds,
    ::testing::Values(CodeAtTheEndsRow{"Alone", "```\nplain\n```\n", 10},
        CodeAtTheEndsRow{"FirstWithLanguage", "```swift\nlet a = 1\n```\n\nAfter it.\n", 24},
        CodeAtTheEndsRow{"Last", "Before it.\n\n```\nplain\n```\n", 10}),
    [](const auto& info) { return info.param.name; });

struct HeightRow {
    const char* name;
    QString source;
    friend void PrintTo(const HeightRow& row, std::ostream* out) { *out << row.name; }
};

class MarkdownHeightGuess : public MarkdownFixture, public ::testing::WithParamInterface<HeightRow> {};

// The guess stands in for the laid-out height until a stretch is written: close enough that the
// scroll bar hardly moves when it is corrected.
TEST_P(MarkdownHeightGuess, IsCloseToTheLaidOutHeight)
{
    MarkdownPreview& shown = preview(GetParam().source);
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(shown.textViews().size(), 1U);
    const double laidOut = shown.textViews().front()->document()->size().height();
    const auto blocks = MarkdownBlock::parse(GetParam().source.toStdString());
    MarkdownPreviewStyle style;
    style.baseSize = shown.baseSize();
    const double guessed = MarkdownPreviewHeights(style).of(MarkdownPreview::grouped(blocks), shown.width());
    EXPECT_NEAR(guessed, laidOut, laidOut * 0.35) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Rows, MarkdownHeightGuess,
    ::testing::Values(HeightRow{"Paragraphs", QString("A paragraph that goes on and on for a good while, past one line. ").repeated(12) + "\n\nAnd one more.\n"},
        HeightRow{"Headings", "# One\n\n## Two\n\n### Three\n\nText under them.\n"},
        HeightRow{"List", "- one\n- two\n- [x] three\n1. four\n2. five\n"},
        HeightRow{"Code", "```swift\nlet a = 1\nlet b = 2\nlet c = 3\nprint(a + b + c)\n```\n"},
        HeightRow{"Table", "| Name | Count |\n|:--|--:|\n| a | 1 |\n| b | 2 |\n| c | 3 |\n"},
        HeightRow{"Mixed", longText(3)}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace markdowntest
