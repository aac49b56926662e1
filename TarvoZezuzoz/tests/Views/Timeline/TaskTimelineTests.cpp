// The task page's timeline: its rows and filters in demo mode, the reply thread and box, rows that
// change in place while a reply is being typed, and the reply's exact message at the fake factory.

#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/State/TaskPopovers.h>
#include <TarvoZezuzoz/Views/HoverCards/HoverPopover.h>
#include <TarvoZezuzoz/Views/HoverCards/TaskRefHover.h>
#include <TarvoZezuzoz/Views/HoverCards/TaskRefLayout.h>
#include <TarvoZezuzoz/Views/Timeline/ReplyBox.h>
#include <TarvoZezuzoz/Views/Timeline/TaskTimeline.h>
#include <TarvoZezuzoz/Views/Timeline/TimelineDelegate.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>
#include <TarvoZezuzoz/tests/Views/TaskPage/TaskPageFixture.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>
#include <TarvoZezuzoz/State/TaskOperations.h>

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

using namespace statetest;
using TimelineEntries::Filter;

class TaskTimelineTest : public taskpagetest::TaskPageFixture {
protected:
    static Comment comment(Agent author, std::string text, std::string when, std::string id,
                           std::optional<std::string> replyTo = std::nullopt)
    {
        Comment made{std::move(author), std::move(text), std::move(when)};
        made.id = std::move(id);
        made.replyTo = std::move(replyTo);
        return made;
    }

    // A building task with a discussion, a thread, a line comment, a request and activity.
    static ZezuzozTask discussed()
    {
        ZezuzozTask task = sampleTask("ATL-7", TaskState::building);
        task.agent = ZezuzozData::agents().front();
        task.plan = {planStep("Swap the token library", PlanStep::Progress::done), planStep("Rotate refresh tokens", PlanStep::Progress::active)};
        task.activity = {{task.agent->name, "Started step 2", "10m"}, {task.agent->name, "Opened PR #489", "1h"},
                         {ZezuzozData::me().name, "Moved from Planning to Building", "2h"}};
        Comment line = comment(ZezuzozData::oskar(), "```diff\n-const a = 1\n+const a = 2\n```\nWhy the change here?", "50m", "c-line");
        line.anchor = "src/auth/jwt.ts:L12\u201314";
        task.comments = {comment(ZezuzozData::oskar(), "Can we keep the old refresh endpoint for one release?", "90m", "c-root"),
                         comment(*task.agent, "Yes: I'll keep **/api/auth/token** as an alias until mobile 2.14.", "80m", "c-answer", "c-root"),
                         line};
        task.changeRequests = {{QUuid::createUuid(), ZezuzozData::oskar(), "Keep the old endpoint one more release.", "Step 2",
                                ChangeRequest::Status::queued, "30m", "Applies after step 2"}};
        return task;
    }

    TaskTimeline& timeline()
    {
        auto* found = page().findChild<TaskTimeline*>();
        EXPECT_NE(found, nullptr);
        return *found;
    }

    std::vector<std::string> shownKeys()
    {
        std::vector<std::string> keys;
        for (const TimelineRow& row : timeline().rows().rows())
            keys.push_back(row.key());
        return keys;
    }

    void render(const char* name)
    {
        for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
            QString file = QStringLiteral("task-timeline-");
            file += QLatin1String(name);
            file += QLatin1Char('-');
            file += QLatin1String(schemeName(scheme));
            TaskTimeline& shown = timeline();
            shown.setPalette(Theme::palette(scheme));
            settle();
            EXPECT_TRUE(drawInScheme(shown, scheme).save(renderPath(file)));
        }
    }
};

