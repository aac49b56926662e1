// Agent pages under the real web engine, offscreen: a hostile page's requests, window and
// navigation are all refused and logged; the sample chart runs its script and reports the sandbox;
// a PDF of our own making shows in the PDF view; the viewer's failures, its copies and saves; the
// page viewer at each width. Renders are written for a person to look at.

#include <TarvoZezuzoz/Models/Artifacts/ArtifactFiles.h>
#include <TarvoZezuzoz/Models/ZezuzozData.h>
#include <TarvoZezuzoz/Platform/Motion.h>
#include <TarvoZezuzoz/Platform/SpringAnimation.h>
#include <TarvoZezuzoz/Views/Artifacts/ArtifactViewer.h>
#include <TarvoZezuzoz/Views/Artifacts/ArtifactsSection.h>
#include <TarvoZezuzoz/Views/Artifacts/PageViewerView.h>
#include <TarvoZezuzoz/Views/Artifacts/SandboxedPage.h>
#include <TarvoZezuzoz/tests/State/StateFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPdfWriter>
#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <algorithm>

namespace sandboxedartifacts {
namespace {

constexpr int engineDeadline = 30000;

// Every way out a page has, each aimed at this machine's own discard port: were the sandbox to
// fail, nothing would leave the machine.
constexpr const char* hostilePage = R"(<!doctype html><html><head>
<link rel="stylesheet" href="http://127.0.0.1:9/style.css"></head><body>
<img src="http://127.0.0.1:9/pixel.png">
<a id="out" href="http://127.0.0.1:9/clicked">out</a>
<script>
const results = [];
fetch('http://127.0.0.1:9/fetched').then(() => results.push('fetch:reached'), () => results.push('fetch:blocked'))
  .then(() => {
    const opened = window.open('http://127.0.0.1:9/popup');
    results.push(opened ? 'open:window' : 'open:null');
    document.title = results.join(' ');
    location.href = 'http://127.0.0.1:9/away';
  });
</script></body></html>)";

QString pageTitle(SandboxedPage& page)
{
    return page.view().page()->title();
}

QString runScript(SandboxedPage& page, const QString& script)
{
    QString result;
    bool done = false;
    page.view().page()->runJavaScript(script, [&](const QVariant& value) {
        result = value.toString();
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, engineDeadline));
    return result;
}

bool logged(const SandboxedPage& page, const QString& entry)
{
    return page.refused().contains(entry);
}

TEST(SandboxedPage, EveryWayOutIsRefusedAndLogged)
{
    SandboxedPage page(true);
    page.resize(600, 400);
    page.show();
    page.setHtml(QString::fromUtf8(hostilePage));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pageTitle(page).contains(QStringLiteral("open:")); }, engineDeadline))
        << "the page's script ran: " << pageTitle(page).toStdString();
    EXPECT_EQ(pageTitle(page), QStringLiteral("fetch:blocked open:null"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return logged(page, QStringLiteral("navigate http://127.0.0.1:9/away")); }, engineDeadline))
        << page.refused().join(QLatin1Char('\n')).toStdString();
    for (const QString& entry : {QStringLiteral("request http://127.0.0.1:9/fetched"), QStringLiteral("request http://127.0.0.1:9/pixel.png"),
                                 QStringLiteral("request http://127.0.0.1:9/style.css")})
        EXPECT_TRUE(QTest::qWaitFor([&] { return logged(page, entry); }, engineDeadline)) << entry.toStdString();
    runScript(page, QStringLiteral("document.getElementById('out').click(); true"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return logged(page, QStringLiteral("navigate http://127.0.0.1:9/clicked")); }, engineDeadline));
    EXPECT_EQ(page.view().page()->url().scheme(), SandboxedPage::scheme()) << "the page stayed where it was";
    for (const QString& entry : page.refused())
        EXPECT_FALSE(entry.startsWith(QStringLiteral("request tarvo-artifact"))) << entry.toStdString();
}

TEST(SandboxedPage, ScriptsRunOnlyWhereAllowedAndTheSameDocumentLoadsOnce)
{
    SandboxedPage mock(false);
    mock.resize(300, 200);
    mock.show();
    bool finished = false;
    QObject::connect(&mock, &SandboxedPage::loadFinished, [&] { finished = true; });
    mock.setHtml(QStringLiteral("<title>still</title><script>document.title='ran'</script>"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, engineDeadline));
    EXPECT_EQ(pageTitle(mock), QStringLiteral("still"));
    finished = false;
    mock.setHtml(mock.html());
    QTest::qWait(0);
    EXPECT_FALSE(finished) << "the same document is not loaded again";
}

