// Task diagrams as a person sees them, rendered by the Mermaid library under the real web engine,
// offscreen: the section's cards in demo mode and from the fake factory, their previews drawn by one
// shared page and drawn again in the other theme, the three ways into the viewer, the viewer's zoom,
// pan and search in the page's own script and its closing, Mermaid's own error for a source that does
// not parse, the sandbox refusing a diagram's request and navigation, the fallback without the library,
// and renders.

#include <TarvoZezuzoz/Models/Diagrams/DiagramPage.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/State/ProofLightbox.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/Artifacts/SandboxedPage.h>
#include <TarvoZezuzoz/Views/Diagrams/DiagramPreview.h>
#include <TarvoZezuzoz/Views/Diagrams/DiagramPreviews.h>
#include <TarvoZezuzoz/Views/Diagrams/DiagramSandbox.h>
#include <TarvoZezuzoz/Views/Diagrams/DiagramViewerView.h>
#include <TarvoZezuzoz/Views/Diagrams/DiagramsSection.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>
#include <TarvoZezuzoz/tests/Views/TaskPage/TaskPageFixture.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>

#include <QAbstractButton>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTcpServer>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace diagramsviewtest {
namespace {

constexpr int diagramEngineDeadline = 30000;

const std::string loginDiagramSource = ZezuzozData::seedDiagrams().at("ATL-152").front().source;

Wire::Diagram flow(std::string id, std::string source, std::vector<std::string> notes = {})
{
    return {std::move(id), "Flow " + id, std::move(source), std::move(notes)};
}

// The configuration written into a diagram page, as its script reads it.
QJsonObject diagramConfiguration(const QString& html)
{
    const QString start = QStringLiteral("window.TARVO_DIAGRAM = ");
    const qsizetype from = html.indexOf(start) + start.size();
    QString json = html.mid(from, html.indexOf(QStringLiteral(";</script>"), from) - from);
    json.replace(QStringLiteral("<\\/"), QStringLiteral("</"));
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

QVariant diagramScript(SandboxedPage& page, const QString& script)
{
    QVariant result;
    bool done = false;
    page.view().page()->runJavaScript(script, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, diagramEngineDeadline)) << script.toStdString();
    return result;
}

// Waits until the page's script says how the diagram went: "rendered" or "failed".
QString diagramOutcome(SandboxedPage& page)
{
    QWebEnginePage& web = *page.view().page();
    EXPECT_TRUE(QTest::qWaitFor([&] { return web.title() == QLatin1String("rendered") || web.title() == QLatin1String("failed"); },
                                diagramEngineDeadline))
        << "title: " << web.title().toStdString();
    return web.title();
}

QVariantMap viewerState(SandboxedPage& page)
{
    return diagramScript(page, QStringLiteral("window.tarvoDiagram.state()")).toMap();
}

class DiagramsTest : public taskpagetest::TaskPageFixture {
protected:
    void SetUp() override
    {
        taskpagetest::TaskPageFixture::SetUp();
        ASSERT_TRUE(DiagramPage::load().has_value()) << "no diagram library at " << DiagramPage::libraryPath().toStdString()
                                                     << ": scripts/fetch-mermaid fetches it, and configuring copies it there";
    }

    DiagramsSection& section(const std::string& taskID, Scheme scheme = Scheme::light)
    {
        m_section = std::make_unique<DiagramsSection>(state(), taskID);
        m_section->setPalette(Theme::palette(scheme));
        m_section->resize(760, 640);
        m_section->show();
        settle();
        return *m_section;
    }

    QList<QWidget*> cards() const { return m_section->findChildren<QWidget*>(QStringLiteral("diagrams.card")); }
    QList<DiagramPreview*> previews() const { return m_section->findChildren<DiagramPreview*>(); }

    bool allDrawn() const
    {
        const auto shown = previews();
        return !shown.isEmpty() && std::ranges::all_of(shown, [](const DiagramPreview* preview) { return preview->drawn(); });
    }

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

