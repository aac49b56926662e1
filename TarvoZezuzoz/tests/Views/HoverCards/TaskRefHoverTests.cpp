#include "TaskHoverFixture.h"

#include <TarvoZezuzoz/Components/Text/MarkdownPreview.h>
#include <TarvoZezuzoz/Components/Text/MarkdownPreviewText.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/HoverCards/PreviewHover.h>
#include <TarvoZezuzoz/Views/HoverCards/TaskRefHover.h>

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QScrollBar>
#include <QTextDocument>

namespace hovertest {
namespace {

const QString references = QStringLiteral("\U0001F600 Blocked by <a href=\"tarvo-task://ATL-147\">ATL-147</a>; see also "
                                          "<a href=\"tarvo-task://ATL-150\">#ATL-150</a> and plain ATL-144.");

TEST_F(TaskHoverTest, RestingOnAReferenceOpensItsCardUnderItWithAPointingHand)
{
    QTextBrowser* view = browser(references);
    auto* hover = TaskRefHover::attach(view, state());
    showWindow();

    QTest::mouseMove(view->viewport(), over(view, QStringLiteral("ATL-147"), 2));
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_FALSE(hover->popover());
    ASSERT_TRUE(after(HoverTiming::showDelay, [hover] { return opened(hover); }));
    HoverPopover* popover = hover->popover();
    EXPECT_TRUE(popover->isWindow());
    EXPECT_EQ(texts(*popover, "taskHovercard.id"), QStringList{"ATL-147"});
    const QRect reference = hover->timing().shown()->rect.toAlignedRect();
    EXPECT_GE(popover->geometry().top(), view->viewport()->mapToGlobal(reference.bottomLeft()).y());

    // Moving on to plain text: the hand goes, and the card closes after the hide delay.
    QTest::mouseMove(view->viewport(), over(view, QStringLiteral("Blocked"), 2));
    EXPECT_NE(view->viewport()->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(opened(hover));
    EXPECT_TRUE(after(HoverTiming::hideDelay, [hover] { return !hover->popover(); }));
}

TEST_F(TaskHoverTest, AHashReferenceShowsFromItsHashAndAnUnlinkedIdShowsNothing)
{
    QTextBrowser* view = browser(references);
    auto* hover = TaskRefHover::attach(view, state());
    showWindow();
    EXPECT_EQ(hover->referenceAt(over(view, QStringLiteral("#ATL-150")))->id, "ATL-150");
    EXPECT_FALSE(hover->referenceAt(over(view, QStringLiteral("ATL-144"), 2)));
    EXPECT_FALSE(hover->referenceAt(over(view, QStringLiteral("plain"), 2)));
}

TEST_F(TaskHoverTest, ClickingTheCardOpensTheTaskAndSwitchesAFullViewToIt)
{
    QTextBrowser* view = browser(references);
    auto* hover = TaskRefHover::attach(view, state());
    showWindow();
    state().openFocus("ATL-144");
    QTest::mouseMove(view->viewport(), over(view, QStringLiteral("ATL-147"), 2));
    ASSERT_TRUE(after(HoverTiming::showDelay, [hover] { return opened(hover); }));
    QTest::mouseClick(hover->popover(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(state().navigation().focusedTask(), "ATL-147");
    EXPECT_FALSE(hover->popover());

    state().closeFocus();
    QTest::mouseMove(view->viewport(), over(view, QStringLiteral("Blocked"), 2));
    QTest::mouseMove(view->viewport(), over(view, QStringLiteral("#ATL-150"), 3));
    ASSERT_TRUE(after(HoverTiming::showDelay, [hover] { return opened(hover); }));
    QTest::mouseClick(hover->popover(), Qt::LeftButton, {}, QPoint(20, 20));
    const bool opensInPanel = state().navigation().taskOpening() == Navigation::TaskOpening::panel;
    EXPECT_EQ(opensInPanel ? state().navigation().selectedTask() : state().navigation().focusedTask().value_or(""), "ATL-150");
}

TEST_F(TaskHoverTest, AReferenceWhoseTaskLeftTheListShowsNothing)
{
    QTextBrowser* view = browser(references);
    auto* hover = TaskRefHover::attach(view, state());
    showWindow();
    QTest::mouseMove(view->viewport(), over(view, QStringLiteral("ATL-147"), 2));
    std::vector<ZezuzozTask> remaining = state().taskSource().tasks();
    std::erase_if(remaining, [](const ZezuzozTask& task) { return task.id == "ATL-147"; });
    state().setTasks(remaining);
    clock.advance(HoverTiming::showDelay);
    ASSERT_TRUE(QTest::qWaitFor([hover] { return hover->timing().shown().has_value(); }, 5000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(hover->popover());
    EXPECT_TRUE(shownWindows("taskHoverPopover").isEmpty());
}

TEST_F(TaskHoverTest, TheDemoOpensOneCardForATaskShownTwiceAndNoneEndsIt)
{
    QTextBrowser* first = browser(QStringLiteral("Nothing about that task here."));
    QTextBrowser* second = browser(references);
    QTextBrowser* third = browser(references);
    auto* without = TaskRefHover::attach(first, state());
    auto* claimed = TaskRefHover::attach(second, state());
    auto* later = TaskRefHover::attach(third, state());
    showWindow();

    const QVariant claim = DemoClaim::fresh();
    state().script().post(TaskCardHover::demoHover, claim, {{"id", "ATL-147"}});
    EXPECT_TRUE(DemoClaim::of(claim)->taken);
    EXPECT_FALSE(without->timing().inDemo());
    EXPECT_TRUE(claimed->timing().inDemo());
    EXPECT_FALSE(later->timing().inDemo());
    ASSERT_TRUE(after(HoverTiming::showDelay, [claimed] { return opened(claimed); }));
    EXPECT_FALSE(later->popover());

    // The pointer passing by while the demo holds the card changes nothing.
    QTest::mouseMove(second->viewport(), over(second, QStringLiteral("Blocked"), 2));
    clock.advance(1s);
    QCoreApplication::processEvents();
    EXPECT_TRUE(opened(claimed));

    state().script().post(TaskCardHover::demoHover, {}, {{"id", "none"}});
    EXPECT_FALSE(claimed->timing().inDemo());
    EXPECT_TRUE(after(HoverTiming::hideDelay, [claimed] { return !claimed->popover(); }));

    // A taken claim, or none at all, opens nothing.
    auto taken = std::make_shared<DemoClaim>();
    taken->taken = true;
    state().script().post(TaskCardHover::demoHover, QVariant::fromValue(taken), {{"id", "ATL-147"}});
    state().script().post(TaskCardHover::demoHover, {}, {{"id", "ATL-147"}});
    EXPECT_FALSE(claimed->timing().inDemo());
    EXPECT_FALSE(later->timing().inDemo());
}

TEST_F(TaskHoverTest, InHeadlessRunsTheOpenCardRecordsTheReferenceInWindowCoordinates)
{
    QTextBrowser* view = browser(references);
    auto* hover = TaskRefHover::attach(view, state());
    showWindow();
    HeadlessAnchor::setRecording(true);
    state().script().post(TaskCardHover::demoHover, DemoClaim::fresh(), {{"id", "ATL-150"}});
    ASSERT_TRUE(after(HoverTiming::showDelay, [hover] { return opened(hover); }));
    const QRect reference = hover->timing().shown()->rect.toAlignedRect();
    EXPECT_EQ(HeadlessAnchor::current(), reference.translated(view->viewport()->mapTo(&window, QPoint(0, 0))));
    state().script().post(TaskCardHover::demoHover, {}, {});
    ASSERT_TRUE(after(HoverTiming::hideDelay, [hover] { return !hover->popover(); }));
    EXPECT_FALSE(HeadlessAnchor::current());
}

// A widget that draws a document of its own away from its corner, as a preview's text block does.
class DocumentSurface final : public QWidget {
public:
    static constexpr QPointF origin{14, 9};

    explicit DocumentSurface(const QString& html, QWidget* parent) : QWidget(parent)
    {
        document.setHtml(html);
        document.setTextWidth(360);
        setFixedHeight(80);
    }

    QTextDocument document;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.translate(origin);
        document.drawContents(&painter);
    }
};

TEST_F(TaskHoverTest, AWidgetDrawingItsOwnDocumentIsHitWhereItDrawsIt)
{
    auto* surface = new DocumentSurface(references, &window);
    column->addWidget(surface);
    auto* hover = TaskRefHover::attach(surface, state(), [surface] {
        return TaskRefHover::ShownDocument{&surface->document, DocumentSurface::origin};
    });
    showWindow();
    const int start = int(surface->document.toRawText().indexOf(QStringLiteral("ATL-147")));
    QTextCursor cursor(&surface->document);
    cursor.setPosition(start);
    const QTextLine line = cursor.block().layout()->lineForTextPosition(start - cursor.block().position());
    const QPointF inDocument(line.cursorToX(start - cursor.block().position()) + 3, line.y() + line.height() / 2);
    const QPoint onSurface = (inDocument + cursor.block().layout()->position() + DocumentSurface::origin).toPoint();
    const auto found = hover->referenceAt(onSurface);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id, "ATL-147");
    EXPECT_TRUE(found->rect.contains(onSurface));
    EXPECT_FALSE(hover->referenceAt((inDocument + cursor.block().layout()->position()).toPoint()));
}

// A Markdown preview's text views get the hover as they are laid out, and again after each rebuild.
TEST_F(TaskHoverTest, APreviewsTaskReferencesHaveTheirCardsAfterEveryRebuild)
{
    auto* preview = new MarkdownPreview(&state(), &window);
    column->addWidget(preview);
    PreviewHover::follow(*preview, state());
    const auto referenceIn = [preview](const QString& needle) -> std::optional<HoverTarget> {
        const std::vector<MarkdownPreviewText*> views = preview->textViews();
        if (views.empty())
            return std::nullopt;
        auto* hover = views.front()->viewport()->findChild<TaskRefHover*>();
        if (!hover)
            return std::nullopt;
        QTextCursor cursor(views.front()->document());
        cursor.setPosition(int(views.front()->document()->toRawText().indexOf(needle)) + 2);
        return hover->referenceAt(views.front()->cursorRect(cursor).center());
    };
    preview->setSource(QStringLiteral("Blocked by ATL-147 until it lands."));
    showWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return referenceIn(QStringLiteral("ATL-147")).has_value(); }, 5000));
    EXPECT_EQ(referenceIn(QStringLiteral("ATL-147"))->id, "ATL-147");

    preview->setSource(QStringLiteral("# Notes\n\nNow waiting on ATL-147 again."));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto found = referenceIn(QStringLiteral("ATL-147"));
        return found && preview->source().startsWith(QStringLiteral("# Notes"));
    }, 5000));
    for (MarkdownPreviewText* view : preview->textViews())
        EXPECT_EQ(view->viewport()->findChildren<TaskRefHover*>().size(), 1) << "one hover per view, however often it is rebuilt";
}

