// The workspace around the page: the side columns and the task inspector at each width, the panels
// floating over narrow windows and their scrims, the toasts, and the palette and lightbox layers.
// Renders of each state go to PNG files.

#include "ShellFixture.h"

#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/ProofLightbox.h>
#include <TarvoZezuzoz/State/WindowLayout.h>
#include <TarvoZezuzoz/Views/Shared/WorkspaceLayers.h>
#include <TarvoZezuzoz/Views/Shell/Workspace.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>
#include <TarvoZezuzoz/State/CommandPalette.h>
#include <TarvoZezuzoz/State/Composer.h>

namespace {

using namespace shelltest;

class WorkspaceTest : public ShellFixture {
protected:
    WorkspaceTest() { launch({"app", "-mock", "YES"}); }

    void resize(QSize size)
    {
        window(size).resize(size);
        settle();
    }

    // The widget's left edge in window coordinates.
    int leftOf(const QString& name)
    {
        QWidget* widget = find(name);
        return widget ? widget->mapTo(&window(), QPoint(0, 0)).x() : -1;
    }

    void render(const QString& name)
    {
        for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
            window().setPalette(Theme::palette(scheme));
            settle();
            QString file = QStringLiteral("workspace-");
            file += name;
            file += QLatin1Char('-');
            file += QLatin1String(schemeName(scheme));
            EXPECT_TRUE(window().grab().toImage().save(renderPath(file)));
        }
    }
};

TEST_F(WorkspaceTest, SideColumnsFollowTheWidthTheSidebarAndTheRail)
{
    struct Row {
        const char* name;
        QSize size;
        bool rail;
        bool openSidebar;
        const char* column;
        int columnWidth;
        bool floating;
        int slabLeft;
    };
    const Row rows[] = {
        {"wide", {1400, 860}, false, false, "ZezuzozSidebar", 250, false, 250},
        {"wide with the factory rail", {1400, 860}, true, false, "ZezuzozSidebar", 250, false, 310},
        {"narrow", {900, 700}, false, false, "SidebarRail", 68, false, 68},
        {"narrow with the sidebar open", {900, 700}, false, true, "SidebarRail", 68, true, 68},
        {"narrow with rail and sidebar open", {900, 700}, true, true, "SidebarRail", 68, true, 128},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        state().windowLayout().setZezuzozRailPreference(row.rail);
        resize(row.size);
        if (row.openSidebar && state().windowLayout().sidebarCollapsed())
            state().windowLayout().toggleSidebar();
        settle();
        ASSERT_SOON(shows(QString::fromLatin1(row.column)));
        EXPECT_EQ_SOON(find(QString::fromLatin1(row.column))->width(), row.columnWidth);
        EXPECT_EQ_SOON(shows(QStringLiteral("ZezuzozRail")), row.rail);
        EXPECT_EQ_SOON(leftOf(QStringLiteral("slab")), row.slabLeft);
        EXPECT_EQ_SOON(shows(QStringLiteral("sidebar.floating")), row.floating);
        if (row.floating) {
            // The floating sidebar leaves the factory rail free to click.
            EXPECT_EQ(leftOf(QStringLiteral("sidebar.floating")), row.rail ? Workspace::factoryRailWidth : 0);
            render(row.rail ? QStringLiteral("narrow-rail-sidebar") : QStringLiteral("narrow-sidebar"));
        }
        if (row.floating)
            state().windowLayout().toggleSidebar();
    }
    resize({1400, 860});
    render(QStringLiteral("wide-rail"));
}

TEST_F(WorkspaceTest, ClickingTheScrimClosesTheFloatingSidebar)
{
    resize({900, 700});
    state().windowLayout().toggleSidebar();
    settle();
    auto* layer = find<ScrimLayer>(QStringLiteral("sidebar.floating"));
    ASSERT_NE(layer, nullptr);
    QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(layer->width() - 20, layer->height() / 2));
    settle();
    EXPECT_SOON(state().windowLayout().sidebarCollapsed());
    EXPECT_SOON(!shows(QStringLiteral("sidebar.floating")));
}