    std::unique_ptr<DiagramViewerView> viewer(const std::string& source, std::optional<std::string> query = std::nullopt,
                                              Scheme scheme = Scheme::light)
    {
        const QString html = DiagramPage::html(source, DiagramPage::Mode::viewer, scheme == Scheme::dark, query);
        auto view = std::make_unique<DiagramViewerView>(state(), html.toStdString(), "Login attempt with rate limits");
        view->setPalette(Theme::palette(scheme));
        view->resize(1100, 700);
        view->show();
        settle();
        return view;
    }

    std::unique_ptr<DiagramsSection> m_section;
};

// The pixels of the library's light node fill (#ECECFF) in a picture.
int lightNodeFill(const QImage& picture)
{
    int count = 0;
    const QImage plain = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            count += plain.pixel(x, y) == qRgb(0xEC, 0xEC, 0xFF) ? 1 : 0;
    return count;
}

TEST_F(DiagramsTest, TheSampleTaskShowsItsDiagramDrawnByTheSharedPageWithNumberedNotes)
{
    section("ATL-152");
    ASSERT_EQ(cards().size(), 1);
    EXPECT_EQ(texts(QStringLiteral("diagrams.title")), QStringList{QStringLiteral("Login attempt with rate limits")});
    EXPECT_EQ(texts(QStringLiteral("diagrams.id")), QStringList{QStringLiteral("D1")});
    EXPECT_EQ(texts(QStringLiteral("diagrams.note")),
              (QStringList{QStringLiteral("1. Both limits are checked before the password, so a locked account costs no hash."),
                           QStringLiteral("2. A right password resets both counters.")}));
    ASSERT_EQ(previews().size(), 1);
    EXPECT_EQ(previews().front()->height(), DiagramPreview::previewHeight);
    ASSERT_TRUE(QTest::qWaitFor([&] { return allDrawn(); }, diagramEngineDeadline));
    EXPECT_TRUE(m_section->findChildren<QWebEngineView*>().isEmpty()) << "a card holds a picture, not a web view";

    SandboxedPage& drawer = DiagramPreviews::shared()->page();
    EXPECT_EQ(drawer.html(), previews().front()->html()) << "the one shared page drew it";
    EXPECT_EQ(diagramConfiguration(drawer.html()).value(QStringLiteral("mode")).toString(), QStringLiteral("inline"));
    EXPECT_EQ(diagramScript(drawer, QStringLiteral("document.querySelectorAll('#canvas svg g.node').length")).toInt(), 8);
    EXPECT_EQ(diagramScript(drawer, QStringLiteral("getComputedStyle(document.body).pointerEvents")).toString(), QStringLiteral("none"));
    EXPECT_TRUE(drawer.refused().isEmpty()) << drawer.refused().join(QLatin1Char('\n')).toStdString();
}

TEST_F(DiagramsTest, TheTaskPageShowsTheSectionOnlyForATaskWithDiagrams)
{
    open("ATL-152");
    EXPECT_NE(page().findChild<DiagramsSection*>(), nullptr);
    EXPECT_EQ(page().findChild<QWidget*>(QStringLiteral("taskPage.coming.DiagramsSection")), nullptr);
    const std::string plain = state().taskSource().tasks().back().id;
    ASSERT_TRUE(state().taskSource().task(plain)->diagrams.empty());
    open(plain);
    EXPECT_EQ(page().findChild<DiagramsSection*>(), nullptr);
}

TEST_F(DiagramsTest, OpenThePreviewAndTheDemoAllOpenTheSameViewer)
{
    launch({"TarvoZezuzoz", "-diagramquery", "limit"});
    section("ATL-152", Scheme::dark);
    struct Way {
        const char* name;
        std::function<void()> act;
        std::optional<QString> query;
    };
    const std::vector<Way> ways{
        {"open", [&] { QTest::mouseClick(m_section->findChild<QAbstractButton*>(QStringLiteral("diagrams.open")), Qt::LeftButton); },
         std::nullopt},
        {"preview", [&] { QTest::mouseClick(previews().front(), Qt::LeftButton); }, std::nullopt},
        {"demo", [&] { state().script().post(DiagramsSection::demoOpen); }, QStringLiteral("limit")},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        state().showLightbox(ProofLightbox{ProofLightbox::Page{"<p>before</p>", "Another proof", false}});
        way.act();
        settle();
        const auto* shown = shownDiagram();
        ASSERT_NE(shown, nullptr) << "it replaces the proof shown";
        EXPECT_EQ(shown->caption, "Login attempt with rate limits");
        const QJsonObject configuration = diagramConfiguration(QString::fromStdString(shown->html));
        EXPECT_EQ(configuration.value(QStringLiteral("source")).toString().toStdString(), loginDiagramSource);
        EXPECT_EQ(configuration.value(QStringLiteral("mode")).toString(), QStringLiteral("viewer"));
        EXPECT_EQ(configuration.value(QStringLiteral("theme")).toString(), QStringLiteral("dark")) << "the theme it was opened in";
        EXPECT_EQ(configuration.contains(QStringLiteral("query")), way.query.has_value());
        EXPECT_EQ(configuration.value(QStringLiteral("query")).toString(), way.query.value_or(QString()));
    }
}

TEST_F(DiagramsTest, AStoredEmptyQueryIsStillSentAndNoDiagramsMeansTheDemoDoesNothing)
{
    launch({"TarvoZezuzoz", "-diagramquery", ""});
    section("ATL-152");
    state().script().post(DiagramsSection::demoOpen);
    settle();
    ASSERT_SOON(shownDiagram() != nullptr);
    const QJsonObject configuration = diagramConfiguration(QString::fromStdString(shownDiagram()->html));
    EXPECT_TRUE(configuration.contains(QStringLiteral("query")));
    EXPECT_EQ(configuration.value(QStringLiteral("query")).toString(), QString());
    state().closeLightbox();
    section(state().taskSource().tasks().back().id);
    EXPECT_TRUE(cards().isEmpty());
    state().script().post(DiagramsSection::demoOpen);
    settle();
    EXPECT_SOON(!state().lightbox().has_value());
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return allDrawn(); }, diagramEngineDeadline)) << "both cards drawn, one after the other";

    Wire::Task changed = first.tasks.front();
    changed.title = "Renamed";
    changed.diagrams[1].source = "flowchart LR\n  c --> d --> e";
    reply(Wire::ServerToClientTaskUpdated{changed}, [&] { return state().taskSource().task("t1") && state().taskSource().task("t1")->title == "Renamed"; });
    settle();
    ASSERT_EQ_SOON(cards().size(), 2);
    EXPECT_EQ_SOON(cards()[0], keptA) << "an unchanged diagram keeps its card";
    EXPECT_SOON(cards()[1] != keptB);
    auto* remade = cards()[1]->findChild<DiagramPreview*>();
    ASSERT_TRUE(QTest::qWaitFor([&] { return remade->drawn(); }, diagramEngineDeadline));
    EXPECT_EQ(diagramConfiguration(remade->html()).value(QStringLiteral("source")).toString(), QStringLiteral("flowchart LR\n  c --> d --> e"));
}