TEST_F(TaskHoverTest, AScrolledViewIsHitWhereTheReferenceNowShows)
{
    QString lines;
    for (int i = 0; i < 30; ++i)
        lines += QStringLiteral("<p>line %1</p>").arg(i);
    QTextBrowser* view = browser(lines + QStringLiteral("<p>at the end <a href=\"tarvo-task://ATL-147\">ATL-147</a></p>"));
    auto* hover = TaskRefHover::attach(view, state());
    showWindow();
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    ASSERT_GT(view->verticalScrollBar()->value(), 0);
    const QPoint shown = over(view, QStringLiteral("ATL-147"), 2);
    ASSERT_TRUE(view->viewport()->rect().contains(shown));
    const auto found = hover->referenceAt(shown);
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->rect.contains(shown));
}

// Where a picture differs from its background colour: the box around its ink.
QRect inkBox(const QImage& image, QColor background)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != background)
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST_F(TaskHoverTest, ALabelsTextIsLaidOutAgainWhereTheLabelDrawsIt)
{
    const QString html = QStringLiteral("Waiting on <a href=\"tarvo-task://ATL-147\">ATL-147</a> and its review, "
                                        "then the rollout can start");
    auto* centred = new QLabel(html, &window);
    centred->setFixedSize(480, 50);
    auto* wrapped = new QLabel(html, &window);
    wrapped->setWordWrap(true);
    wrapped->setMargin(4);
    wrapped->setIndent(9);
    wrapped->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    wrapped->setFixedSize(150, 80);
    for (QLabel* label : {centred, wrapped}) {
        label->setAutoFillBackground(true);
        column->addWidget(label);
    }
    showWindow();
    for (QLabel* label : {centred, wrapped}) {
        const QColor background = label->palette().color(QPalette::Window);
        QTextDocument document;
        const QPointF origin = TaskRefHover::layOutAsLabel(*label, document);
        QImage relaid(label->size(), QImage::Format_ARGB32);
        relaid.fill(background);
        QPainter painter(&relaid);
        painter.translate(origin);
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette = label->palette();
        context.palette.setColor(QPalette::Text, label->palette().color(QPalette::WindowText));
        document.documentLayout()->draw(&painter, context);
        painter.end();
        const QRect drawn = inkBox(label->grab().toImage().convertToFormat(QImage::Format_ARGB32), background);
        const QRect again = inkBox(relaid, background);
        ASSERT_FALSE(drawn.isEmpty());
        EXPECT_LE(std::abs(drawn.left() - again.left()), 1) << label->wordWrap();
        EXPECT_LE(std::abs(drawn.top() - again.top()), 1) << label->wordWrap();
        EXPECT_LE(std::abs(drawn.right() - again.right()), 1) << label->wordWrap();
        EXPECT_LE(std::abs(drawn.bottom() - again.bottom()), 1) << label->wordWrap();
    }

    auto* hover = TaskRefHover::attach(wrapped, state());
    QTextDocument document;
    const QPointF origin = TaskRefHover::layOutAsLabel(*wrapped, document);
    const int start = int(document.toRawText().indexOf(QStringLiteral("ATL-147")));
    const QTextBlock block = document.findBlock(start);
    const QTextLine line = block.layout()->lineForTextPosition(start - block.position());
    const QPointF inDocument(line.cursorToX(start - block.position()) + 3, line.y() + line.height() / 2);
    const auto found = hover->referenceAt((inDocument + block.layout()->position() + origin).toPoint());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id, "ATL-147");
}

TEST_F(TaskHoverTest, TaskHoverPopoverRenders)
{
    QTextBrowser* view = browser(references);
    auto* hover = TaskRefHover::attach(view, state());
    showWindow();
    QTest::mouseMove(view->viewport(), over(view, QStringLiteral("ATL-147"), 2));
    ASSERT_TRUE(after(HoverTiming::showDelay, [hover] { return opened(hover); }));
    for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
        hover->popover()->setPalette(Theme::palette(scheme));
        QString name = QStringLiteral("hover-task-popover-");
        name += QLatin1String(schemeName(scheme));
        EXPECT_TRUE(hover->popover()->grab().save(renderPath(name)));
    }
}

} // namespace
} // namespace hovertest
