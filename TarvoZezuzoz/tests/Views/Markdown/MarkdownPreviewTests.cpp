#include "MarkdownFixture.h"

#include <TarvoZezuzoz/Components/Text/AttachmentChip.h>
#include <TarvoZezuzoz/Components/Text/LinkedImage.h>
#include <TarvoZezuzoz/Models/TaskRefQuery.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>

#include <QDesktopServices>
#include <QLabel>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

namespace markdowntest {

using Kinds = std::vector<std::string>;

// The kinds of a group's blocks, for grouping tables.
Kinds kindsOf(const std::vector<std::vector<MarkdownBlock>>& groups)
{
    Kinds kinds;
    for (const auto& group : groups) {
        std::string kind;
        for (const auto& block : group)
            kind += block.get<MarkdownBlock::Bullet>()     ? "b"
                    : block.get<MarkdownBlock::Numbered>() ? "n"
                    : block.get<MarkdownBlock::Task>()     ? "t"
                                                           : "p";
        kinds.push_back(kind);
    }
    return kinds;
}

struct GroupRow {
    const char* name;
    std::string source;
    Kinds groups;
};

class MarkdownGrouping : public ::testing::TestWithParam<GroupRow> {};

TEST_P(MarkdownGrouping, GroupsRunsOfListItemsOnly)
{
    EXPECT_EQ(kindsOf(MarkdownPreview::grouped(MarkdownBlock::parse(GetParam().source))), GetParam().groups);
}

INSTANTIATE_TEST_SUITE_P(Rows, MarkdownGrouping,
    ::testing::Values(GroupRow{"MixedListKinds", "- a\n1. b\n- [ ] c\n", {"bnt"}},
        GroupRow{"ParagraphSplitsLists", "- a\n\ntext\n\n- b\n", {"b", "p", "b"}},
        GroupRow{"ListFirst", "- a\n- b\n\ntext\n", {"bb", "p"}},
        GroupRow{"ParagraphsAlone", "one\n\ntwo\n", {"p", "p"}}, GroupRow{"Nothing", "", {}}),
    [](const auto& info) { return info.param.name; });

class MarkdownPreviewTest : public MarkdownFixture {};

TEST_F(MarkdownPreviewTest, AnEmptySourceSaysThereIsNothingToPreview)
{
    for (const QString& source : {QString(), QStringLiteral("  \n\n")}) {
        preview(source);
        const auto items = m_preview->items();
        ASSERT_EQ(items.size(), 1);
        auto* label = qobject_cast<QLabel*>(items.front());
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text(), "Nothing to preview");
    }
}

TEST_F(MarkdownPreviewTest, TextBlocksShareOneDocumentBetweenPicturesAndFiles)
{
    preview("# Title\n\nSome text\n\n![Plan](/attachments/plan.png)\n\n[notes.pdf](/attachments/notes.pdf)\n\nAfter\n");
    const auto items = m_preview->items();
    ASSERT_EQ(items.size(), 4);
    EXPECT_TRUE(qobject_cast<MarkdownPreviewText*>(items[0]));
    auto* image = qobject_cast<LinkedImage*>(items[1]);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->alt(), "Plan");
    EXPECT_EQ(image->path(), "/attachments/plan.png");
    auto* chip = qobject_cast<AttachmentChip*>(items[2]);
    ASSERT_TRUE(chip);
    EXPECT_EQ(chip->name(), "notes.pdf");
    EXPECT_TRUE(qobject_cast<MarkdownPreviewText*>(items[3]));
    EXPECT_EQ(m_preview->textViews().front()->document()->toPlainText(), "Title\nSome text");
}

TEST_F(MarkdownPreviewTest, PicturesFromTheWebWaitToBeAskedFor)
{
    preview("![Chart](https://example.org/chart.png)\n\n![Plan](/attachments/plan.png)\n", true);
    const auto items = m_preview->items();
    ASSERT_EQ(items.size(), 2);
    auto* web = qobject_cast<LinkedImage*>(items[0]);
    auto* attachment = qobject_cast<LinkedImage*>(items[1]);
    ASSERT_TRUE(web && attachment);
    EXPECT_TRUE(web->waitsForPermission());
    EXPECT_FALSE(attachment->waitsForPermission());
}