TEST_F(WorkspaceTest, TheInspectorDocksWhenWideAndFloatsWhenNarrow)
{
    state().navigation().setTaskOpening(::Navigation::TaskOpening::panel);
    state().navigation().setSelectedTask(std::string(::Navigation::startTask));
    struct Row {
        const char* name;
        QSize size;
        bool docked;
    };
    const Row rows[] = {{"wide", {1400, 860}, true}, {"narrow", {900, 700}, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        resize(row.size);
        state().navigation().setShowInspector(true);
        settle();
        EXPECT_EQ_SOON(shows(QStringLiteral("inspector.docked")), row.docked);
        EXPECT_EQ_SOON(shows(QStringLiteral("inspector.floating")), !row.docked);
        ASSERT_SOON(find(QStringLiteral("TaskInspector")) != nullptr);
        if (row.docked) {
            EXPECT_EQ(find(QStringLiteral("inspector.docked"))->width(), Workspace::inspectorWidth);
            render(QStringLiteral("wide-inspector"));
            continue;
        }
        auto* layer = find<ScrimLayer>(QStringLiteral("inspector.floating"));
        EXPECT_EQ(layer->panel()->width(), Workspace::floatingInspectorWidth(state().windowLayout().windowWidth(), state().windowLayout().sidebarSpace()));
        render(QStringLiteral("narrow-inspector"));
        QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(10, layer->height() / 2));
        settle();
        EXPECT_SOON(!state().navigation().showInspector());
        EXPECT_SOON(!shows(QStringLiteral("inspector.floating")));
    }
}

TEST(WorkspaceWidths, TheFloatingInspectorKeepsRoomBesideTheColumns)
{
    struct Row {
        double window;
        double sidebarSpace;
        int width;
    };
    const Row rows[] = {{900, 128, 380}, {720, 128, 380}, {500, 68, 380}, {440, 68, 324}, {100, 68, 0}};
    for (const Row& row : rows)
        EXPECT_EQ(Workspace::floatingInspectorWidth(row.window, row.sidebarSpace), row.width) << row.window;
}

TEST_F(WorkspaceTest, ANewToastReplacesTheOneShown)
{
    resize({1400, 860});
    state().showToast("Merged ATL-147", "checkmark.circle.fill", Palette::merged);
    settle();
    ASSERT_SOON(shows(QStringLiteral("toast")));
    EXPECT_EQ_SOON(labelText(QStringLiteral("toast.text")), QStringLiteral("Merged ATL-147"));
    QWidget* first = find(QStringLiteral("toast"));
    // Centred over the slab, not over the whole window.
    QWidget* workspace = find(QStringLiteral("workspace"));
    const QRect slab(find(QStringLiteral("slab"))->mapTo(workspace, QPoint(0, 0)), find(QStringLiteral("slab"))->size());
    const QRect toast(first->mapTo(workspace, QPoint(0, 0)), first->size());
    EXPECT_NEAR(toast.center().x(), slab.center().x(), 2);
    EXPECT_EQ(toast.top(), ToastStack::topInset);
    render(QStringLiteral("toast"));

    state().showToast("Merged ATL-147", "checkmark.circle.fill", Palette::merged);
    settle();
    EXPECT_SOON(find(QStringLiteral("toast")) != first) << "the same text twice is two toasts";
    state().setToast(std::nullopt);
    settle();
    EXPECT_SOON(!shows(QStringLiteral("toast")));
}

TEST_F(WorkspaceTest, EscapeClosesTheLightboxBeforeThePalette)
{
    resize({1400, 860});
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window(), 20000));
    state().palette().togglePalette();
    settle();
    ASSERT_SOON(shows(QStringLiteral("CommandPalette")));
    render(QStringLiteral("palette"));
    state().showLightbox(ProofLightbox{ProofLightbox::Page{"<p>proof</p>", "Checkout page", false}});
    settle();
    ASSERT_SOON(shows(QStringLiteral("PageViewerView")));
    QWidget* workspace = find(QStringLiteral("workspace"));
    const QObjectList& layers = workspace->children();
    EXPECT_GT(layers.indexOf(find(QStringLiteral("lightbox.layer"))), layers.indexOf(find(QStringLiteral("palette.layer"))))
        << "the lightbox lies above the palette";
    render(QStringLiteral("lightbox"));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    EXPECT_SOON(!state().lightbox().has_value());
    EXPECT_SOON(state().palette().showPalette());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    EXPECT_SOON(!state().palette().showPalette());
    EXPECT_SOON(!shows(QStringLiteral("CommandPalette")));
}

