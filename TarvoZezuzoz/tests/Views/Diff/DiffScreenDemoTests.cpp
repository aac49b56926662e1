// The review screen in demo mode, on the sample changes: commits and the strip, made-up hunks after
// a delay, the tree width kept across screens, the demo steps, and the task page's Changes tab.

#include <TarvoZezuzoz/Components/Spinner.h>
#include <TarvoZezuzoz/Components/Task/TaskProgressFooter.h>
#include <TarvoZezuzoz/Models/Diff/SampleDiffs.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/WindowLayout.h>
#include <TarvoZezuzoz/Views/Diff/LineComments.h>
#include <TarvoZezuzoz/Views/TaskPage/TaskFocusView.h>
#include <TarvoZezuzoz/Views/TaskPage/TaskPageTabBar.h>
#include <TarvoZezuzoz/tests/Views/Diff/DiffScreenFixture.h>
#include <TarvoZezuzoz/tests/Support/DrawnTexts.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>
#include <TarvoZezuzoz/State/TaskOperations.h>

#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>
#include <QTest>

#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

namespace diffscreentest {
namespace {

using namespace std::chrono_literals;

class DiffScreenDemo : public DiffScreenFixture {
protected:
    void play(const QStringList& parts) { emit state().script().posted(QString::fromLatin1(DiffView::demoNotice), parts, {}); }
    std::string joseFirstSHA() { return view().commits().front().sha; }
};

// The horizontal runs of ink across a picture, left to right: the columns where some pixel differs
// plainly from `ground`, joined where fewer than three columns part them.
std::vector<std::pair<int, int>> inkRuns(const QImage& picture, const QColor& ground)
{
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < picture.width(); ++x) {
        bool ink = false;
        for (int y = 0; y < picture.height() && !ink; ++y) {
            const QColor seen = picture.pixelColor(x, y);
            ink = std::abs(seen.red() - ground.red()) + std::abs(seen.green() - ground.green()) + std::abs(seen.blue() - ground.blue()) > 60;
        }
        if (!ink)
            continue;
        if (!runs.empty() && x - runs.back().second <= 3)
            runs.back().second = x;
        else
            runs.emplace_back(x, x);
    }
    return runs;
}

// The commit menu reads its symbol, a gap, the subject in the text colour and the counter muted
// beside it, in both schemes, with and without a picked commit.
TEST_F(DiffScreenDemo, TheCommitMenuMutesItsCounterBesideTheSubject)
{
    DiffView& screen = open("ATL-141");
    QToolButton* menu = screen.toolbar()->commitMenuButton();
    for (const int step : {0, 1}) {
        screen.stepCommit(step);
        const QString subject = step == 0 ? QStringLiteral("All changes") : QStringLiteral("Sign and verify tokens with jose");
        const QString counter = screen.toolbar()->commitCounterText();
        for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
            SCOPED_TRACE(std::string(schemeName(scheme)) + ' ' + counter.toStdString());
            screen.window()->setPalette(Theme::palette(scheme));
            Theme::schemeChanged();
            QCoreApplication::processEvents();
            DrawnTexts drawn(menu->size());
            menu->render(&drawn);
            std::set<QString> subjectInks;
            QString counterDrawn;
            std::set<QString> counterInks;
            for (const DrawnRun& run : drawn.runs()) {
                if (run.text.contains(subject)) {
                    subjectInks.insert(run.ink.name());
                } else if (!run.text.trimmed().isEmpty()) {
                    counterDrawn += run.text;
                    counterInks.insert(run.ink.name());
                }
            }
            EXPECT_EQ(subjectInks, std::set<QString>{Theme::text.in(scheme).name()}) << "the subject drawn on its own";
            EXPECT_EQ(counterDrawn, counter);
            EXPECT_EQ(counterInks, std::set<QString>{Theme::textMuted.in(scheme).name()});
            const QImage picture = menu->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const double ratio = picture.devicePixelRatio();
            const std::vector<std::pair<int, int>> runs = inkRuns(picture, picture.pixelColor(int(2 * ratio), picture.height() / 2));
            ASSERT_GE(runs.size(), 2u);
            EXPECT_GE((runs[1].first - runs[0].second - 1) / ratio, 4.0) << "a gap between the symbol and the subject";
        }
    }
}