TEST_F(TaskTimelineTest, EntriesShowOldestFirstWithTheirThreadsAndFilters)
{
    useTasks({discussed()});
    open("ATL-7");
    TaskTimeline& shown = timeline();
    EXPECT_EQ(shownKeys(), (std::vector<std::string>{"event#0", "comment:c-root", "event#1", "comment:c-line", "request:" +
                                                         taskNamed("ATL-7").changeRequests[0].id.toString(QUuid::WithoutBraces).toStdString(),
                                                     "event#2"}));
    EXPECT_EQ(shown.rows().rows()[1].replies.size(), 1u) << "the answer hangs under its comment";
    EXPECT_TRUE(shown.rows().rows().back().last);
    EXPECT_GT(shown.list()->height(), 200);
    render("demo");

    struct Row {
        const char* chip;
        Filter filter;
        std::size_t rows;
    };
    const Row rows[] = {{"Discussion", Filter::discussion, 2}, {"Changes", Filter::changes, 1}, {"Events", Filter::events, 3}, {"All", Filter::all, 6}};
    for (const Row& row : rows) {
        auto* chip = shown.findChild<QAbstractButton*>(QStringLiteral("timeline.filter.") + QLatin1String(row.chip));
        ASSERT_NE(chip, nullptr) << row.chip;
        QTest::mouseClick(chip, Qt::LeftButton);
        EXPECT_EQ(shown.filter(), row.filter) << row.chip;
        EXPECT_EQ(shown.rows().rowCount(), int(row.rows)) << row.chip;
        EXPECT_TRUE(chip->isChecked());
    }
}

TEST_F(TaskTimelineTest, ATaskIdInACommentOpensItsTaskCard)
{
    ZezuzozTask task = discussed();
    task.comments = {comment(ZezuzozData::oskar(), "Blocked by ATL-9 until it lands.", "5m", "c-ref")};
    useTasks({task, sampleTask("ATL-9", TaskState::planning)});
    open("ATL-7");
    TaskTimeline& shown = timeline();
    QListView& list = *shown.list();
    auto* delegate = qobject_cast<TimelineDelegate*>(list.itemDelegate());
    ASSERT_NE(delegate, nullptr);
    // Where the reference is drawn in the comment's row.
    std::optional<QPoint> reference;
    for (int index = 0; index < shown.rows().rowCount() && !reference; ++index) {
        const QModelIndex row = shown.rows().index(index);
        const QPointF origin = list.visualRect(row).topLeft();
        // The layout is a value: kept in a local, its pieces outlive the loop over them.
        const TimelineRowLayout laidOut = delegate->layout(shown.rows().rows()[std::size_t(index)]);
        for (const TimelinePiece& piece : laidOut.pieces())
            if (piece.kind == TimelinePiece::Kind::document && piece.document)
                if (const auto target = TaskRefLayout::firstReferenceTo(*piece.document, QStringLiteral("ATL-9"), {QStringLiteral("ATL-9")}))
                    reference = (origin + piece.rect.topLeft() + target->rect.center()).toPoint();
    }
    std::string drawn;
    for (const TimelineRow& row : shown.rows().rows()) {
        drawn += row.key() + ": ";
        const TimelineRowLayout laidOut = delegate->layout(row);
        for (const TimelinePiece& piece : laidOut.pieces())
            if (piece.kind == TimelinePiece::Kind::document && piece.document)
                drawn += piece.document->toRawText().toStdString() + " | ";
        drawn += "\n";
    }
    ASSERT_TRUE(reference) << "no row draws the reference\n" << drawn;
    auto* hover = list.viewport()->findChild<TaskRefHover*>();
    ASSERT_NE(hover, nullptr) << "the timeline's texts have no task card";
    // The pointer comes to rest on the reference.
    QMouseEvent move(QEvent::MouseMove, QPointF(*reference), list.viewport()->mapToGlobal(QPointF(*reference)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(list.viewport(), &move);
    EXPECT_EQ(list.viewport()->cursor().shape(), Qt::PointingHandCursor);
    clock.advance(HoverTiming::showDelay);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hover->popover() != nullptr; }, 5000));
    QStringList ids;
    for (const QLabel* label : hover->popover()->findChildren<QLabel*>(QStringLiteral("taskHovercard.id")))
        ids.append(label->text());
    EXPECT_EQ(ids, QStringList{QStringLiteral("ATL-9")});
}