TEST_F(DiagramsTest, SwitchingTheThemeDrawsThePreviewsAgainAndAnOpenViewerKeepsItsOwn)
{
    section("ATL-152");
    ASSERT_TRUE(QTest::qWaitFor([&] { return allDrawn(); }, diagramEngineDeadline));
    DiagramPreview* preview = previews().front();
    EXPECT_EQ(diagramConfiguration(preview->html()).value(QStringLiteral("theme")).toString(), QStringLiteral("light"));
    QTest::mouseClick(preview, Qt::LeftButton);
    settle();
    ASSERT_SOON(shownDiagram() != nullptr);
    const std::string opened = shownDiagram()->html;

    int pictures = 0;
    QObject::connect(preview, &DiagramPreview::pictured, preview, [&] { ++pictures; });
    const QImage light = preview->picture();
    EXPECT_GT(lightNodeFill(light), 0) << "the light theme's nodes";
    m_section->setPalette(Theme::palette(Scheme::dark));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pictures == 1 && preview->drawn(); }, diagramEngineDeadline));
    EXPECT_EQ(diagramConfiguration(preview->html()).value(QStringLiteral("theme")).toString(), QStringLiteral("dark"));
    EXPECT_NE(preview->picture(), light) << "a picture of the dark page, not the light one again";
    EXPECT_EQ(lightNodeFill(preview->picture()), 0) << "no node keeps the light theme's fill";
    EXPECT_EQ(shownDiagram()->html, opened) << "the viewer keeps the theme it opened in";

    m_section->setPalette(Theme::palette(Scheme::dark));
    m_section->update();
    settle();
    EXPECT_EQ_SOON(pictures, 1) << "the same page is not drawn again";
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
        {"button", [](DiagramViewerView& v) { QTest::mouseClick(v.findChild<QAbstractButton*>(QStringLiteral("diagramViewer.close")), Qt::LeftButton); }, true},
        {"backdrop", [](DiagramViewerView& v) { QTest::mouseClick(&v, Qt::LeftButton, {}, QPoint(8, 8)); }, true},
        {"inside", [](DiagramViewerView& v) { QTest::mouseClick(&v.page(), Qt::LeftButton); }, false},
        {"header", [](DiagramViewerView& v) {
             auto* header = v.findChild<QWidget*>(QStringLiteral("diagramViewer.header"));
             QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(header->width() / 2, 2));
         }, false},
    };
    auto view = viewer(loginDiagramSource);
    for (const Close& row : rows) {
        SCOPED_TRACE(row.name);
        state().showLightbox(ProofLightbox{ProofLightbox::Diagram{"<p>diagram</p>", "Login"}});
        view->activateWindow();
        view->setFocus();
        row.act(*view);
        settle();
        EXPECT_EQ_SOON(!state().lightbox().has_value(), row.closes);
    }
}