TEST_F(MarkdownPreviewTest, ListMarkersShowTheSourceNumbersAndTheBoxes)
{
    preview("1. one\n1. two\n1. three\n\n- [x] done\n- [ ] open\n- plain\n");
    EXPECT_EQ(shownText(), QString::fromUtf8("1.\tone\n1.\ttwo\n1.\tthree\n\xE2\x98\x91\tdone\n\xE2\x98\x90\topen\n\xE2\x80\xA2\tplain"));
    EXPECT_EQ(formatAt(QString::fromUtf8("\xE2\x98\x91")).foreground().color(), Theme::accent.in(Scheme::light));
    EXPECT_EQ(formatAt(QString::fromUtf8("\xE2\x98\x90")).foreground().color(), Theme::textMuted.in(Scheme::light));
    // A checked item's text looks like an open one's.
    EXPECT_EQ(formatAt("done").foreground(), formatAt("open").foreground());
    EXPECT_FALSE(formatAt("done").fontStrikeOut());
}

TEST_F(MarkdownPreviewTest, ListItemsOfOneGroupAreCloserThanGroups)
{
    preview("- a\n- b\n\npara\n");
    auto* document = m_preview->textViews().front()->document();
    EXPECT_EQ(document->findBlockByNumber(1).blockFormat().topMargin(), 4);
    EXPECT_EQ(document->findBlockByNumber(2).blockFormat().topMargin(), 10);
}

TEST_F(MarkdownPreviewTest, HeadingsDeeperThanThreeLookLikeLevelThree)
{
    preview("# One\n\n## Two\n\n### Three\n\n#### Four\n");
    const auto base = m_preview->baseSize();
    const auto sizeOf = [this](const char* text) { return formatAt(QString::fromLatin1(text)).font().pixelSize(); };
    EXPECT_EQ(sizeOf("One"), qRound(base + 9));
    EXPECT_EQ(sizeOf("Two"), qRound(base + 4));
    EXPECT_EQ(sizeOf("Four"), sizeOf("Three"));
    auto* document = m_preview->textViews().front()->document();
    EXPECT_EQ(document->findBlockByNumber(1).blockFormat().topMargin(), 10 + 6);
    EXPECT_EQ(document->findBlockByNumber(3).blockFormat().topMargin(), 10 + 2);
    EXPECT_EQ(formatAt("Four").fontWeight(), QFont::DemiBold);
}

TEST_F(MarkdownPreviewTest, KnownTasksBecomeTaskLinksOutsideCodeAndOnlyWithAnAppState)
{
    const QString source = "Fixed in WEB-12 and #API-3, not WEB-99 nor `WEB-12`.\n\n```\nWEB-12 @x\n```\n";
    preview(source);
    EXPECT_EQ(anchors(), (QStringList{"tarvo-task://WEB-12", "tarvo-task://API-3"}));
    EXPECT_EQ(formatAt("WEB-12").foreground().color(), Theme::accent.in(Scheme::light));
    EXPECT_EQ(formatAt("WEB-12").fontWeight(), QFont::Bold);
    preview(source, false);
    EXPECT_TRUE(anchors().isEmpty());
}

TEST_F(MarkdownPreviewTest, MentionsAreColouredButNotInCodeOrLongerLogins)
{
    const auto login = QString::fromStdString(ZezuzozData::oskar().github.value());
    preview("Hi @" + login + " and @" + login + "x\n\n`@" + login + "`\n\n```\n@" + login + "\n```\n");
    const auto mention = Theme::mention.in(Scheme::light);
    EXPECT_EQ(formatAt("@" + login + " ").foreground().color(), mention);
    EXPECT_NE(formatAt("@" + login + "x").foreground().color(), mention);
    EXPECT_NE(formatAt("`").foreground().color(), mention);
    for (auto* view : m_preview->textViews())
        for (auto block = view->document()->begin(); block.isValid(); block = block.next())
            if (block.text().startsWith(u'@') && block.text() == "@" + login)
                for (auto run = block.begin(); !run.atEnd(); ++run)
                    EXPECT_NE(run.fragment().charFormat().foreground().color(), mention) << block.text().toStdString();
}