// An event line has no line limit: a long one wraps and its row grows to hold all of it, a short one
// keeps one line.
TEST_F(TaskTimelineTest, ALongEventLineIsShownWhole)
{
    const QString ending = QStringLiteral("Push them, or remove it yourself from Worktrees");
    ZezuzozTask task = sampleTask("ATL-7", TaskState::cancelled);
    task.activity = {{"zezuzoz", "Cleanup refused: /home/someone/.tarvo/worktrees/acme/smp-103 has commits that are not pushed. " + ending.toStdString(), "2m"},
        {"zezuzoz", "Cancelled", "3m"}};
    useTasks({task});
    open("ATL-7", 900);
    TaskTimeline& shown = timeline();
    auto* delegate = qobject_cast<TimelineDelegate*>(shown.list()->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    ASSERT_EQ(shown.rows().rowCount(), 2);
    const TimelineRowLayout cancelled = delegate->layout(shown.rows().rows()[0]);
    const TimelineRowLayout refused = delegate->layout(shown.rows().rows()[1]);
    EXPECT_GT(refused.height(), cancelled.height() - TimelineRowLayout::rowGap) << "the long line takes more than one line's room";
    bool whole = false;
    for (const TimelinePiece& piece : refused.pieces()) {
        if (!piece.text.endsWith(ending))
            continue;
        const QRectF needed = QFontMetricsF(piece.font).boundingRect(QRectF(0, 0, piece.rect.width(), 1e6), Qt::TextWordWrap, piece.text);
        whole = piece.rect.height() + 1 >= needed.height() && piece.rect.bottom() <= refused.height();
    }
    EXPECT_TRUE(whole) << "the text has the room to show every word";
    render("long-event");
}

TEST_F(TaskTimelineTest, ATaskWithNothingSaysSoAndSoDoesAFilterThatKeepsNothing)
{
    ZezuzozTask quiet = sampleTask("ATL-8", TaskState::planning);
    quiet.activity = {{"Lea", "Moved to Planning", "2m"}};
    useTasks({quiet, sampleTask("ATL-9", TaskState::planning)});
    open("ATL-8");
    EXPECT_FALSE(timeline().findChild<QWidget*>(QStringLiteral("timeline.empty"))->isVisibleTo(&timeline()));
    timeline().setFilter(Filter::changes);
    EXPECT_TRUE(timeline().findChild<QWidget*>(QStringLiteral("timeline.empty"))->isVisibleTo(&timeline()));
    open("ATL-9");
    EXPECT_TRUE(timeline().findChild<QWidget*>(QStringLiteral("timeline.empty"))->isVisibleTo(&timeline()));
    EXPECT_EQ(timeline().rows().rowCount(), 0);
}

TEST_F(TaskTimelineTest, AReplyGoesIntoItsThreadAndTheBoxStaysOpenAndEmpty)
{
    useTasks({discussed()});
    open("ATL-7");
    TaskTimeline& shown = timeline();
    shown.openReply("c-root");
    settle();
    ReplyBox* box = shown.replyBox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    auto* send = box->findChild<QPushButton*>(QStringLiteral("timeline.replySend"));
    auto* field = box->findChild<QPlainTextEdit*>(QStringLiteral("timeline.replyField"));
    QTest::keyClicks(field, QStringLiteral("   "));
    EXPECT_FALSE(send->isEnabled()) << "spaces only";
    EXPECT_FALSE(box->composerSubmit().send);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(state().demo().postedComments().empty()) << "nothing sent";
    render("replying");

    field->clear();
    QTest::keyClicks(field, QStringLiteral("  Thanks, "));
    QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(field, QStringLiteral("ship it  "));
    ASSERT_TRUE(box->composerSubmit().send);
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    const auto& posted = state().demo().postedComments().at("ATL-7");
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].text, "Thanks, \nship it");
    EXPECT_EQ(posted[0].replyTo, "c-root");
    EXPECT_EQ(shown.rows().rows()[1].replies.size(), 2u) << "the reply shows in the thread";
    EXPECT_EQ(shown.replyingTo(), "c-root");
    ASSERT_EQ(shown.replyBox(), box) << "the box stays for a further reply";
    EXPECT_TRUE(field->toPlainText().isEmpty());

    QTest::keyClicks(field, QStringLiteral("kept"));
    QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("timeline.replyCancel")), Qt::LeftButton);
    settle();
    EXPECT_SOON(!shown.replyingTo());
    EXPECT_EQ_SOON(shown.replyDraft(), QStringLiteral("kept")) << "cancel keeps the typed text";
    shown.openReply("c-line");
    settle();
    EXPECT_SOON(shown.replyDraft().isEmpty()) << "opening a box starts empty";
}

