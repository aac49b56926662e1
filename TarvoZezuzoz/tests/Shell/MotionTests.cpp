// The window's overlays coming and going with motion allowed: each shows its final state at once,
// takes input from its first moment, leaves a picture that lets the pointer through, and a second
// change while one runs ends in the newest state with nothing stale left over. Waits have deadlines.

#include "ShellFixture.h"

#include <TarvoZezuzoz/Models/Palette.h>
#include <TarvoZezuzoz/Platform/Transition.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/ProofLightbox.h>
#include <TarvoZezuzoz/State/Sheets.h>
#include <TarvoZezuzoz/Views/Shell/DestinationRouter.h>
#include <TarvoZezuzoz/State/CommandPalette.h>

#include <QPointer>

#include <algorithm>
#include <functional>

namespace {

using namespace shelltest;

class MotionTest : public ShellFixture {
protected:
    MotionTest()
    {
        launch({"app", "-mock", "YES"});
        settle();
    }

    // The overlay of that name on screen: one that went may wait a moment to be deleted.
    QWidget* shown(const QString& name)
    {
        for (QWidget* widget : window().findChildren<QWidget*>(name))
            if (widget->isVisibleTo(&window()))
                return widget;
        return nullptr;
    }

    // Applies the change to the window at once, with no turn of the event loop in which a transition
    // could run on.
    void change(const std::function<void(AppState&)>& step)
    {
        step(state());
        window().flush();
    }
};

struct OverlayRow {
    const char* name;
    std::function<void(AppState&)> open;
    std::function<void(AppState&)> close;
    // The overlay's own widget, and the widget its leaving picture lies over.
    const char* layer;
    std::function<QWidget*(MainWindow&)> host;
};

QWidget* workspaceOf(MainWindow& window)
{
    return window.findChild<QWidget*>(QStringLiteral("workspace"));
}

const std::vector<OverlayRow>& overlayRows()
{
    static const std::vector<OverlayRow> rows{
        {"command palette", [](AppState& state) { state.palette().togglePalette(); }, [](AppState& state) { state.palette().togglePalette(); }, "palette.layer",
         workspaceOf},
        {"lightbox", [](AppState& state) { state.showLightbox(ProofLightbox{ProofLightbox::Diagram{"flowchart LR\n a --> b", "Flow"}}); },
         [](AppState& state) { state.closeLightbox(); }, "lightbox.layer", workspaceOf},
        {"toast", [](AppState& state) { state.showToast("Saved", "checkmark.circle.fill", Palette::merged); },
         [](AppState& state) { state.setToast(std::nullopt); }, "toast", workspaceOf},
        {"task panel",
         [](AppState& state) {
             state.navigation().setTaskOpening(::Navigation::TaskOpening::panel);
             state.navigation().setSelectedTask(std::string(Navigation::startTask));
             state.navigation().setShowInspector(true);
         },
         [](AppState& state) { state.navigation().setShowInspector(false); }, "inspector.docked",
         [](MainWindow& window) { return window.findChild<QWidget*>(QStringLiteral("centralArea")); }},
        {"goal editor", [](AppState& state) { state.sheets().setGoalSheet(MachineSheet::makeNew()); },
         [](AppState& state) { state.sheets().setGoalSheet(std::nullopt); }, "GoalEditorView",
         [](MainWindow& window) -> QWidget* { return window.findChild<DestinationRouter*>(); }},
    };
    return rows;
}

TEST_F(MotionTest, EachOverlayIsThereAtOnceAndSettlesWithoutItsEffect)
{
    for (const OverlayRow& row : overlayRows()) {
        SCOPED_TRACE(row.name);
        Motion::shared().setReduced(false);
        change(row.open);
        QWidget* layer = shown(QString::fromLatin1(row.layer));
        ASSERT_NE(layer, nullptr);
        EXPECT_NE(layer->graphicsEffect(), nullptr) << "it is drawn on its way in";
        EXPECT_TRUE(QTest::qWaitFor([&] { return layer->graphicsEffect() == nullptr; }, 20000)) << "and drawn plainly once in";
        change(row.close);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Transitions::leaving(*row.host(window()), QString::fromLatin1(row.layer)); }, 20000));
    }
}

TEST_F(MotionTest, ClosingRightAfterOpeningEndsClosedWithNoOverlayLeft)
{
    for (const OverlayRow& row : overlayRows()) {
        SCOPED_TRACE(row.name);
        Motion::shared().setReduced(false);
        change(row.open);
        ASSERT_NE(shown(QString::fromLatin1(row.layer)), nullptr);
        change(row.close);
        QWidget* host = row.host(window());
        const QString name = QString::fromLatin1(row.layer);
        EXPECT_EQ(shown(name), nullptr) << "the overlay itself goes at once";
        ASSERT_TRUE(Transitions::leaving(*host, name)) << "a picture of it leaves";
        const QPoint middle = host->rect().center();
        QWidget* under = host->childAt(middle);
        EXPECT_TRUE(!under || !under->objectName().endsWith(QStringLiteral(".leaving"))) << "the picture lets the pointer through";
        EXPECT_TRUE(QTest::qWaitFor([&] { return !Transitions::leaving(*host, name); }, 20000));
        EXPECT_EQ(shown(name), nullptr);
        EXPECT_FALSE(Transitions::leaving(*host, name));
    }
}

TEST_F(MotionTest, OpeningAgainWhileTheLastOneLeavesEndsOpenWithThePictureGone)
{
    for (const OverlayRow& row : overlayRows()) {
        SCOPED_TRACE(row.name);
        Motion::shared().setReduced(false);
        change(row.open);
        change(row.close);
        QWidget* host = row.host(window());
        const QString name = QString::fromLatin1(row.layer);
        ASSERT_TRUE(Transitions::leaving(*host, name));
        change(row.open);
        QPointer<QWidget> layer = shown(name);
        ASSERT_NE(layer, nullptr);
        EXPECT_FALSE(Transitions::leaving(*host, name)) << "the leaving picture gives way to the overlay at once";
        EXPECT_TRUE(QTest::qWaitFor([&] { return layer && layer->graphicsEffect() == nullptr; }, 20000));
        const QList<QWidget*> named = window().findChildren<QWidget*>(name);
        EXPECT_EQ(std::ranges::count_if(named, [&](const QWidget* each) { return each->isVisibleTo(&window()); }), 1) << "no stale overlay";
        change(row.close);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !Transitions::leaving(*host, name); }, 20000));
    }
}

TEST_F(MotionTest, WithMotionReducedOverlaysComeAndGoAtOnce)
{
    for (const OverlayRow& row : overlayRows()) {
        SCOPED_TRACE(row.name);
        Motion::shared().setReduced(true);
        change(row.open);
        QWidget* layer = shown(QString::fromLatin1(row.layer));
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->graphicsEffect(), nullptr);
        change(row.close);
        EXPECT_EQ(shown(QString::fromLatin1(row.layer)), nullptr);
        EXPECT_FALSE(Transitions::leaving(*row.host(window()), QString::fromLatin1(row.layer)));
    }
}

} // namespace