TEST_F(MarkdownPreviewTest, HostileLinksAreNotLinks)
{
    preview("[a](javascript:alert(1)) [b](file:///etc/passwd) [c](data:text/html,x) [d](JAVASCRIPT:x) "
            "[e](tarvo-task://WEB-12) [f](ftp://x.org) [g](https://x.org) [h](mailto:a@b.org)\n");
    EXPECT_EQ(anchors(), (QStringList{"https://x.org", "mailto:a@b.org"}));
    EXPECT_EQ(shownText(), "a b c d e f g h");
}

TEST_F(MarkdownPreviewTest, TablesKeepShortRowsShortAndAlignColumns)
{
    preview("| Name | Count | Note |\n|:---|:---:|---:|\n| a | 1 |\n| WEB-12 | 2 | x |\n");
    auto* document = m_preview->textViews().front()->document();
    QTextTable* table = nullptr;
    for (auto* frame : document->rootFrame()->childFrames())
        table = table ? table : qobject_cast<QTextTable*>(frame);
    ASSERT_TRUE(table);
    ASSERT_EQ(table->rows(), 3);
    ASSERT_EQ(table->columns(), 3);
    EXPECT_EQ(table->cellAt(1, 2).firstCursorPosition().block().text(), "");
    EXPECT_EQ(table->cellAt(0, 1).firstCursorPosition().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
        Qt::AlignHCenter);
    EXPECT_EQ(table->cellAt(0, 2).firstCursorPosition().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
        Qt::AlignRight);
    EXPECT_EQ(table->cellAt(2, 0).firstCursorPosition().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
        Qt::AlignLeft);
    EXPECT_EQ(anchors(), QStringList{"tarvo-task://WEB-12"});
}

class LinkHandler : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.push_back(url); }
};

TEST_F(MarkdownPreviewTest, ClickingAKnownTaskOpensItAndOtherTaskLinksDoNothing)
{
    preview("See WEB-12 and API-3.\n");
    ASSERT_TRUE(clickOn("WEB-12"));
    EXPECT_EQ(state().navigation().selectedTask(), "WEB-12");
    state().openFocus("API-3");
    ASSERT_TRUE(clickOn("WEB-12"));
    EXPECT_EQ(state().navigation().focusedTask(), std::optional<std::string>("WEB-12"));
    EXPECT_TRUE(m_preview->open("tarvo-task://NOPE-1"));
    EXPECT_EQ(state().navigation().focusedTask(), std::optional<std::string>("WEB-12"));
}

