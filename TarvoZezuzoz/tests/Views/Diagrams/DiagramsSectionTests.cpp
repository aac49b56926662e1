// Task diagrams as a person sees them: the section's cards on the task page in demo mode and from
// the fake factory, the three ways into the viewer, cards kept through updates, a source the app
// cannot draw shown as written, the viewer's zoom, pan, search and closing, and renders.

#include <TarvoZezuzoz/Models/ZezuzozData.h>
#include <TarvoZezuzoz/Views/Diagrams/DiagramCanvas.h>
#include <TarvoZezuzoz/Views/Diagrams/DiagramViewerView.h>
#include <TarvoZezuzoz/Views/Diagrams/DiagramsSection.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>
#include <TarvoZezuzoz/tests/Views/TaskPage/TaskPageFixture.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QWheelEvent>

namespace diagramsviewtest {
namespace {

const std::string loginDiagramSource = ZezuzozData::seedDiagrams().at("ATL-152").front().source;

Wire::Diagram flow(std::string id, std::string source, std::vector<std::string> notes = {})
{
    return {std::move(id), "Flow " + id, std::move(source), std::move(notes)};
}

class DiagramsTest : public taskpagetest::TaskPageFixture {
protected:
    DiagramsSection& section(const std::string& taskID)
    {
        m_section = std::make_unique<DiagramsSection>(state(), taskID);
        m_section->setPalette(Theme::palette(Scheme::light));
        m_section->resize(760, 640);
        m_section->show();
        settle();
        return *m_section;
    }

    QList<QWidget*> cards() const { return m_section->findChildren<QWidget*>(QStringLiteral("diagrams.card")); }

    QStringList texts(const QString& name) const
    {
        QStringList found;
        for (auto* label : m_section->findChildren<QLabel*>(name))
            if (label->isVisibleTo(m_section.get()))
                found << label->text();
        return found;
    }

    const ProofLightbox::Diagram* shownDiagram()
    {
        const auto& lightbox = state().lightbox();
        return lightbox ? std::get_if<ProofLightbox::Diagram>(&lightbox->proof) : nullptr;
    }

    std::unique_ptr<DiagramViewerView> viewer(const std::string& source, std::optional<std::string> query = std::nullopt)
    {
        auto view = std::make_unique<DiagramViewerView>(state(), source, "Login attempt with rate limits", query);
        view->setPalette(Theme::palette(Scheme::light));
        view->resize(1100, 700);
        view->show();
        settle();
        return view;
    }