class ArtifactViews : public statetest::StateFixture {
protected:
    static Wire::Artifact artifact(std::string id, Wire::ArtifactKind kind, std::string file, std::uint64_t bytes = 100)
    {
        return Wire::Artifact{std::move(id), "Report", kind, std::nullopt, std::move(file), "", bytes, "builder", 0, 1};
    }

    // The status of the loading row shown now; rows it replaced may wait for their deletion.
    static QString status(const ArtifactViewer& viewer)
    {
        for (const QLabel* label : viewer.findChildren<QLabel*>(QStringLiteral("artifact.status")))
            if (label->isVisibleTo(&viewer))
                return label->text();
        return QString();
    }
};

TEST_F(ArtifactViews, TheSampleChartRunsItsScriptAndFindsItselfSandboxed)
{
    const Wire::Artifact chart = ZezuzozData::seedArtifacts().at("ATL-152").front();
    ArtifactViewer viewer(state(), chart);
    viewer.resize(640, 520);
    viewer.show();
    auto* page = viewer.findChild<SandboxedPage*>(QStringLiteral("artifact.page"));
    ASSERT_TRUE(page);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return runScript(*page, QStringLiteral("document.getElementById('net').textContent")).contains(QStringLiteral("blocked (sandboxed)"));
    }, engineDeadline));
    EXPECT_TRUE(viewer.findChild<QAbstractButton*>(QStringLiteral("artifact.openLarge"))->isEnabled());
}

QByteArray reportPdf()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A5));
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("Sans"), 18));
    painter.drawText(QRect(0, 0, writer.width(), 400), Qt::AlignCenter, QStringLiteral("Lockout report"));
    writer.newPage();
    painter.drawText(QRect(0, 0, writer.width(), 400), Qt::AlignCenter, QStringLiteral("Page two"));
    painter.end();
    return bytes;
}

TEST_F(ArtifactViews, APdfOfOurOwnMakingShowsFromTheFactory)
{
    const std::string link = "/attachments/0a1b2c3d-0000-4000-8000-00000000abcd/report.pdf";
    const QByteArray pdf = reportPdf();
    factory.route("GET", link, tarvo::fake::Reply::bytes(200, pdf.toStdString(), "application/pdf"));
    live();
    ArtifactViewer viewer(state(), artifact("a-pdf", Wire::ArtifactKind::pdf, link, std::uint64_t(pdf.size())));
    viewer.resize(600, 560);
    viewer.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewer.data().has_value(); }, engineDeadline)) << status(viewer).toStdString();
    auto* shown = viewer.findChild<QPdfView*>(QStringLiteral("artifact.pdf"));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->document()->pageCount(), 2);
    EXPECT_EQ(shown->document()->status(), QPdfDocument::Status::Ready);
    EXPECT_TRUE(drawInScheme(viewer, Scheme::light).save(renderPath(QStringLiteral("artifact-pdf-light"))));
    EXPECT_TRUE(drawInScheme(viewer, Scheme::dark).save(renderPath(QStringLiteral("artifact-pdf-dark"))));
}

TEST_F(ArtifactViews, FailuresSayWhyAndLeaveTheButtonsOff)
{
    const std::string gone = "/attachments/0a1b2c3d-0000-4000-8000-00000000abcd/gone.png";
    factory.route("GET", gone, tarvo::fake::Reply::text(404, "missing"));
    {
        ArtifactViewer viewer(state(), artifact("a-1", Wire::ArtifactKind::image, gone));
        EXPECT_EQ(status(viewer), QStringLiteral("Not signed in."));
        EXPECT_FALSE(viewer.findChild<QAbstractButton*>(QStringLiteral("artifact.save"))->isEnabled());
    }
    live();
    ArtifactViewer missing(state(), artifact("a-2", Wire::ArtifactKind::image, gone));
    EXPECT_TRUE(QTest::qWaitFor([&] { return status(missing) == QStringLiteral("It isn't there anymore."); }, engineDeadline))
        << status(missing).toStdString();
    const std::string huge = "/attachments/0a1b2c3d-0000-4000-8000-00000000abcd/huge.txt";
    ArtifactViewer tooLarge(state(), artifact("a-3", Wire::ArtifactKind::text, huge, std::uint64_t(ArtifactFiles::sizeCap) + 1));
    EXPECT_EQ(status(tooLarge), QString::fromStdString(*ArtifactFiles::refusal(ArtifactFiles::sizeCap + 1)));
    const std::string notImage = "/attachments/0a1b2c3d-0000-4000-8000-00000000abcd/broken.png";
    factory.route("GET", notImage, tarvo::fake::Reply::bytes(200, "not an image", "image/png"));
    ArtifactViewer broken(state(), artifact("a-4", Wire::ArtifactKind::image, notImage));
    EXPECT_TRUE(QTest::qWaitFor([&] { return broken.findChild<QLabel*>(QStringLiteral("artifact.unreadable")) != nullptr; }, engineDeadline));
}