TEST_F(MarkdownPreviewTest, WebLinksGoToTheDesktop)
{
    LinkHandler handler;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &handler, "open");
    preview("Read [the docs](https://example.org/Docs) now\n");
    ASSERT_TRUE(clickOn("the docs"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    EXPECT_EQ(handler.opened, QList<QUrl>{QUrl("https://example.org/Docs")});
}

TEST_F(MarkdownPreviewTest, TheDemoOpensAReferenceInPreviewsThatShowIt)
{
    preview("Mentions WEB-12 only\n");
    state().script().post(TaskRefQuery::demoOpen, {}, {{"id", "API-3"}});
    EXPECT_NE(state().navigation().selectedTask(), "API-3");
    state().script().post(TaskRefQuery::demoOpen, {}, {{"id", 12}});
    state().script().post(TaskRefQuery::demoOpen, {}, {{"id", "WEB-12"}});
    EXPECT_EQ(state().navigation().selectedTask(), "WEB-12");
}

TEST_F(MarkdownPreviewTest, ANewTaskListRelinksOnceAndPaintingNeverRebuilds)
{
    preview("WEB-12 and OPS-7\n");
    int rebuilds = 0;
    QObject::connect(m_preview.get(), &MarkdownPreview::rebuilt, m_preview.get(), [&rebuilds] { ++rebuilds; });
    QTextDocument* document = m_preview->textViews().front()->document();
    for (int i = 0; i < 3; ++i)
        m_preview->grab();
    EXPECT_EQ(rebuilds, 0);
    EXPECT_EQ(m_preview->textViews().front()->document(), document);
    state().setTasks({taskWithId("OPS-7")});
    state().setTasks({taskWithId("OPS-7"), taskWithId("OPS-8")});
    ASSERT_TRUE(waitUntil([&] { return rebuilds > 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(anchors(), QStringList{"tarvo-task://OPS-7"});
}

// A stretch's text is laid out once, at its view's width: never first at a width of its own that
// the view then throws away.
TEST_F(MarkdownPreviewTest, AStretchIsLaidOutOnlyAtItsViewsWidth)
{
    MarkdownPreviewText view;
    view.resize(300, 100);
    view.show();
    const MarkdownPreviewStyle style;
    auto document = std::make_unique<QTextDocument>();
    MarkdownPreviewDocument::prepare(*document, style);
    const auto groups = MarkdownPreview::grouped(MarkdownBlock::parse(std::string(40, 'w') + " words. " + std::string(600, 'x')));
    auto decorations = MarkdownPreviewDocument::write(*document, groups, style);
    std::vector<double> laidOutWidths;
    QTextDocument* taken = document.get();
    QObject::connect(taken, &QTextDocument::documentLayoutChanged, &view, [&laidOutWidths, taken] {
        QObject::connect(taken->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, taken,
            [&laidOutWidths](const QSizeF& size) { laidOutWidths.push_back(size.width()); });
    });
    view.setContent(std::move(document), std::move(decorations), style.scheme);
    ASSERT_FALSE(laidOutWidths.empty());
    for (const double width : laidOutWidths)
        EXPECT_LE(width, view.viewport()->width());
    EXPECT_EQ(taken->textWidth(), view.viewport()->width());
}

TEST_F(MarkdownPreviewTest, CodeBlocksKeepTheirLinesAndLabelTheirLanguage)
{
    preview("# Before\n\n```swift\nlet a = 1\n    indented WEB-12\n```\n\n```\nplain\n```\n");
    ASSERT_EQ(m_preview->textViews().size(), 1U);
    auto* view = m_preview->textViews().front();
    auto* document = view->document();
    EXPECT_EQ(document->toPlainText(), "Before\nlet a = 1\n    indented WEB-12\nplain");
    const QTextBlock first = document->findBlockByNumber(1);
    EXPECT_TRUE(first.blockFormat().nonBreakableLines());
    EXPECT_TRUE(first.charFormat().fontFixedPitch());
    EXPECT_TRUE(anchors().isEmpty());
    std::vector<MarkdownPreviewDecoration> code;
    for (const auto& decoration : view->decorations())
        if (decoration.kind == MarkdownPreviewDecoration::Kind::codeBackground)
            code.push_back(decoration);
    ASSERT_EQ(code.size(), 2U);
    EXPECT_EQ(code[0].label, "swift");
    EXPECT_EQ(code[1].label, "");
    // The text starts 24 pixels into the background with a language label above it, 10 without,
    // and the backgrounds stand 10 pixels below the block before them.
    auto* layout = document->documentLayout();
    const auto textTop = [&](const MarkdownPreviewDecoration& decoration) {
        return layout->blockBoundingRect(document->findBlockByNumber(decoration.blockNumber)).top()
               - view->areaOf(decoration).top();
    };
    EXPECT_EQ(textTop(code[0]), 24);
    EXPECT_EQ(textTop(code[1]), 10);
    EXPECT_EQ(view->areaOf(code[0]).top()
                  - layout->blockBoundingRect(document->findBlockByNumber(code[0].blockNumber - 1)).bottom(),
        10);
    EXPECT_EQ(view->areaOf(code[1]).top() - view->areaOf(code[0]).bottom(), 10);
}

TEST_F(MarkdownPreviewTest, ManyTablesSpreadOverSeveralDocuments)
{
    QString source;
    for (int i = 0; i < 20; ++i)
        source += QString("| Column |\n|---|\n| row %1 |\n\ntext %1\n\n").arg(i);
    preview(source);
    const auto views = m_preview->textViews();
    ASSERT_EQ(views.size(), 2U);
    EXPECT_EQ(views[0]->document()->rootFrame()->childFrames().size(), 16);
    EXPECT_EQ(views[1]->document()->rootFrame()->childFrames().size(), 4);
    EXPECT_FALSE(views[0]->document()->toPlainText().contains("row 16"));
    EXPECT_TRUE(views[1]->document()->toPlainText().contains("row 16"));
}

TEST_F(MarkdownPreviewTest, CodeBlocksAreHighlightedOverThePlainColour)
{
    preview("```swift\nreturn value // done\n```\n");
    EXPECT_EQ(formatAt("return").foreground().color(), Theme::Syntax::keyword.in(Scheme::light));
    EXPECT_EQ(formatAt("value").foreground().color(), Theme::Syntax::plain.in(Scheme::light));
    EXPECT_EQ(formatAt("// done").foreground().color(), Theme::Syntax::comment.in(Scheme::light));
}

const char* everyBlockKind = "# Release notes\n\n"
                             "## What changed\n\n"
                             "A paragraph with *emphasis*, **strong**, `code`, ~~gone~~, a [link](https://example.org), "
                             "a task WEB-12 and a mention of @oskarv.\n\n"
                             "- [x] Build passes\n- [ ] Docs updated\n- A bullet that is long enough to wrap onto a second "
                             "line in the narrow preview\n3. Third\n4. Fourth\n\n"
                             "> A quote from the brief, in muted text with a bar along its edge.\n\n"
                             "```ts\nconst answer = compute(42); // a long line that does not wrap but scrolls sideways\n```\n\n"
                             "| Area | Owner | Done |\n|:--|:-:|--:|\n| Web | @oskarv | 3 |\n| API | API-3 |\n\n"
                             "---\n\n"
                             "[report.pdf](/attachments/report.pdf)\n\n"
                             "Last words.\n";

TEST_F(MarkdownPreviewTest, RulesAndQuoteBarsArePaintedInsideTheirView)
{
    preview(QString::fromUtf8(everyBlockKind));
    int rules = 0;
    int bars = 0;
    for (auto* view : m_preview->textViews())
        for (const auto& decoration : view->decorations()) {
            rules += decoration.kind == MarkdownPreviewDecoration::Kind::rule ? 1 : 0;
            bars += decoration.kind == MarkdownPreviewDecoration::Kind::quoteBar ? 1 : 0;
            EXPECT_LE(view->areaOf(decoration).bottom(), view->viewport()->height());
        }
    EXPECT_EQ(rules, 1);
    EXPECT_EQ(bars, 1);
}

TEST_F(MarkdownPreviewTest, RendersEveryBlockKind)
{
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("markdown-preview"), [this]() -> std::unique_ptr<QWidget> {
        auto widget = std::make_unique<MarkdownPreview>(&state());
        widget->setSource(QString::fromUtf8(everyBlockKind));
        widget->resize(520, widget->sizeHint().height());
        widget->setPalette(Theme::palette(Scheme::light));
        return widget;
    }));
}

// The room between the block shown last and what it follows: from the bottom of the table's last row, or
// of the paragraph before it.
double roomAbove(MarkdownPreviewText& view)
{
    QTextDocument* document = view.document();
    QTextBlock above = document->lastBlock().previous();
    for (auto* frame : document->rootFrame()->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(frame))
            above = table->cellAt(table->rows() - 1, 0).lastCursorPosition().block();
    auto* layout = document->documentLayout();
    return layout->blockBoundingRect(document->lastBlock()).top() - layout->blockBoundingRect(above).bottom();
}

struct FollowerRow {
    const char* name;
    const char* source;
};

class MarkdownAfterATable : public MarkdownFixture, public ::testing::WithParamInterface<FollowerRow> {};

// Qt drops the top margin of the block right after a table: a code background then covered the
// table's last row, and a rule lay on its bottom border.
TEST_P(MarkdownAfterATable, KeepsAtLeastTheRoomItKeepsAfterAParagraph)
{
    preview(QStringLiteral("Before\n\n") + QString::fromUtf8(GetParam().source));
    const double afterParagraph = roomAbove(*m_preview->textViews().front());
    preview(QStringLiteral("| Area |\n|:--|\n| Web |\n\n") + QString::fromUtf8(GetParam().source));
    ASSERT_EQ(m_preview->textViews().size(), 1u);
    EXPECT_GE(roomAbove(*m_preview->textViews().front()), afterParagraph);
}

INSTANTIATE_TEST_SUITE_P(Followers, MarkdownAfterATable,
    ::testing::Values(FollowerRow{"Code", "```ts\nconst answer = 42;\n```\n"}, FollowerRow{"Rule", "---\n"},
        FollowerRow{"Paragraph", "After\n"}),
    [](const auto& info) { return info.param.name; });

} // namespace markdowntest

#include "MarkdownPreviewTests.moc"