    std::unique_ptr<DiagramsSection> m_section;
};

TEST_F(DiagramsTest, TheSampleTaskShowsItsDiagramWithNumberedNotes)
{
    section("ATL-152");
    ASSERT_EQ(cards().size(), 1);
    EXPECT_EQ(texts(QStringLiteral("diagrams.title")), QStringList{QStringLiteral("Login attempt with rate limits")});
    EXPECT_EQ(texts(QStringLiteral("diagrams.id")), QStringList{QStringLiteral("D1")});
    EXPECT_EQ(texts(QStringLiteral("diagrams.note")),
              (QStringList{QStringLiteral("1. Both limits are checked before the password, so a locked account costs no hash."),
                           QStringLiteral("2. A right password resets both counters.")}));
    auto* canvas = m_section->findChild<DiagramCanvas*>();
    ASSERT_NE(canvas, nullptr);
    ASSERT_NE(canvas->chart(), nullptr);
    EXPECT_EQ(canvas->chart()->nodes.size(), 8u);
    EXPECT_EQ(canvas->findChild<QWidget*>(QStringLiteral("diagrams.preview")), nullptr);
    EXPECT_EQ(canvas->parentWidget()->height(), DiagramsSection::previewHeight);
    EXPECT_TRUE(canvas->drawnRect().width() <= canvas->width() + 0.5) << "the preview fits the whole diagram in";
}

TEST_F(DiagramsTest, TheTaskPageShowsTheSectionOnlyForATaskWithDiagrams)
{
    open("ATL-152");
    EXPECT_NE(page().findChild<DiagramsSection*>(), nullptr);
    EXPECT_EQ(page().findChild<QWidget*>(QStringLiteral("taskPage.coming.DiagramsSection")), nullptr);
    const std::string plain = state().tasks().back().id;
    ASSERT_TRUE(state().task(plain)->diagrams.empty());
    open(plain);
    EXPECT_EQ(page().findChild<DiagramsSection*>(), nullptr);
}

TEST_F(DiagramsTest, OpenThePreviewAndTheDemoAllOpenTheSameViewer)
{
    launch({"TarvoZezuzoz", "-diagramquery", "limit"});
    section("ATL-152");
    struct Way {
        const char* name;
        std::function<void()> act;
        std::optional<std::string> query;
    };
    const std::vector<Way> ways{
        {"open", [&] { QTest::mouseClick(m_section->findChild<QAbstractButton*>(QStringLiteral("diagrams.open")), Qt::LeftButton); },
         std::nullopt},
        {"preview", [&] { QTest::mouseClick(m_section->findChild<DiagramCanvas*>(), Qt::LeftButton); }, std::nullopt},
        {"demo", [&] { state().postDemo(DiagramsSection::demoOpen); }, std::string("limit")},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        state().showLightbox(ProofLightbox{ProofLightbox::Page{"<p>before</p>", "Another proof", false}});
        way.act();
        settle();
        const auto* shown = shownDiagram();
        ASSERT_NE(shown, nullptr) << "it replaces the proof shown";
        EXPECT_EQ(shown->source, loginDiagramSource);
        EXPECT_EQ(shown->caption, "Login attempt with rate limits");
        EXPECT_EQ(shown->query, way.query);
    }
}

TEST_F(DiagramsTest, AStoredEmptyQueryIsStillSentAndNoDiagramsMeansTheDemoDoesNothing)
{
    launch({"TarvoZezuzoz", "-diagramquery", ""});
    section("ATL-152");
    state().postDemo(DiagramsSection::demoOpen);
    settle();
    ASSERT_NE(shownDiagram(), nullptr);
    EXPECT_EQ(shownDiagram()->query, std::optional<std::string>(""));
    state().closeLightbox();
    section(state().tasks().back().id);
    EXPECT_TRUE(cards().isEmpty());
    state().postDemo(DiagramsSection::demoOpen);
    settle();
    EXPECT_FALSE(state().lightbox().has_value());
}

TEST_F(DiagramsTest, LiveCardsAreKeptThroughUpdatesAndRemadeWhenTheirDiagramChanges)
{
    auto first = livetest::snapshot();
    first.tasks.front().diagrams = {flow("A", "flowchart TD\n  a --> b"), flow("B", "flowchart LR\n  c --> d", {"Only note"})};
    goLiveWith(first);
    section("t1");
    ASSERT_EQ(cards().size(), 2);
    QWidget* keptA = cards()[0];
    QWidget* keptB = cards()[1];
    EXPECT_EQ(texts(QStringLiteral("diagrams.note")), QStringList{QStringLiteral("1. Only note")});

    Wire::Task changed = first.tasks.front();
    changed.title = "Renamed";
    changed.diagrams[1].source = "flowchart LR\n  c --> d --> e";
    reply(Wire::ServerToClientTaskUpdated{changed}, [&] { return state().task("t1") && state().task("t1")->title == "Renamed"; });
    settle();
    ASSERT_EQ(cards().size(), 2);
    EXPECT_EQ(cards()[0], keptA) << "an unchanged diagram keeps its card";
    EXPECT_NE(cards()[1], keptB);
    EXPECT_EQ(cards()[1]->findChild<DiagramCanvas*>()->chart()->nodes.size(), 3u);
}

TEST_F(DiagramsTest, ASourceTheAppCannotDrawIsShownAsWrittenWithTheReason)
{
    const std::string source = "sequenceDiagram\n  A->>B: a < b & c > d </script><b>bold</b>";
    ZezuzozTask task = statetest::sampleTask("ATL-90", TaskState::building);
    task.diagrams = {flow("S", source)};
    useTasks({task});
    section("ATL-90");
    auto* canvas = m_section->findChild<DiagramCanvas*>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->chart(), nullptr);
    EXPECT_EQ(canvas->reason(), QStringLiteral("Only flowcharts are drawn in the app; this diagram starts with \"sequenceDiagram\"."));
    auto* shown = canvas->findChild<QPlainTextEdit*>(QStringLiteral("diagram.source"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->toPlainText(), QString::fromStdString(source));
    EXPECT_EQ(canvas->findChild<QLabel*>(QStringLiteral("diagram.reason"))->textFormat(), Qt::PlainText);
    QTest::mouseClick(canvas, Qt::LeftButton);
    settle();
    EXPECT_NE(shownDiagram(), nullptr) << "the source still opens large";
}

TEST_F(DiagramsTest, TheViewerClosesByEscapeTheButtonAndTheBackdropButNotByAClickInside)
{
    struct Close {
        const char* name;
        std::function<void(DiagramViewerView&)> act;
        bool closes;
    };
    const std::vector<Close> rows{
        {"escape", [](DiagramViewerView& v) { QTest::keyClick(&v, Qt::Key_Escape); }, true},
        {"escape in search", [](DiagramViewerView& v) { v.openSearch(); QTest::keyClick(&v.search(), Qt::Key_Escape); }, true},
        {"button", [](DiagramViewerView& v) { QTest::mouseClick(v.findChild<QAbstractButton*>(QStringLiteral("diagramViewer.close")), Qt::LeftButton); }, true},
        {"backdrop", [](DiagramViewerView& v) { QTest::mouseClick(&v, Qt::LeftButton, {}, QPoint(8, 8)); }, true},
        {"inside", [](DiagramViewerView& v) { QTest::mouseClick(&v.canvas(), Qt::LeftButton); }, false},
        {"header", [](DiagramViewerView& v) {
             auto* header = v.findChild<QWidget*>(QStringLiteral("diagramViewer.header"));
             QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(header->width() / 2, 2));
         }, false},
    };
    for (const Close& row : rows) {
        SCOPED_TRACE(row.name);
        state().showLightbox(ProofLightbox{ProofLightbox::Diagram{loginDiagramSource, "Login", std::nullopt}});
        auto view = viewer(loginDiagramSource);
        view->activateWindow();
        view->setFocus();
        row.act(*view);
        settle();
        EXPECT_EQ(!state().lightbox().has_value(), row.closes);
    }
}

TEST_F(DiagramsTest, TheViewerZoomsAboutThePointerPansByDraggingAndSearches)
{
    auto view = viewer(loginDiagramSource);
    DiagramCanvas& canvas = view->canvas();
    EXPECT_DOUBLE_EQ(canvas.zoomView().zoom, 1);
    EXPECT_FALSE(view->search().isVisible());

    const QPointF at = canvas.rect().center();
    QWheelEvent wheel(at, canvas.mapToGlobal(at), {}, QPoint(0, 120 * 5), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&canvas, &wheel);
    const double zoomed = canvas.zoomView().zoom;
    EXPECT_GT(zoomed, 1.5);

    const QPointF before = canvas.drawnRect().topLeft();
    QTest::mousePress(&canvas, Qt::LeftButton, {}, QPoint(300, 300));
    QTest::mouseMove(&canvas, QPoint(340, 320));
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, QPoint(340, 320));
    // The wide sample fills the width, so a sideways drag always pans; the height may not need it.
    const QPointF moved = canvas.drawnRect().topLeft() - before;
    EXPECT_DOUBLE_EQ(moved.x(), 40);
    EXPECT_GE(moved.y(), 0);
    EXPECT_LE(moved.y(), 20);
    EXPECT_DOUBLE_EQ(canvas.zoomView().zoom, zoomed);