TEST_F(DiffScreenDemo, TheSampleChangesShowWithTheirCommitsAndStrip)
{
    ASSERT_TRUE(state().taskSource().task("ATL-141"));
    DiffView& screen = open("ATL-141");
    EXPECT_EQ(screen.status(), DiffView::Status::files);
    EXPECT_EQ(screen.files().size(), 9u);
    EXPECT_EQ(screen.selected(), "lib/auth/jwt.ts");
    EXPECT_EQ(screen.toolbar()->fileCountText(), "9 files");
    EXPECT_EQ(screen.toolbar()->totalsText(), QStringLiteral("+170 \u2212128"));
    EXPECT_EQ(screen.toolbar()->commitCounterText(), "3 commits");
    EXPECT_FALSE(screen.toolbar()->previousButton()->isEnabled());
    EXPECT_TRUE(screen.toolbar()->nextButton()->isEnabled());
    EXPECT_TRUE(screen.toolbar()->threadsToggle()->isVisibleTo(&screen));
    EXPECT_FALSE(screen.commitStrip()->isVisibleTo(&screen));

    QTest::mouseClick(screen.toolbar()->nextButton(), Qt::LeftButton);
    EXPECT_EQ(screen.toolbar()->commitCounterText(), "1/3");
    EXPECT_TRUE(screen.readOnly());
    EXPECT_EQ(pathsOf(screen.files()), std::vector<std::string>{"lib/auth/jwt.ts"});
    EXPECT_FALSE(screen.toolbar()->threadsToggle()->isVisibleTo(&screen)) << "no threads while one commit shows";
    EXPECT_TRUE(screen.filesView()->isReadOnly());
    ASSERT_TRUE(screen.commitStrip()->isVisibleTo(&screen));
    EXPECT_EQ(screen.commitStrip()->subjectText(), "Sign and verify tokens with jose");
    EXPECT_EQ(screen.commitStrip()->shortSHAText(), QString::fromStdString(joseFirstSHA().substr(0, 7)));
    EXPECT_EQ(screen.commitStrip()->bylineText(), "Tarvo-2 committed 1 hour ago");
    EXPECT_EQ(screen.reviewBar()->layoutShown(), DiffNotes::BarLayout::commitNotice);

    screen.stepCommit(2);
    EXPECT_EQ(screen.toolbar()->commitCounterText(), "3/3");
    EXPECT_FALSE(screen.toolbar()->nextButton()->isEnabled());
    EXPECT_TRUE(screen.commitStrip()->bodyText().isEmpty()) << "the third commit has no body";
    EXPECT_EQ(screen.selected(), "lib/auth/jwt.ts") << "the picked file stays picked";
    EXPECT_EQ(screen.current()->path(), "package.json") << "and the commit's first file with hunks shows";
    screen.choose(std::nullopt);
    EXPECT_EQ(screen.current()->path(), "lib/auth/jwt.ts");
}

TEST_F(DiffScreenDemo, TheCommitMenuListsAllChangesAndEveryCommit)
{
    DiffView& screen = open("ATL-141");
    QMenu* menu = screen.toolbar()->commitMenu();
    const auto actions = menu->actions();
    ASSERT_EQ(actions.size(), 5);
    EXPECT_EQ(actions[0]->text(), "All changes");
    EXPECT_TRUE(actions[0]->isChecked());
    EXPECT_TRUE(actions[1]->isSeparator());
    const std::string second = screen.commits()[1].sha;
    EXPECT_EQ(actions[3]->text(), QStringLiteral("2. Await the async token helpers at every call site   %1   +31 \u221224")
                                      .arg(QString::fromStdString(second.substr(0, 7))));
    actions[3]->trigger();
    EXPECT_EQ(screen.commit(), second);
    EXPECT_TRUE(screen.toolbar()->commitMenu()->actions()[3]->isChecked());
    EXPECT_FALSE(screen.toolbar()->commitMenu()->actions()[0]->isChecked());
}