TEST_F(DiagramsTest, TheViewersPageZoomsPansAndSearchesInItsOwnScript)
{
    auto view = viewer(loginDiagramSource);
    SandboxedPage& page = view->page();
    ASSERT_EQ(diagramOutcome(page), QStringLiteral("rendered"));
    const QVariantMap fitted = viewerState(page);
    EXPECT_FALSE(fitted.value(QStringLiteral("searching")).toBool());

    // The page's own handlers, given the events a wheel, a drag and the keyboard make.
    diagramScript(page, QStringLiteral("document.getElementById('stage').dispatchEvent(new WheelEvent('wheel', "
                                       "{deltaY: -400, clientX: 300, clientY: 200, bubbles: true, cancelable: true})); true"));
    const double zoomed = viewerState(page).value(QStringLiteral("scale")).toDouble();
    EXPECT_GT(zoomed, fitted.value(QStringLiteral("scale")).toDouble() * 1.5);
    const QVariantMap before = viewerState(page);
    diagramScript(page, QStringLiteral("(() => { const stage = document.getElementById('stage');"
                                       "const at = (type, x, y) => stage.dispatchEvent(new PointerEvent(type, {pointerId: 1, button: 0, clientX: x, clientY: y, bubbles: true}));"
                                       "at('pointerdown', 300, 300); at('pointermove', 340, 320); at('pointerup', 340, 320); return true; })()"));
    const QVariantMap dragged = viewerState(page);
    EXPECT_NEAR(dragged.value(QStringLiteral("x")).toDouble() - before.value(QStringLiteral("x")).toDouble(), 40, 1e-9);
    EXPECT_NEAR(dragged.value(QStringLiteral("y")).toDouble() - before.value(QStringLiteral("y")).toDouble(), 20, 1e-9);
    EXPECT_DOUBLE_EQ(dragged.value(QStringLiteral("scale")).toDouble(), zoomed);
    diagramScript(page, QStringLiteral("document.dispatchEvent(new KeyboardEvent('keydown', {key: '-', ctrlKey: true})); true"));
    EXPECT_NEAR(viewerState(page).value(QStringLiteral("scale")).toDouble(), zoomed * 0.8, 1e-9);

    QTest::keyClick(view.get(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewerState(page).value(QStringLiteral("searching")).toBool(); }, diagramEngineDeadline));
    const auto typeInSearch = [&](const QString& text) {
        diagramScript(page, QStringLiteral("(() => { const input = document.getElementById('query'); input.value = '%1';"
                                           "input.dispatchEvent(new Event('input')); return true; })()").arg(text));
    };
    typeInSearch(QStringLiteral("LIMIT"));
    QVariantMap searched = viewerState(page);
    EXPECT_EQ(searched.value(QStringLiteral("matches")).toInt(), 4) << "the four boxes that name a limit";
    EXPECT_EQ(searched.value(QStringLiteral("current")).toInt(), 0);
    EXPECT_EQ(diagramScript(page, QStringLiteral("document.getElementById('found').textContent")).toString(), QStringLiteral("1 of 4"));
    diagramScript(page, QStringLiteral("document.getElementById('query').dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter'})); true"));
    EXPECT_EQ(viewerState(page).value(QStringLiteral("current")).toInt(), 1) << "Enter steps to the next match";
    typeInSearch(QStringLiteral("nowhere"));
    EXPECT_EQ(viewerState(page).value(QStringLiteral("matches")).toInt(), 0);
    EXPECT_EQ(diagramScript(page, QStringLiteral("document.getElementById('found').textContent")).toString(), QStringLiteral("None found"));
}