    QTest::keyClick(view.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(view->search().isVisible());
    QTest::keyClicks(&view->search(), QStringLiteral("LIMIT"));
    EXPECT_EQ(canvas.matches(), (std::vector<std::size_t>{1, 3, 6, 7}));
    EXPECT_EQ(view->foundText(), QStringLiteral("4 boxes"));
    const auto centreOf = [&](std::size_t box) {
        const auto& r = canvas.layout().boxes[box];
        const QRectF drawn = canvas.drawnRect();
        const double scale = drawn.width() / canvas.layout().size.width;
        return drawn.topLeft() + QPointF(r.centre().x, r.centre().y) * scale;
    };
    EXPECT_TRUE(canvas.rect().contains(centreOf(1).toPoint())) << "the first match is brought into view";
    QTest::keyClick(&view->search(), Qt::Key_Return);
    EXPECT_TRUE(canvas.rect().contains(centreOf(3).toPoint())) << "Enter brings the next";
    view->search().setText(QStringLiteral("nowhere"));
    EXPECT_TRUE(canvas.matches().empty());
    EXPECT_EQ(view->foundText(), QStringLiteral("None found"));
}

TEST_F(DiagramsTest, AQueryGivenOnOpeningStartsTheSearch)
{
    auto view = viewer(loginDiagramSource, "password");
    EXPECT_TRUE(view->search().isVisible());
    EXPECT_EQ(view->search().text(), QStringLiteral("password"));
    EXPECT_EQ(view->canvas().matches(), (std::vector<std::size_t>{5}));
    auto empty = viewer(loginDiagramSource, "");
    EXPECT_TRUE(empty->search().isVisible());
    EXPECT_TRUE(empty->canvas().matches().empty());
}

TEST_F(DiagramsTest, Renders)
{
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("diagrams-section"), [&]() -> std::unique_ptr<QWidget> {
        auto shown = std::make_unique<DiagramsSection>(state(), "ATL-152");
        shown->resize(760, 420);
        return shown;
    }));
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("diagrams-viewer-search"), [&]() -> std::unique_ptr<QWidget> {
        auto shown = std::make_unique<DiagramViewerView>(state(), loginDiagramSource, "Login attempt with rate limits", "limit");
        shown->resize(1200, 640);
        return shown;
    }));
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("diagrams-shapes"), [&]() -> std::unique_ptr<QWidget> {
        auto shown = std::make_unique<DiagramViewerView>(state(),
            "flowchart TD\n  a([Start]) --> b[[Fetch]] --> c[(Store)]\n  c -.->|later| d((Ring))\n  c ==> e{{Hex}}\n  e --> f>Flag]\n"
            "  f --> g(Rounded<br>two lines)\n  g --> g\n  a --> f",
            "Every shape", std::nullopt);
        shown->resize(900, 760);
        return shown;
    }));
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("diagrams-unreadable"), [&]() -> std::unique_ptr<QWidget> {
        auto shown = std::make_unique<DiagramCanvas>("sequenceDiagram\n  A->>B: a < b & c > d", DiagramCanvas::Mode::preview);
        shown->resize(600, 200);
        return shown;
    }));
}

} // namespace
} // namespace diagramsviewtest