TEST_F(TaskTimelineTest, NewEntriesChangeTheirOwnRowsAndLeaveTheOpenReplyAlone)
{
    useTasks({discussed()});
    open("ATL-7", 1600, 500);
    TaskTimeline& shown = timeline();
    shown.openReply("c-line");
    settle();
    QPointer<ReplyBox> box = shown.replyBox();
    ASSERT_TRUE(box);
    QTest::keyClicks(box->findChild<QPlainTextEdit*>(QStringLiteral("timeline.replyField")), QStringLiteral("half a thought"));

    int inserted = 0;
    int changed = 0;
    QObject::connect(&shown.rows(), &QAbstractItemModel::rowsInserted, [&](const QModelIndex&, int first, int last) { inserted += last - first + 1; });
    QObject::connect(&shown.rows(), &QAbstractItemModel::dataChanged, [&] { ++changed; });
    ZezuzozTask moved = taskNamed("ATL-7");
    moved.activity.insert(moved.activity.begin(), ActivityItem{"Tarvo 1", "Finished step 2", "now"});
    useTasks({moved});
    settle();
    QTest::qWait(0);
    settle();
    EXPECT_EQ_SOON(inserted, 1);
    EXPECT_EQ_SOON(changed, 1) << "only the row that was last changed";
    ASSERT_SOON(box) << "the open reply box is the same box";
    EXPECT_EQ_SOON(box->text(), QStringLiteral("half a thought"));
    EXPECT_EQ_SOON(shown.replyDraft(), QStringLiteral("half a thought"));
}

// Rows are drawn once and blitted after: an edited comment is drawn afresh with its new text, and a
// refresh that changes nothing draws the same rows.
TEST_F(TaskTimelineTest, AnEditedEntryIsDrawnAfreshAndAnUnchangedOneStays)
{
    useTasks({discussed()});
    open("ATL-7", 1600, 900);
    TaskTimeline& shown = timeline();
    const auto drawn = [&shown] {
        shown.list()->viewport()->repaint();
        return shown.list()->viewport()->grab().toImage();
    };
    // The first painting puts the guessed heights right; the rows stand still from then on.
    drawn();
    settle();
    const QImage before = drawn();
    useTasks({taskNamed("ATL-7")});
    settle();
    EXPECT_EQ_SOON(drawn(), before) << "nothing changed";
    ZezuzozTask edited = taskNamed("ATL-7");
    edited.comments.front().text = "Can we keep the old refresh endpoint for two releases, and say so in the notes?";
    useTasks({edited});
    settle();
    EXPECT_SOON(drawn() != before) << "the edited comment shows its new text";
}

TEST_F(TaskTimelineTest, TheReaderKeepsTheirPlaceWhenEntriesArriveAboveIt)
{
    ZezuzozTask task = discussed();
    for (int i = 0; i < 40; ++i)
        task.activity.push_back(ActivityItem{"Tarvo 1", "Finished step " + std::to_string(i), std::to_string(100 + i) + "m"});
    useTasks({task});
    open("ATL-7", 1600, 500);
    TaskTimeline& shown = timeline();
    QScrollArea* scroll = page().scrollArea();
    ASSERT_NE(scroll, nullptr);
    const QPoint listTop = shown.list()->viewport()->mapTo(scroll->widget(), QPoint(0, 0));
    scroll->verticalScrollBar()->setValue(listTop.y() + 400);
    settle();
    const auto topRow = [&] {
        const int viewTop = shown.list()->viewport()->mapFrom(scroll->viewport(), QPoint(0, 0)).y();
        const QModelIndex index = shown.list()->indexAt(QPoint(1, viewTop));
        return std::make_pair(shown.rows().rows()[std::size_t(index.row())].key(), shown.list()->visualRect(index).top() - viewTop);
    };
    const auto before = topRow();
    task.comments.push_back(comment(ZezuzozData::oskar(), "From long ago", "9d", "c-old"));
    useTasks({task});
    settle();
    QTest::qWait(0);
    settle();
    EXPECT_EQ_SOON(shown.rows().rows().front().key(), "comment:c-old") << "the new entry is the oldest";
    EXPECT_EQ_SOON(topRow(), before) << "the row at the top of the view stays where it was";
}