TEST_F(DiagramsTest, AQueryGivenOnOpeningStartsTheSearch)
{
    struct Row {
        const char* name;
        std::optional<std::string> query;
        bool searching;
        int matches;
    };
    const std::vector<Row> rows{
        {"a query", "password", true, 1},
        {"an empty query", "", true, 0},
        {"no query", std::nullopt, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto view = viewer(loginDiagramSource, row.query);
        ASSERT_EQ(diagramOutcome(view->page()), QStringLiteral("rendered"));
        const QVariantMap shown = viewerState(view->page());
        EXPECT_EQ(shown.value(QStringLiteral("searching")).toBool(), row.searching);
        EXPECT_EQ(shown.value(QStringLiteral("query")).toString().toStdString(), row.query.value_or(""));
        EXPECT_EQ(shown.value(QStringLiteral("matches")).toInt(), row.matches);
    }
}

TEST_F(DiagramsTest, ASourceThatDoesNotParseShowsMermaidsOwnError)
{
    auto view = viewer("flowchart LR\n  a --> ");
    ASSERT_EQ(diagramOutcome(view->page()), QStringLiteral("failed"));
    const QString error = diagramScript(view->page(), QStringLiteral("document.getElementById('error').textContent")).toString();
    EXPECT_TRUE(error.contains(QStringLiteral("Parse error"))) << error.toStdString();
    EXPECT_EQ(diagramScript(view->page(), QStringLiteral("document.querySelectorAll('#canvas svg').length")).toInt(), 0);
}

// A diagram's label may carry markup Mermaid lets through, and a page's script may try anything: the
// page's own policy stops it in the page, the sandbox refuses what gets past, and nothing leaves.
TEST_F(DiagramsTest, TheSandboxRefusesADiagramsRequestsAndNavigation)
{
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
    const QString origin = QStringLiteral("http://127.0.0.1:") + QString::number(listener.serverPort());
    const QString reach = QStringLiteral("(() => { fetch('%1/fetched').catch(() => {}); const image = new Image(); image.src = '%1/pixel.png';"
                                         "document.body.appendChild(image); return true; })()").arg(origin);
    const std::string source = "flowchart LR\n  a[\"<img src='" + origin.toStdString() + "/label.png'> label\"] --> b";
    auto view = viewer(source);
    SandboxedPage& diagram = view->page();
    ASSERT_EQ(diagramOutcome(diagram), QStringLiteral("rendered"));
    diagramScript(diagram, reach);
    diagramScript(diagram, QStringLiteral("location.href = '%1/away'; true").arg(origin));
    EXPECT_TRUE(QTest::qWaitFor([&] { return diagram.refused().contains(QStringLiteral("navigate %1/away").arg(origin)); }, diagramEngineDeadline))
        << diagram.refused().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(diagram.view().page()->url().scheme(), SandboxedPage::scheme(SandboxedPage::Origin::own)) << "the page stayed where it was";
    for (const QString& entry : diagram.refused())
        EXPECT_FALSE(entry.contains(QLatin1String(DiagramPage::libraryName))) << "the library is served: " << entry.toStdString();

    // The same view without the page's policy: the sandbox itself refuses each request.
    std::unique_ptr<SandboxedPage> bare(makeDiagramSandbox(nullptr));
    bare->resize(300, 200);
    bare->show();
    bool loaded = false;
    QObject::connect(bare.get(), &SandboxedPage::loadFinished, bare.get(), [&] { loaded = true; });
    bare->setHtml(QStringLiteral("<p>no policy</p>"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded; }, diagramEngineDeadline));
    diagramScript(*bare, reach);
    for (const QString& entry : {QStringLiteral("request %1/fetched").arg(origin), QStringLiteral("request %1/pixel.png").arg(origin)})
        EXPECT_TRUE(QTest::qWaitFor([&] { return bare->refused().contains(entry); }, diagramEngineDeadline))
            << entry.toStdString() << " in " << bare->refused().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(listener.waitForNewConnection(0)) << "nothing reached the listener";
    EXPECT_FALSE(listener.hasPendingConnections());
}

