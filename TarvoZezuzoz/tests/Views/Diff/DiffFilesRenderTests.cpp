// Pictures of the diff files view: a realistic change over several files with a wide line, and a
// large file, in both schemes, once the visible rows are coloured.

#include <TarvoZezuzoz/Models/ZezuzozTask.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>
#include <TarvoZezuzoz/tests/Views/Diff/DiffRowsFixture.h>

#include <QLabel>
#include <QMouseEvent>

#include <memory>

namespace {

std::unique_ptr<QWidget> colouredView(std::vector<DiffFile> files, QSize size,
                                      const std::function<void(DiffFilesView&)>& arrange)
{
    auto view = std::make_unique<DiffFilesView>();
    view->resize(size);
    view->setFiles(std::move(files), "render");
    arrange(*view);
    view->grab();
    // The rows drawn are coloured on a worker; the picture waits until their results are in.
    view->renderCache().waitForWorkers();
    QCoreApplication::processEvents();
    return view;
}

} // namespace

TEST(DiffFilesRenders, ARealisticChangeOverSeveralFiles)
{
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("diffrows-files"), [] {
        std::vector<DiffFile> files = DiffFile::parse(DiffRowsSamples::multiFileDiff());
        files[0].step = 2;
        files[1].inProgress = true;
        return colouredView(std::move(files), {900, 900}, [](DiffFilesView& view) {
            ZezuzozTask task;
            task.id = "task-12";
            task.agent = Agent{.name = "Builder"};
            task.plan.push_back(PlanStep{"Retry failed requests", {}, {}, {}});
            task.plan.push_back(PlanStep{"Bound the backoff", {}, {}, {}});
            view.setTask(task);
        });
    }));
}

TEST(DiffFilesRenders, ASelectionWithACardUnderItAndTheHoveredPlus)
{
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("diffrows-review"), [] {
        return colouredView(DiffFile::parse(DiffRowsSamples::multiFileDiff()), {900, 640}, [](DiffFilesView& view) {
            const std::string path = "src/net/Retry.cpp";
            view.setExtras({DiffFilesView::Extra{
                "note", path, 13, [](QWidget* parent) {
                    auto* card = new QLabel(QStringLiteral("Cap the shift before it overflows an int."), parent);
                    card->setMargin(10);
                    card->setStyleSheet(QStringLiteral("background: rgba(91,141,239,0.18); border-radius: 6px;"));
                    return card;
                }}});
            const QPoint from(20, view.rowRect(path, 9)->center().y());
            const QPoint to(20, view.rowRect(path, 13)->center().y());
            for (const auto& [type, point] :
                 {std::pair{QEvent::MouseButtonPress, from}, std::pair{QEvent::MouseMove, to},
                  std::pair{QEvent::MouseButtonRelease, to}}) {
                QMouseEvent event(type, QPointF(point), QPointF(point),
                                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(view.viewport(), &event);
            }
            const QPoint hover(300, view.rowRect(path, 4)->center().y());
            QMouseEvent move(QEvent::MouseMove, QPointF(hover), QPointF(hover), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(view.viewport(), &move);
        });
    }));
}

TEST(DiffFilesRenders, AWideFileScrolledSideways)
{
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("diffrows-wide"), [] {
        return colouredView(DiffFile::parse(DiffRowsSamples::multiFileDiff()), {700, 400}, [](DiffFilesView& view) {
            view.scrollToFile("data/limits.csv");
            view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum() / 2);
        });
    }));
}

TEST(DiffFilesRenders, ALargeFileScrolledIntoItsMiddle)
{
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("diffrows-large"), [] {
        return colouredView(DiffFile::parse(DiffRowsSamples::largeFileDiff(20'000)), {900, 500},
                            [](DiffFilesView& view) { view.verticalScrollBar()->setValue(200'000); });
    }));
}