// A sample file listed without its hunks asks for them from its "Load diff" button only, and turns
// a spinner above its text while they load.
TEST_F(DiffScreenDemo, ACollapsedFileLoadsItsHunksFromItsLoadButtonOnly)
{
    const auto& sample = ZezuzozData::sampleFiles("ATL-141");
    const auto session = std::ranges::find(sample, std::string("lib/auth/session.ts"), &DiffFile::path);
    ASSERT_NE(session, sample.end());
    ASSERT_TRUE(session->hunks().empty());
    DiffFilesView files;
    files.resize(900, 500);
    files.setFiles({*session}, "ATL-141");
    files.setCollapsedFiles(true, {});
    files.show();
    settle();
    QSignalSpy asked(&files, &DiffFilesView::loadRequested);
    const std::optional<QRect> header = files.fileHeaderRect("lib/auth/session.ts");
    ASSERT_TRUE(header);
    // The placeholder lies under the header: its text above the centre, the button just below it.
    const int middle = header->bottom() + 1 + int(files.layout().metrics().placeholder / 2);
    QTest::mouseClick(files.viewport(), Qt::LeftButton, {}, QPoint(files.viewport()->width() / 2, middle - 30));
    EXPECT_EQ(asked.count(), 0) << "the text is not the button";
    QTest::mouseClick(files.viewport(), Qt::LeftButton, {}, QPoint(files.viewport()->width() / 2, middle + 16));
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(asked.front().front().toString(), QStringLiteral("lib/auth/session.ts"));
    files.setCollapsedFiles(true, {"lib/auth/session.ts"});
    const auto* spinner = files.viewport()->findChild<Spinner*>(QStringLiteral("diff.fileLoading"));
    ASSERT_NE(spinner, nullptr) << "a loading file shows a spinner";
    EXPECT_TRUE(spinner->isVisible());
    EXPECT_TRUE(spinner->isSpinning());
    EXPECT_LT(spinner->geometry().bottom(), middle) << "the spinner stands above the text";
    files.setCollapsedFiles(true, {});
    EXPECT_EQ(files.viewport()->findChild<Spinner*>(QStringLiteral("diff.fileLoading")), nullptr);
}

// The file column shows the picked file alone, from its top.
TEST_F(DiffScreenDemo, PickingAFileShowsItAloneFromItsTop)
{
    DiffView& screen = open("ATL-144");
    const auto files = screen.files();
    ASSERT_GE(files.size(), 2u);
    screen.pick(*std::ranges::find(files, std::string("lib/generated/routes.ts"), &DiffFile::path));
    settle();
    EXPECT_EQ_SOON(pathsOf(screen.filesView()->files()), std::vector<std::string>{"lib/generated/routes.ts"});
    QScrollBar* bar = screen.filesView()->verticalScrollBar();
    bar->setValue(1800);
    ASSERT_GT(bar->value(), 0);
    const auto other = std::ranges::find_if(files, [](const DiffFile& file) { return file.path() != "lib/generated/routes.ts"; });
    screen.pick(*other);
    settle();
    EXPECT_EQ_SOON(pathsOf(screen.filesView()->files()), std::vector<std::string>{other->path()});
    EXPECT_EQ_SOON(bar->value(), 0) << "a picked file starts at its top";
}

TEST_F(DiffScreenDemo, AFileWithoutHunksGetsMadeUpOnesAfterADelayAndOnlyOnce)
{
    DiffView& screen = open("ATL-141");
    const auto files = screen.files();
    const DiffFile& session = *std::ranges::find(files, std::string("lib/auth/session.ts"), &DiffFile::path);
    const std::size_t pendingBefore = clock.pendingCount();
    screen.pick(session);
    EXPECT_EQ(screen.selected(), "lib/auth/session.ts");
    EXPECT_TRUE(screen.loadingPaths().contains("lib/auth/session.ts"));
    settle();
    EXPECT_EQ_SOON(pathsOf(screen.filesView()->files()), std::vector<std::string>{"lib/auth/session.ts"}) << "the picked file alone";
    const auto* spinner = screen.filesView()->viewport()->findChild<Spinner*>(QStringLiteral("diff.fileLoading"));
    ASSERT_NE(spinner, nullptr);
    EXPECT_TRUE(spinner->isVisible());
    screen.pick(session);
    EXPECT_EQ(clock.pendingCount(), pendingBefore + 1) << "picking it again starts no second load";
    clock.advance(599ms);
    EXPECT_TRUE(screen.hunks(session).empty());
    clock.advance(1ms);
    EXPECT_FALSE(screen.loadingPaths().contains("lib/auth/session.ts"));
    ASSERT_EQ(screen.hunks(session).size(), 1u);
    EXPECT_EQ(screen.hunks(session).front().lines().size(), 4u);
    settle();
    const auto& shown = screen.filesView()->files();
    const auto inView = std::ranges::find(shown, std::string("lib/auth/session.ts"), &DiffFile::path);
    ASSERT_NE(inView, shown.end());
    EXPECT_EQ(inView->hunks().size(), 1u) << "the files column shows the loaded hunks";
}

