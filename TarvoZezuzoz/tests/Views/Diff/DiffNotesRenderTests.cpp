// Pictures of the comment cards, a thread, the review bar in its three layouts and a file with
// comments and a thread among its rows, light and dark, for a person to look at.

#include <TarvoZezuzoz/Views/Diff/ReviewExtras.h>
#include <TarvoZezuzoz/tests/Views/Diff/DiffNotesFixture.h>

#include <QLayout>
#include <QVBoxLayout>

namespace diffnotestest {
namespace {

using namespace std::chrono_literals;

class DiffNotesRenders : public DiffNotesFixture {
protected:
    // Shows the widget in the scheme, waits until its Markdown is written, and saves it.
    bool render(const QString& name, const std::function<std::unique_ptr<QWidget>()>& make)
    {
        bool written = true;
        for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
            const std::unique_ptr<QWidget> widget = make();
            widget->setPalette(Theme::palette(scheme));
            widget->setAutoFillBackground(true);
            widget->show();
            const bool complete = waitUntil([&] {
                for (const MarkdownPreview* preview : widget->findChildren<MarkdownPreview*>())
                    if (preview->isVisibleTo(widget.get()) && !preview->isComplete())
                        return false;
                return true;
            });
            EXPECT_TRUE(complete) << name.toStdString();
            EXPECT_TRUE(waitUntil([&] { return settled(*widget); })) << name.toStdString();
            // A column of cards takes the height its settled cards ask for.
            if (QLayout* layout = widget->layout()) {
                layout->activate();
                const int height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(widget->width()) : layout->totalSizeHint().height();
                widget->resize(widget->width(), height);
            }
            written = drawInScheme(*widget, scheme).save(renderPath(name + QLatin1Char('-') + QLatin1String(schemeName(scheme)))) && written;
        }
        return written;
    }

    // Every card has the height its content asks for.
    static bool settled(const QWidget& widget)
    {
        QCoreApplication::processEvents();
        for (const DiffCardFrame* card : widget.findChildren<DiffCardFrame*>()) {
            if (card->parentWidget()->layout())
                continue;
            const int wanted = card->hasHeightForWidth() ? card->heightForWidth(card->width()) : card->sizeHint().height();
            if (card->height() != wanted)
                return false;
        }
        return true;
    }

    // Cards stacked on a plain ground, as the rows around them would hold them.
    static std::unique_ptr<QWidget> column(const std::function<void(QWidget&, QVBoxLayout&)>& fill, int width = 720)
    {
        auto ground = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(ground.get());
        layout->setContentsMargins(16, 16, 16, 16);
        layout->setSpacing(8);
        fill(*ground, *layout);
        ground->resize(width, ground->sizeHint().height());
        return ground;
    }

    Wire::ReviewThread sampleThread(bool resolved)
    {
        const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(clock.wallNow().time_since_epoch());
        Wire::ReviewThread thread;
        thread.id = resolved ? "th-resolved" : "th-open";
        thread.path = "src/a.ts";
        thread.line = 22;
        thread.startLine = 21;
        thread.resolved = resolved;
        thread.comments = {{"mira", "Could this be **one** call? See [the guide](https://example.com/guide).", std::uint64_t((now - 3h).count())},
                           {"ada", "Done in the next push.", std::uint64_t((now - 26h).count())}};
        return thread;
    }
};

TEST_F(DiffNotesRenders, CommentCards)
{
    useReviewTask();
    draft()->add(reviewNote("src/a.ts", 21, 22, "Guard the **null** case before `parse`."));
    draft()->add(reviewNote("src/auth/session/refresh/very/long/path/TokenRefresher.ts", 140, 140, "Rename this."));
    EXPECT_TRUE(render(QStringLiteral("diffnotes-cards"), [&] {
        return column([&](QWidget& ground, QVBoxLayout& layout) {
            auto* first = new DraftNoteCard(state(), taskID, draft()->notes()[0], &ground);
            layout.addWidget(first);
            auto* editing = new DraftNoteCard(state(), taskID, draft()->notes()[1], &ground);
            layout.addWidget(editing);
            editing->startEditing();
        });
    }));
    EXPECT_TRUE(render(QStringLiteral("diffnotes-composer"), [&] {
        return column([&](QWidget& ground, QVBoxLayout& layout) {
            layout.addWidget(new LineCommentComposer(state(), taskID, "src/a.ts", sampleRows(), {"src/a.ts", 2, 3}, &ground));
            auto* typed = new LineCommentComposer(state(), taskID, "src/a.ts", sampleRows(), {"src/a.ts", 5, 5}, &ground);
            typed->editor().setPlainText(QStringLiteral("Use the shared constant here."));
            layout.addWidget(typed);
        });
    }));
}

TEST_F(DiffNotesRenders, Threads)
{
    useReviewTask();
    EXPECT_TRUE(render(QStringLiteral("diffnotes-threads"), [&] {
        return column([&](QWidget& ground, QVBoxLayout& layout) {
            layout.addWidget(new ReviewThreadCard(state(), taskID, sampleThread(false), &ground));
            layout.addWidget(new ReviewThreadCard(state(), taskID, sampleThread(true), &ground));
            auto outdated = sampleThread(false);
            outdated.id = "th-outdated";
            outdated.outdated = true;
            outdated.side = Wire::DiffSide::old;
            outdated.startLine.reset();
            layout.addWidget(new ReviewThreadCard(state(), taskID, outdated, &ground));
        });
    }));
}

TEST_F(DiffNotesRenders, ReviewBarLayouts)
{
    useReviewTask();
    useTasks({taskNamed(taskID), statetest::sampleTask("T-9", TaskState::merged), statetest::sampleTask("T-10", TaskState::building)});
    draft("T-9")->add(reviewNote("src/a.ts", 1, 1, "one"));
    draft()->add(reviewNote("src/a.ts", 1, 1, "one"));
    draft()->add(reviewNote("src/b.ts", 2, 2, "two"));
    draft()->setSummary("Close; two small things");
    EXPECT_TRUE(render(QStringLiteral("diffnotes-bar"), [&] {
        return column(
            [&](QWidget& ground, QVBoxLayout& layout) {
                layout.addWidget(new ReviewBar(state(), taskID, &ground));
                auto* notice = new ReviewBar(state(), taskID, &ground);
                notice->setPickedCommit(DiffCommit("abc1234def", "Tidy", std::nullopt, "ada", {}, 1, 1, 1, false));
                layout.addWidget(notice);
                layout.addWidget(new ReviewBar(state(), "T-9", &ground));
                layout.addWidget(new ReviewBar(state(), "T-10", &ground));
            },
            1000);
    }));
}

TEST_F(DiffNotesRenders, FileWithCommentsAndAThread)
{
    useReviewTask();
    draft()->add(reviewNote("src/a.ts", 22, 22, "This reads twice; keep one."));
    std::vector<DiffFile> files;
    files.emplace_back("src/a.ts", 4, 1, std::nullopt, std::vector<DiffHunk>{sampleHunk()});
    EXPECT_TRUE(render(QStringLiteral("diffnotes-file"), [&] {
        auto view = std::make_unique<DiffFilesView>();
        view->resize(1000, 760);
        view->setFiles(files, "k");
        view->setExtras(reviewExtras(state(), taskID, files, {sampleThread(false)}, LineSelection{"src/a.ts", 4, 5}, true, false).extras);
        return view;
    }));
}

} // namespace
} // namespace diffnotestest