TEST_F(ArtifactViews, CopiesOpenWithoutScriptsAndSavesGoOnlyWhereChosen)
{
    const Wire::Artifact flow = ZezuzozData::seedArtifacts().at("ATL-152").at(1);
    ArtifactViewer viewer(state(), flow);
    ASSERT_TRUE(viewer.data());
    QString opened;
    viewer.openWithDesktop = [&](const QString& file) {
        opened = file;
        return true;
    };
    viewer.open();
    ASSERT_FALSE(opened.isEmpty());
    EXPECT_TRUE(opened.endsWith(QStringLiteral("/art-flow/lockout-flow.svg.html"))) << opened.toStdString();
    QFile copy(opened);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(copy.readAll());
    EXPECT_TRUE(written.contains(QStringLiteral("script-src 'none'")));
    EXPECT_TRUE(written.contains(QStringLiteral("Locked 15 min")));
    EXPECT_EQ(copy.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup | QFileDevice::ExeOwner), QFileDevice::Permissions());

    QTemporaryDir target;
    viewer.chooseSaveFile = [&](const QString& proposed) {
        EXPECT_EQ(proposed, QStringLiteral("lockout-flow.svg"));
        return QString();
    };
    viewer.save();
    EXPECT_TRUE(QDir(target.path()).isEmpty()) << "cancelling writes nothing";
    const QString chosen = QDir(target.path()).filePath(QStringLiteral("chosen.svg"));
    viewer.chooseSaveFile = [&](const QString&) { return chosen; };
    viewer.save();
    QFile saved(chosen);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), *viewer.data()) << "saved as the bytes came, without the page around them";
}

TEST_F(ArtifactViews, OpenRefusesKindsTheDesktopWouldRun)
{
    Wire::Artifact script = artifact("a-5", Wire::ArtifactKind::text, "/attachments/0a1b2c3d-0000-4000-8000-00000000abcd/run.desktop");
    const std::string link = script.file;
    factory.route("GET", link, tarvo::fake::Reply::text(200, "[Desktop Entry]\nExec=sh"));
    live();
    ArtifactViewer viewer(state(), script);
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewer.data().has_value(); }, engineDeadline));
    bool opened = false;
    viewer.openWithDesktop = [&](const QString&) { return opened = true; };
    viewer.open();
    EXPECT_FALSE(opened);
    ASSERT_TRUE(state().toast());
    EXPECT_EQ(state().toast()->text, "Only images, PDFs and text open outside the app. Use Save\u2026 to keep this one.");
}