TEST_F(DiffScreenDemo, AScreenClosedBeforeItsHunksArriveTakesNothing)
{
    DiffView& screen = open("ATL-141");
    const auto files = screen.files();
    screen.pick(*std::ranges::find(files, std::string("middleware.ts"), &DiffFile::path));
    closeView();
    clock.advance(1s);
    SUCCEED() << "the delayed load ended with its screen";
}

TEST_F(DiffScreenDemo, TheTreeWidthIsKeptWithinItsBoundsAcrossScreens)
{
    DiffView& screen = open("ATL-141");
    EXPECT_EQ(screen.treeWidth(), 280);
    EXPECT_EQ(screen.fileTree()->parentWidget()->width(), 280);
    screen.setTreeWidth(900);
    EXPECT_EQ(screen.treeWidth(), 560);
    DiffView& again = open("ATL-141");
    EXPECT_EQ(again.treeWidth(), 560);
    EXPECT_EQ(again.fileTree()->parentWidget()->width(), 560);
    again.setTreeWidth(12);
    EXPECT_EQ(again.treeWidth(), 180);
}

TEST_F(DiffScreenDemo, DraggingTheHandleFollowsThePointerWithinTheBoundsAndForgetsTheExcess)
{
    DiffView& screen = open("ATL-141");
    DiffResizeHandle* handle = screen.resizeHandle();
    ASSERT_TRUE(handle->isVisibleTo(&screen));
    const auto handleMiddle = [&] { return handle->geometry().x() + handle->width() / 2; };
    EXPECT_EQ(handleMiddle(), 280);
    const QPoint grip = handle->rect().center();
    // The drag is measured on the screen: the handle itself moves with the tree.
    const QPoint pressedAt = handle->mapToGlobal(grip);
    const auto moveTo = [&](int dx) {
        const QPoint global = pressedAt + QPoint(dx, 0);
        QMouseEvent move(QEvent::MouseMove, QPointF(handle->mapFromGlobal(global)), QPointF(global), Qt::NoButton,
            Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &move);
    };
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, grip);
    moveTo(0);
    EXPECT_EQ(screen.treeWidth(), 280) << "a drag under a point changes nothing";
    moveTo(500);
    EXPECT_EQ(screen.treeWidth(), 560);
    moveTo(400);
    EXPECT_EQ(screen.treeWidth(), 460) << "turning back takes effect at once";
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, handle->mapFromGlobal(pressedAt + QPoint(400, 0)));
    EXPECT_EQ(DiffView(state(), "ATL-141").treeWidth(), 460) << "the width is kept for the next screen";
    EXPECT_EQ(handleMiddle(), 460);
}

TEST_F(DiffScreenDemo, ATaskWithoutSampleChangesShowsEmptyAndAnUnknownTaskHidesTheScreen)
{
    ASSERT_FALSE(state().taskSource().tasks().empty());
    const std::string other = state().taskSource().tasks().front().id == "ATL-141" ? state().taskSource().tasks().back().id : state().taskSource().tasks().front().id;
    DiffView& plain = open(other);
    EXPECT_EQ(plain.status(), DiffView::Status::empty);
    EXPECT_FALSE(plain.toolbar()->commitMenuButton()->isVisibleTo(&plain));
    EXPECT_EQ(plain.toolbar()->fileCountText(), "0 files");
    DiffView& unknown = open("NOPE-1");
    EXPECT_TRUE(unknown.isHidden());
}