TEST_F(DiagramsTest, WithoutTheLibraryThePageShowsTheSourceAndSaysWhy)
{
    const std::string source = "flowchart LR\n  a[\"x < y & z > w\"] --> b";
    std::unique_ptr<SandboxedPage> page(makeDiagramSandbox(nullptr));
    page->resize(600, 240);
    page->show();
    bool loaded = false;
    QObject::connect(page.get(), &SandboxedPage::loadFinished, page.get(), [&] { loaded = true; });
    page->setHtml(DiagramPage::html(std::nullopt, source, DiagramPage::Mode::inlined, false, std::nullopt));
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded; }, diagramEngineDeadline));
    EXPECT_EQ(diagramScript(*page, QStringLiteral("document.querySelector('p').textContent")).toString(),
              QString::fromLatin1(DiagramPage::missingLine));
    EXPECT_EQ(diagramScript(*page, QStringLiteral("document.querySelector('pre').textContent")).toString().toStdString(), source);
    EXPECT_TRUE(page->grab().save(renderPath(QStringLiteral("diagrams-without-library-light"))));
}

TEST_F(DiagramsTest, Renders)
{
    for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
        SCOPED_TRACE(schemeName(scheme));
        section("ATL-152", scheme);
        m_section->resize(760, 420);
        ASSERT_TRUE(QTest::qWaitFor([&] { return allDrawn() && DiagramPreviews::shared()->waiting() == 0; }, diagramEngineDeadline));
        EXPECT_TRUE(drawInScheme(*m_section, scheme).save(renderPath(QStringLiteral("diagrams-section-") + QLatin1String(schemeName(scheme)))));
        for (const auto& [name, query] : std::vector<std::pair<QString, std::optional<std::string>>>{
                 {QStringLiteral("diagrams-viewer"), std::nullopt}, {QStringLiteral("diagrams-viewer-search"), "limit"}}) {
            auto view = viewer(loginDiagramSource, query, scheme);
            view->resize(1200, 640);
            ASSERT_EQ(diagramOutcome(view->page()), QStringLiteral("rendered"));
            EXPECT_TRUE(view->grab().save(renderPath(name + QLatin1Char('-') + QLatin1String(schemeName(scheme)))));
        }
        auto broken = viewer("flowchart LR\n  a --> ", std::nullopt, scheme);
        ASSERT_EQ(diagramOutcome(broken->page()), QStringLiteral("failed"));
        EXPECT_TRUE(broken->grab().save(renderPath(QStringLiteral("diagrams-viewer-error-") + QLatin1String(schemeName(scheme)))));
    }
}

} // namespace
} // namespace diagramsviewtest
