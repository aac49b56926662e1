// Pictures of the review screen for a person to look at: the sample task with a pending comment and
// its two threads, a commit picked, and the large generated file, in the light and dark schemes.

#include <TarvoZezuzoz/tests/Support/Renders.h>
#include <TarvoZezuzoz/tests/Views/Diff/DiffScreenFixture.h>
#include <TarvoZezuzoz/State/TaskOperations.h>

#include <QScrollBar>

namespace diffscreentest {
namespace {

class DiffScreenRenders : public DiffScreenFixture {
protected:
    std::unique_ptr<QWidget> screenOf(const std::string& id, const std::function<void(DiffView&)>& arrange)
    {
        auto screen = std::make_unique<DiffView>(state(), id);
        screen->resize(1280, 820);
        screen->show();
        settle();
        arrange(*screen);
        settle();
        return screen;
    }
};

TEST_F(DiffScreenRenders, TheReviewScreenWithACommentAndThreads)
{
    state().operations().reviewDraft("ATL-141")->add(Wire::ReviewNote{"lib/auth/jwt.ts", 14, 15, Wire::DiffSide::new_, "",
        "Could this take the algorithm list from one constant, so sign and verify agree?"});
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("diffscreen-review"), [&] {
        return screenOf("ATL-141", [](DiffView& screen) {
            const auto files = screen.files();
            screen.pick(files.front());
        });
    }));
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("diffscreen-commit"), [&] {
        return screenOf("ATL-141", [](DiffView& screen) { screen.stepCommit(1); });
    }));
}

TEST_F(DiffScreenRenders, ACollapsedSampleFile)
{
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("diffscreen-collapsed"), [&] {
        return screenOf("ATL-141", [](DiffView& screen) {
            const auto files = screen.files();
            screen.pick(*std::ranges::find(files, std::string("lib/auth/session.ts"), &DiffFile::path));
        });
    }));
}

TEST_F(DiffScreenRenders, TheLargeGeneratedFile)
{
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("diffscreen-large"), [&] {
        return screenOf("ATL-144", [](DiffView& screen) {
            const auto files = screen.files();
            screen.pick(*std::ranges::find(files, std::string("lib/generated/routes.ts"), &DiffFile::path));
            screen.filesView()->verticalScrollBar()->setValue(screen.filesView()->verticalScrollBar()->value() + 1800);
        });
    }));
}

} // namespace
} // namespace diffscreentest