TEST_F(WorkspaceTest, LayersFadeInOnlyWhileMotionIsAllowed)
{
    resize({1400, 860});
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced" : "allowed");
        Motion::shared().setReduced(reduced);
        state().showToast("Saved", "checkmark.circle.fill", Palette::merged);
        settle();
        QWidget* toast = find(QStringLiteral("toast"));
        ASSERT_NE(toast, nullptr);
        EXPECT_EQ(toast->graphicsEffect() != nullptr, !reduced);
        if (!reduced)
            EXPECT_TRUE(QTest::qWaitFor([&] { return toast->graphicsEffect() == nullptr; }, 20000)) << "the fade ends and leaves no effect";
    }
}

TEST_F(WorkspaceTest, TheComposerRisesFromTheBottomAndSinksBackOnlyWhileMotionIsAllowed)
{
    resize({1400, 860});
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced" : "allowed");
        Motion::shared().setReduced(reduced);
        state().composer().setComposing(true);
        settle();
        QWidget* composer = window().router().page();
        ASSERT_EQ(pageName(), QStringLiteral("ComposeView"));
        EXPECT_EQ(composer->graphicsEffect() != nullptr, !reduced);
        if (!reduced) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return composer->y() > 0; }, 20000)) << "it starts below its place";
            EXPECT_TRUE(QTest::qWaitFor([&] { return composer->graphicsEffect() == nullptr; }, 20000));
        }
        EXPECT_EQ(composer->pos(), QPoint(0, 0)) << "it ends where the layout put it";

        state().composer().setComposing(false);
        settle();
        EXPECT_SOON(pageName() != QStringLiteral("ComposeView"));
        auto leaving = [&] { return window().router().findChild<QWidget*>(QStringLiteral("page.leaving")); };
        EXPECT_EQ(leaving() != nullptr, !reduced) << "a picture of the composer sinks over the page";
        if (!reduced)
            EXPECT_TRUE(QTest::qWaitFor([&] { return leaving() == nullptr; }, 20000)) << "and goes once down";
    }
}

struct ProofViewerRow {
    const char* name;
    ProofLightbox proof;
    const char* viewer;
};

std::vector<ProofViewerRow> proofViewerRows()
{
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    return {
        {"page", {ProofLightbox::Page{"<p>x</p>", "Page proof", true}}, "PageViewerView"},
        {"diagram", {ProofLightbox::Diagram{"<svg/>", "Flow"}}, "DiagramViewerView"},
        {"image", {ProofLightbox::Image{picture, "Screenshot", std::nullopt}}, "ProofLightboxView"},
        {"video", {ProofLightbox::Video{QUrl(QStringLiteral("file:///tmp/proof.mp4")), std::nullopt, std::nullopt, "Recording", 0}},
         "ProofLightboxView"},
    };
}

TEST_F(WorkspaceTest, EachProofOpensInItsOwnViewer)
{
    resize({1400, 860});
    for (const ProofViewerRow& row : proofViewerRows()) {
        SCOPED_TRACE(row.name);
        state().showLightbox(row.proof);
        settle();
        EXPECT_SOON(shows(QString::fromLatin1(row.viewer)));
        EXPECT_EQ_SOON(window().findChildren<QWidget*>(QStringLiteral("lightbox.layer")).size(), 1);
    }
    EXPECT_TRUE(shows(QStringLiteral("lightbox.layer")));
    state().closeLightbox();
    settle();
    EXPECT_SOON(!shows(QStringLiteral("lightbox.layer")));
}

// Each viewer lies over the whole workspace, its backdrop to the very edges, and a click there, as
// far out as the workspace's corner, closes it.
TEST_F(WorkspaceTest, EachProofViewerCoversTheWholeWorkspaceAndItsEdgesClose)
{
    resize({1400, 860});
    QWidget* workspace = find(QStringLiteral("workspace"));
    ASSERT_NE(workspace, nullptr);
    for (const ProofViewerRow& row : proofViewerRows()) {
        SCOPED_TRACE(row.name);
        state().showLightbox(row.proof);
        settle();
        auto* viewer = find(QString::fromLatin1(row.viewer));
        ASSERT_NE(viewer, nullptr);
        EXPECT_EQ(QRect(viewer->mapTo(workspace, QPoint(0, 0)), viewer->size()), workspace->rect());
        const QPoint corner = workspace->mapTo(&window(), QPoint(3, 3));
        QWidget* under = window().childAt(corner);
        ASSERT_NE(under, nullptr);
        QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(&window(), corner));
        settle();
        EXPECT_SOON(!state().lightbox().has_value()) << "the click landed on " << under->objectName().toStdString();
    }
}

} // namespace