TEST_F(DiffScreenDemo, DemoStepsPickSelectCommentAndSubmit)
{
    DiffView& screen = open("ATL-141", {1200, 900});
    play({"file", "package.json"});
    EXPECT_EQ(screen.selected(), "package.json");
    play({"file", "no/such.file"});
    EXPECT_EQ(screen.selected(), "package.json") << "a path the files lack changes nothing";
    play({"comment"});
    EXPECT_FALSE(screen.composing()) << "no selection, no composer";
    play({"select", "40", "x"});
    ASSERT_TRUE(screen.selection());
    EXPECT_EQ(*screen.selection(), (LineSelection{"package.json", 3, 3})) << "held to the last row";
    play({"select", "-3", "2"});
    EXPECT_EQ(*screen.selection(), (LineSelection{"package.json", 0, 2}));
    play({"comment"});
    ASSERT_TRUE(screen.composing());
    ASSERT_TRUE(waitFor([&] { return screen.findChild<LineCommentComposer*>() != nullptr; }));
    play({"type", "Pin the version: 5.9.6"});
    play({"add"});
    const auto draft = state().operations().reviewDraft("ATL-141");
    ASSERT_EQ(draft->notes().size(), 1u);
    EXPECT_EQ(draft->notes()[0].note.text, "Pin the version: 5.9.6") << "the rest keeps its colons";
    EXPECT_EQ(draft->notes()[0].note.path, "package.json");
    EXPECT_FALSE(screen.composing());
    play({"summary", "Looks good: one nit"});
    EXPECT_EQ(draft->summary(), "Looks good: one nit");
    play({"submit"});
    EXPECT_TRUE(state().operations().reviewDraft("ATL-141")->isEmpty()) << "demo mode records the review and empties the draft";
}

// Editing a note closes the open composer but keeps the rows it was for selected.
TEST_F(DiffScreenDemo, EditingANoteKeepsTheSelection)
{
    DiffView& screen = open("ATL-141", {1200, 900});
    play({"file", "package.json"});
    play({"select", "0", "0"});
    play({"comment"});
    play({"type", "First"});
    play({"add"});
    play({"select", "1", "2"});
    play({"comment"});
    ASSERT_TRUE(screen.composing());
    DraftNoteCard* card = nullptr;
    ASSERT_TRUE(waitFor([&] { return (card = screen.findChild<DraftNoteCard*>()) != nullptr; }));
    card->startEditing();
    settle();
    EXPECT_SOON(!screen.composing());
    ASSERT_SOON(screen.selection());
    EXPECT_EQ_SOON(*screen.selection(), (LineSelection{"package.json", 1, 2}));
    EXPECT_SOON(card->isEditing());
}

// "type" and "add" need no open composer: the typed text goes on the selected rows of the file shown.
TEST_F(DiffScreenDemo, DemoTypeAndAddWorkWithoutTheComposer)
{
    DiffView& screen = open("ATL-141", {1200, 900});
    play({"file", "package.json"});
    play({"add"});
    EXPECT_TRUE(state().operations().reviewDraft("ATL-141")->notes().empty()) << "no selection, nothing to add";
    play({"select", "1", "2"});
    play({"type", "Pin these"});
    ASSERT_FALSE(screen.composing());
    play({"add"});
    const auto draft = state().operations().reviewDraft("ATL-141");
    ASSERT_EQ(draft->notes().size(), 1u);
    EXPECT_EQ(draft->notes()[0].note.text, "Pin these");
    EXPECT_EQ(draft->notes()[0].note.path, "package.json");
    EXPECT_FALSE(screen.selection()) << "a saved comment clears the selection";
}

