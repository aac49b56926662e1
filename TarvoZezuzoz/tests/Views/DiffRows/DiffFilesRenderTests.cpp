// Pictures of the diff files view: a realistic change over several files with a wide line, and a
// large file, in both schemes, once the visible rows are coloured.

#include <TarvoZezuzoz/tests/Support/Renders.h>
#include <TarvoZezuzoz/tests/Views/DiffRows/DiffRowsFixture.h>

#include <memory>

namespace {

std::unique_ptr<QWidget> colouredView(std::vector<DiffFile> files, QSize size, const std::function<void(DiffFilesView&)>& arrange)
{
    auto view = std::make_unique<DiffFilesView>();
    view->resize(size);
    view->setFiles(std::move(files), "render");
    arrange(*view);
    view->grab();
    // The rows drawn are coloured on a worker; the picture waits until they come back.
    EXPECT_TRUE(waitUntil([&] {
        const auto entry = view->entryFor(view->files().front().path());
        return entry && entry->colouredCount() > 0;
    }));
    QCoreApplication::processEvents();
    return view;
}

} // namespace

TEST(DiffFilesRenders, ARealisticChangeOverSeveralFiles)
{
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("diffrows-files"), [] {
        return colouredView(DiffFile::parse(DiffRowsSamples::multiFileDiff()), {900, 900}, [](DiffFilesView& view) {
            view.setReadOnly(false);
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