TEST_F(ArtifactViews, SectionShowsTheLastOrTheRememberedArtifactAndOpensItLarge)
{
    ArtifactsSection section(state(), "ATL-152");
    section.resize(720, 700);
    section.show();
    ASSERT_TRUE(section.viewer());
    EXPECT_EQ(section.viewer()->artifact().id, "art-flow") << "with no choice the last one shows";
    const auto chips = section.findChildren<QAbstractButton*>(QStringLiteral("artifacts.chip"));
    ASSERT_EQ(chips.size(), 2);
    QTest::mouseClick(chips.front(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(section.viewer()->artifact().id, "art-chart");
    EXPECT_TRUE(QTest::qWaitFor([&] { return section.viewer()->data().has_value(); }, engineDeadline));
    section.viewer()->openLarge();
    ASSERT_TRUE(state().lightbox());
    const auto* page = std::get_if<ProofLightbox::Page>(&state().lightbox()->proof);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->caption, "Lockout attempts");
    EXPECT_TRUE(page->scripts);
    EXPECT_TRUE(QString::fromStdString(page->html).contains(ArtifactFiles::policyElement()));
    QTest::qWait(1500);
    EXPECT_TRUE(drawInScheme(section, Scheme::light).save(renderPath(QStringLiteral("artifacts-section-light"))));
    EXPECT_TRUE(drawInScheme(section, Scheme::dark).save(renderPath(QStringLiteral("artifacts-section-dark"))));

    launch({"-artifact", "LOCKOUT ATTEMPTS"});
    ArtifactsSection remembered(state(), "ATL-152");
    ASSERT_TRUE(remembered.viewer());
    EXPECT_EQ(remembered.viewer()->artifact().id, "art-chart") << "the remembered title in another case";
}

TEST_F(ArtifactViews, PageViewerRemembersItsWidthAndFollowsTheDemo)
{
    const Wire::Artifact chart = ZezuzozData::seedArtifacts().at("ATL-152").front();
    const QString html = ArtifactFiles::page(ArtifactFiles::demoFiles().at(chart.file), chart.kind);
    {
        PageViewerView viewer(state(), html.toStdString(), chart.title, true);
        viewer.resize(1000, 700);
        viewer.show();
        EXPECT_EQ(viewer.viewport(), PageViewport::desktop);
        EXPECT_EQ(viewer.findChild<QLabel*>(QStringLiteral("pageViewer.scale"))->text(), QStringLiteral("scaled to 73%"));
        QTest::mouseClick(viewer.findChild<QAbstractButton*>(QStringLiteral("pageViewer.mobile")), Qt::LeftButton);
        EXPECT_EQ(viewer.viewport(), PageViewport::mobile);
        EXPECT_EQ(viewer.findChild<QLabel*>(QStringLiteral("pageViewer.scale"))->text(), QStringLiteral("390 pt"));
        state().postDemo("PageViewerView.demoPreset", QStringLiteral("Tablet"));
        EXPECT_EQ(viewer.viewport(), PageViewport::mobile) << "presets match a raw value exactly";
        QTest::qWait(1500);
        EXPECT_TRUE(drawInScheme(viewer, Scheme::dark).save(renderPath(QStringLiteral("page-viewer-mobile"))));
        // The phone's page is cut to its frame's 18-point corners, not drawn square over them.
        const auto* page = viewer.findChild<SandboxedPage*>();
        ASSERT_TRUE(page);
        const QRect shown = page->rect();
        EXPECT_FALSE(page->mask().contains(QPoint(3, 3)));
        EXPECT_FALSE(page->mask().contains(QPoint(shown.right() - 3, shown.bottom() - 3)));
        EXPECT_TRUE(page->mask().contains(shown.center()));
        EXPECT_TRUE(page->mask().contains(QPoint(shown.center().x(), 2)));
        state().postDemo("PageViewerView.demoPreset", QStringLiteral("tablet"));
        EXPECT_EQ(viewer.viewport(), PageViewport::tablet);
    }
    PageViewerView reopened(state(), html.toStdString(), chart.title, true);
    EXPECT_EQ(reopened.viewport(), PageViewport::tablet) << "the choice is remembered";
    state().showLightbox(ProofLightbox{ProofLightbox::Page{html.toStdString(), chart.title, true}});
    reopened.resize(900, 600);
    reopened.show();
    QTest::mouseClick(&reopened, Qt::LeftButton, {}, QPoint(5, 300));
    EXPECT_FALSE(state().lightbox()) << "a click on the backdrop closes it";
}

// With motion allowed a switch of viewports moves the frame from the old size to the new one along a
// spring; the scale text tells the new choice at once, and a second switch during the first ends at
// the second's size and corners.
TEST_F(ArtifactViews, SwitchingViewportsMovesTheFrameAndEndsAtTheNewestChoice)
{
    Motion::shared().setReduced(false);
    const Wire::Artifact chart = ZezuzozData::seedArtifacts().at("ATL-152").front();
    const QString html = ArtifactFiles::page(ArtifactFiles::demoFiles().at(chart.file), chart.kind);
    state().appDefaults().setString(PageViewerView::defaultsKey, "desktop");
    PageViewerView viewer(state(), html.toStdString(), chart.title, true);
    viewer.resize(1000, 700);
    viewer.show();
    const auto* page = viewer.findChild<SandboxedPage*>();
    ASSERT_TRUE(page);
    const auto settledWidth = [&](PageViewport viewport) {
        const PageViewports::Layout layout = PageViewports::layout(viewport, viewer.width(), viewer.height());
        return std::min(int(layout.width * layout.scale + 0.5), viewer.width() - 2 * 32);
    };
    const int desktop = page->width();
    ASSERT_EQ(viewer.viewport(), PageViewport::desktop);
    QTest::mouseClick(viewer.findChild<QAbstractButton*>(QStringLiteral("pageViewer.mobile")), Qt::LeftButton);
    EXPECT_EQ(viewer.findChild<QLabel*>(QStringLiteral("pageViewer.scale"))->text(), QStringLiteral("390 pt")) << "the choice shows at once";
    EXPECT_EQ(page->width(), desktop) << "the frame starts from where it was";
    QTest::mouseClick(viewer.findChild<QAbstractButton*>(QStringLiteral("pageViewer.tablet")), Qt::LeftButton);
    EXPECT_EQ(viewer.viewport(), PageViewport::tablet);
    QWidget* frame = page->parentWidget();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !SpringAnimation::running(*frame, QStringLiteral("pageViewer.switch")); }, engineDeadline));
    EXPECT_EQ(page->width(), settledWidth(PageViewport::tablet)) << "it ends at the newest choice";
}

} // namespace
} // namespace sandboxedartifacts