TEST_F(DiffScreenDemo, DemoStepsMoveThroughCommitsThreadsAndTheScroll)
{
    DiffView& screen = open("ATL-141", {1000, 500});
    const auto commits = screen.commits();
    struct Row {
        QStringList parts;
        std::optional<std::string> commit;
    };
    const std::vector<Row> rows{
        {{"commit", "1"}, commits[0].sha}, {{"next"}, commits[1].sha}, {{"prev"}, commits[0].sha},
        {{"prev"}, std::nullopt}, {{"prev"}, std::nullopt}, {{"commit", "3"}, commits[2].sha},
        {{"commit", "0"}, std::nullopt}, {{"commit", "9"}, std::nullopt}, {{"commit", "two"}, std::nullopt},
        {{"next"}, commits[0].sha}, {{"Next"}, commits[0].sha}, {{"commit"}, std::nullopt},
    };
    for (const auto& row : rows) {
        play(row.parts);
        EXPECT_EQ(screen.commit(), row.commit) << row.parts.join(QLatin1Char(':')).toStdString();
    }
    play({"threads"});
    EXPECT_FALSE(screen.showThreads());
    play({"threads"});
    EXPECT_TRUE(screen.showThreads());

    QScrollBar* bar = screen.filesView()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    play({"scroll", "bottom"});
    EXPECT_EQ(bar->value(), bar->maximum());
    play({"scroll", "120"});
    EXPECT_EQ(bar->value(), 120);
    play({"scroll", "halfway"});
    EXPECT_EQ(bar->value(), 120);
    emit state().script().posted(QString::fromLatin1(DiffView::demoNotice), QVariant(42), {});
    emit state().script().posted(QString::fromLatin1(DiffView::demoNotice), QVariant(), {});
    play({});
    EXPECT_EQ(bar->value(), 120) << "notices without a list of words change nothing";
}

TEST_F(DiffScreenDemo, TheScriptsDiffVerbReachesTheScreen)
{
    DiffView& screen = open("ATL-141");
    bool finished = false;
    state().script().play("diff:file:package.json;diff:threads", [&finished] { finished = true; });
    ASSERT_TRUE(waitFor([&] {
        clock.advance(ScriptPlayer::stepPause);
        return finished;
    }));
    EXPECT_EQ(screen.selected(), "package.json");
    EXPECT_FALSE(screen.showThreads());
}

// The list's row and the task page's Changes tab show the same change size, with sample files and
// without them.
TEST_F(DiffScreenDemo, TheListAndTheChangesTabShowTheSameChangeSize)
{
    for (const std::string id : {"ATL-141", "ONB-19", "BIL-91"}) {
        const ZezuzozTask* task = state().taskSource().task(id);
        ASSERT_TRUE(task && task->diff) << id;
        const QString listed = TaskProgressFooter(state(), *task, false).text(clock.wallNow());
        TaskFocusView page(state(), id);
        page.resize(1400, 900);
        page.show();
        settle();
        const QString figure = QStringLiteral("+%1 \u2212%2").arg(task->diff->added).arg(task->diff->removed);
        EXPECT_TRUE(listed.endsWith(figure)) << id << " " << listed.toStdString();
        EXPECT_TRUE(page.tabBar()->button(TaskPageTab::diff)->badgeText().endsWith(figure))
            << id << " " << page.tabBar()->button(TaskPageTab::diff)->badgeText().toStdString();
    }
}

TEST_F(DiffScreenDemo, TheTaskPagesChangesTabIsTheReviewScreen)
{
    state().resizeWindow(1600);
    TaskFocusView page(state(), "ATL-141");
    page.resize(1400, 900);
    page.show();
    settle();
    EXPECT_EQ_SOON(page.diffFiles()->size(), 9u) << "the sample changes count on the page as on the screen";
    EXPECT_EQ_SOON(page.commitCount(), int(ZezuzozData::commits("ATL-141", clock.wallNow()).size()));
    TaskPageTabButton& changes = *page.tabBar()->button(TaskPageTab::diff);
    EXPECT_TRUE(changes.canBeChosen());
    EXPECT_NE(changes.badgeText(), QStringLiteral("No changes yet"));
    QTest::mouseClick(&changes, Qt::LeftButton);
    EXPECT_EQ(page.tab(), TaskPageTab::diff);
    settle();
    auto* screen = page.findChild<DiffView*>(QStringLiteral("taskPage.changes"));
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->taskID(), "ATL-141");
    EXPECT_EQ(screen->files().size(), 9u);
}

} // namespace
} // namespace diffscreentest