TEST_F(TaskTimelineTest, GitHubCommentsOpenTheirOwnSecurePageOnly)
{
    ZezuzozTask task = sampleTask("ATL-9", TaskState::reviewing);
    Comment review{ZezuzozData::pebblecat(), "Pin the algorithm.", "40m", std::string("Review \u00B7 requested changes")};
    review.source = "github";
    review.url = "https://github.com/acme/web/pull/489#pullrequestreview-1";
    Comment unsafe = review;
    unsafe.text = "Looks fine.";
    unsafe.when = "30m";
    unsafe.url = "file:///etc/passwd";
    task.comments = {review, unsafe};
    useTasks({task});
    std::vector<QUrl> opened;
    state().operations().openInBrowser = [&](const QUrl& address) { opened.push_back(address); };
    open("ATL-9");
    TaskTimeline& shown = timeline();
    ASSERT_EQ(shown.rows().rowCount(), 2);
    auto* delegate = qobject_cast<TimelineDelegate*>(shown.list()->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    const auto linkOf = [&](int row) -> std::optional<QRectF> {
        const TimelineRowLayout laid = delegate->layout(shown.rows().rows()[std::size_t(row)]);
        for (const TimelinePiece& piece : laid.pieces())
            if (piece.kind == TimelinePiece::Kind::githubLink)
                return piece.rect;
        return std::nullopt;
    };
    const std::optional<QRectF> link = linkOf(0);
    ASSERT_TRUE(link);
    EXPECT_FALSE(linkOf(1)) << "a page that is not https has no link";
    const QPoint at = shown.list()->visualRect(shown.rows().index(0)).topLeft() + link->center().toPoint();
    QTest::mouseClick(shown.list()->viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://github.com/acme/web/pull/489#pullrequestreview-1")));
    render("github");
}

TEST_F(TaskTimelineTest, TheScriptedDemoOpensAndClosesReplyBoxes)
{
    useTasks({discussed()});
    open("ATL-7");
    state().script().post(TaskTimeline::demoReply.toStdString(), QStringLiteral("open"));
    settle();
    EXPECT_EQ_SOON(timeline().replyingTo(), "c-root");
    state().script().post(TaskTimeline::demoReply.toStdString(), QStringLiteral("c-l"));
    settle();
    EXPECT_EQ_SOON(timeline().replyingTo(), "c-line");
    state().script().post(TaskTimeline::demoReply.toStdString(), QStringLiteral("nothing-like-it"));
    settle();
    EXPECT_SOON(!timeline().replyingTo());
}

TEST_F(TaskTimelineTest, ALiveReplyIsOneCommentMessageAndOfflineItIsKept)
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    Wire::Comment root;
    root.id = "k1";
    root.author = "mira";
    root.text = "Is the alias still needed?";
    first.tasks[0].comments = {root};
    goLiveWith(first);
    open("t1");
    TaskTimeline& shown = timeline();
    ASSERT_EQ(shownKeys(), (std::vector<std::string>{"comment:k1"}));
    shown.openReply("k1");
    settle();
    QTest::keyClicks(shown.replyBox()->findChild<QPlainTextEdit*>(QStringLiteral("timeline.replyField")), QStringLiteral(" Yes, for one release "));
    EXPECT_TRUE(shown.sendReply());
    EXPECT_EQ(sentOne(), parsed(R"({"type":"task.comment","id":"t1","text":"Yes, for one release","replyTo":"k1"})"));
    EXPECT_TRUE(shown.replyDraft().isEmpty());

    QTest::keyClicks(shown.replyBox()->findChild<QPlainTextEdit*>(QStringLiteral("timeline.replyField")), QStringLiteral("offline words"));
    dropConnection();
    EXPECT_FALSE(shown.sendReply());
    EXPECT_EQ(shown.replyDraft(), QStringLiteral("offline words")) << "an unsent reply is kept";
    EXPECT_EQ(toastText(), "You're offline: not sent");
}

TEST_F(TaskTimelineTest, TheMemoriesCardListsEachMemoryAndOpensItsGoalHighlighted)
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    const auto memory = [](std::string id, Wire::MemoryScopeKind kind, std::optional<std::string> key, std::string text,
                           Wire::MemoryStatus status, std::uint64_t at) {
        Wire::Memory made;
        made.id = std::move(id);
        made.scope = {kind, std::move(key)};
        made.text = std::move(text);
        made.status = status;
        made.source.task = "t1";
        made.createdAt = at;
        return made;
    };
    Wire::Memory gotcha = memory("m2", Wire::MemoryScopeKind::repo, "acme/web", "Archived gotcha", Wire::MemoryStatus::archived, 2);
    gotcha.kind = Wire::MemoryKind::gotcha;
    Wire::Memory elsewhere = memory("m9", Wire::MemoryScopeKind::org, std::nullopt, "Another task's", Wire::MemoryStatus::active, 3);
    elsewhere.source.task = "t2";
    first.memories = std::vector<Wire::Memory>{memory("m1", Wire::MemoryScopeKind::goal, "g2", "\nLives in Polish\nsecond line",
                                                      Wire::MemoryStatus::active, 1),
                                               gotcha, elsewhere};
    goLiveWith(first);
    open("t1");
    TaskTimeline& shown = timeline();
    ASSERT_EQ(shownKeys(), (std::vector<std::string>{"memories"}));
    auto* delegate = qobject_cast<TimelineDelegate*>(shown.list()->itemDelegate());
    EXPECT_EQ(delegate->width(), shown.list()->viewport()->width()) << "a lone row is drawn across the whole list";
    const TimelineRowLayout laid = delegate->layout(shown.rows().rows()[0]);
    std::vector<QString> texts;
    std::vector<const TimelinePiece*> lines;
    bool struck = false;
    for (const TimelinePiece& piece : laid.pieces()) {
        if (piece.kind == TimelinePiece::Kind::text)
            texts.push_back(piece.text);
        if (piece.kind == TimelinePiece::Kind::text && piece.text == QStringLiteral("Archived gotcha"))
            struck = piece.font.strikeOut() && piece.stroke == Theme::textFaint;
        if (piece.kind == TimelinePiece::Kind::memoryLine)
            lines.push_back(&piece);
    }
    EXPECT_EQ(texts, (std::vector<QString>{QStringLiteral("Remembered 2 things"), QStringLiteral("Fact"), QStringLiteral("Lives in Polish"),
                                           QStringLiteral("Gotcha"), QStringLiteral("Archived gotcha")}));
    EXPECT_TRUE(struck) << "an archived memory is struck through and faint";
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->help, QStringLiteral("Show it in the goal's Memory section"));
    render("memories");

    struct Click {
        std::size_t line;
        std::string memory;
        std::string goal;
    };
    for (const Click& click : {Click{0, "m1", "Polish"}, Click{1, "m2", "Launch"}, Click{1, "m2", "Launch"}}) {
        state().setDestination(Destination(Destination::Kind::inbox));
        const QPoint at = shown.list()->visualRect(shown.rows().index(0)).topLeft() + lines[click.line]->rect.center().toPoint();
        QTest::mouseClick(shown.list()->viewport(), Qt::LeftButton, {}, at);
        EXPECT_EQ(state().popovers().highlightedMemory(), click.memory);
        EXPECT_EQ(state().navigation().destination().kind(), Destination::Kind::goal);
        EXPECT_EQ(state().navigation().destination().payload(), click.goal);
    }
}

} // namespace
