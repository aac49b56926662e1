// Agent pages under the real web engine, offscreen: a hostile page's requests, window and
// navigation are all refused and logged; the sample chart runs its script and reports the sandbox;
// a PDF of our own making shows in the PDF view; the viewer's failures, its copies and saves; the
// page viewer at each width. Renders are written for a person to look at.

#include <TarvoZezuzoz/Models/Artifacts/ArtifactFiles.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Platform/Motion.h>
#include <TarvoZezuzoz/Platform/SpringAnimation.h>
#include <TarvoZezuzoz/State/ProofLightbox.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/Views/Artifacts/ArtifactViewer.h>
#include <TarvoZezuzoz/Views/Artifacts/ArtifactsSection.h>
#include <TarvoZezuzoz/Views/Artifacts/PageViewerView.h>
#include <TarvoZezuzoz/Views/Artifacts/SandboxedPage.h>
#include <TarvoZezuzoz/tests/State/StateFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <QAbstractButton>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPdfWriter>
#include <QBuffer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace sandboxedartifacts {
namespace {

constexpr int engineDeadline = 30000;

// A server on this machine that every way out of a page is aimed at: were the sandbox to fail, it
// would be asked for something, and nothing would leave the machine either way.
class SandboxWitness {
public:
    SandboxWitness()
    {
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                ++m_reached;
                socket->close();
            }
        });
    }

    QString base(const char* scheme = "http") const
    {
        return QString::fromLatin1(scheme) + QStringLiteral("://127.0.0.1:") + QString::number(m_server.serverPort());
    }
    int reached() const { return m_reached; }

private:
    QTcpServer m_server;
    int m_reached = 0;
};

// Every way out a page has: a stylesheet, an image, a frame, a prefetch, a fetch, a socket, a
// window, a form and a new address; the script writes what it saw into the title.
QString hostilePage(const SandboxWitness& witness)
{
    return QStringLiteral(R"(<!doctype html><html><head>
<link rel="stylesheet" href="BASE/style.css"><link rel="prefetch" href="BASE/prefetched"></head><body>
<img src="BASE/pixel.png"><iframe src="BASE/frame"></iframe>
<a id="out" href="BASE/clicked">out</a>
<form id="form" method="post" action="BASE/submitted"><input name="secret" value="1"></form>
<script>
const results = [];
fetch('BASE/fetched').then(() => results.push('fetch:reached'), () => results.push('fetch:blocked'))
  .then(() => new Promise(done => {
    try {
      const socket = new WebSocket('SOCKET/socket');
      socket.onopen = () => { results.push('socket:open'); done(); };
      socket.onerror = () => { results.push('socket:blocked'); done(); };
    } catch (error) { results.push('socket:blocked'); done(); }
  }))
  .then(() => {
    const opened = window.open('BASE/popup');
    results.push(opened ? 'open:window' : 'open:null');
    document.title = results.join(' ');
    location.href = 'BASE/away';
  });
</script></body></html>)")
        .replace(QStringLiteral("BASE"), witness.base())
        .replace(QStringLiteral("SOCKET"), witness.base("ws"));
}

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

// The sample chart's script has run to its end: its status line tells what it drew.
bool chartDrawn(SandboxedPage& page)
{
    return QTest::qWaitFor([&] {
        return runScript(page, QStringLiteral("document.getElementById('net') ? document.getElementById('net').textContent : ''"))
            .contains(QStringLiteral("drawn at"));
    }, engineDeadline);
}

// Every page in the widget has drawn its document: the engine hands its first frame over a while
// after the load ends, and a picture taken before it shows an empty page.
bool pagesPainted(QWidget& widget)
{
    const auto drawn = [](SandboxedPage& page) {
        const QImage picture = page.view().grab().toImage();
        for (int y = 0; y < picture.height(); y += 4)
            for (int x = 0; x < picture.width(); x += 4)
                if (picture.pixel(x, y) != picture.pixel(0, 0))
                    return true;
        return false;
    };
    // The engine draws first at the size the view had before it was laid out; a picture is right
    // once the page has taken the view's width (scaled by its zoom) and drawn at it.
    const auto laidOut = [](SandboxedPage& page) {
        const double expected = page.view().width() / page.view().zoomFactor();
        return std::abs(runScript(page, QStringLiteral("window.innerWidth")).toDouble() - expected) <= 2;
    };
    for (SandboxedPage* page : widget.findChildren<SandboxedPage*>())
        if (!QTest::qWaitFor([&] { return laidOut(*page) && drawn(*page); }, engineDeadline))
            return false;
    return true;
}

bool loggedAbout(const SandboxedPage& page, const QString& path)
{
    return std::ranges::any_of(page.refused(), [&](const QString& entry) { return entry.endsWith(path); });
}

// The page here carries no policy of its own, so every request meets the interceptor.
TEST(SandboxedPage, EveryWayOutIsRefusedAndLogged)
{
    const SandboxWitness witness;
    SandboxedPage page(true);
    page.resize(600, 400);
    page.show();
    page.setHtml(hostilePage(witness));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pageTitle(page).contains(QStringLiteral("open:")); }, engineDeadline))
        << "the page's script ran: " << pageTitle(page).toStdString();
    EXPECT_EQ(pageTitle(page), QStringLiteral("fetch:blocked socket:blocked open:null"));
    const QString base = witness.base();
    ASSERT_TRUE(QTest::qWaitFor([&] { return logged(page, QStringLiteral("navigate ") + base + QStringLiteral("/away")); }, engineDeadline))
        << page.refused().join(QLatin1Char('\n')).toStdString();
    runScript(page, QStringLiteral("document.getElementById('form').submit(); true"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return logged(page, QStringLiteral("navigate ") + base + QStringLiteral("/submitted")); }, engineDeadline))
        << "the form goes nowhere";
    for (const QString& entry : {QStringLiteral("request ") + base + QStringLiteral("/fetched"), QStringLiteral("request ") + base + QStringLiteral("/pixel.png"),
                                 QStringLiteral("request ") + base + QStringLiteral("/style.css"),
                                 QStringLiteral("request ") + witness.base("ws") + QStringLiteral("/socket")})
        EXPECT_TRUE(QTest::qWaitFor([&] { return logged(page, entry); }, engineDeadline)) << entry.toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return loggedAbout(page, QStringLiteral("/frame")); }, engineDeadline)) << "the frame loads nothing";
    runScript(page, QStringLiteral("document.getElementById('out').click(); true"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return logged(page, QStringLiteral("navigate ") + base + QStringLiteral("/clicked")); }, engineDeadline));
    EXPECT_EQ(page.view().page()->url().scheme(), SandboxedPage::scheme()) << "the page stayed where it was";
    for (const QString& entry : page.refused())
        EXPECT_FALSE(entry.startsWith(QStringLiteral("request tarvo-artifact"))) << entry.toStdString();
    EXPECT_EQ(witness.reached(), 0) << page.refused().join(QLatin1Char('\n')).toStdString();
}

// An HTML mockup is shown without its scripts, and its images, styles and frames load nothing.
TEST(SandboxedPage, AMockupWithoutScriptsLoadsNothingFromOutside)
{
    const SandboxWitness witness;
    SandboxedPage mock(false);
    mock.resize(400, 300);
    mock.show();
    bool finished = false;
    QObject::connect(&mock, &SandboxedPage::loadFinished, [&] { finished = true; });
    mock.setHtml(hostilePage(witness).replace(QStringLiteral("<head>"), QStringLiteral("<head><title>still</title>")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, engineDeadline));
    for (const char* path : {"/style.css", "/pixel.png", "/frame"})
        EXPECT_TRUE(QTest::qWaitFor([&] { return loggedAbout(mock, QString::fromLatin1(path)); }, engineDeadline)) << path;
    EXPECT_EQ(pageTitle(mock), QStringLiteral("still")) << "no script ran";
    EXPECT_FALSE(loggedAbout(mock, QStringLiteral("/fetched")));
    EXPECT_EQ(witness.reached(), 0);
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
    // The page is cut to its box's rounded corners rather than drawn square over them.
    EXPECT_FALSE(page->mask().contains(QPoint(1, 1)));
    EXPECT_FALSE(page->mask().contains(QPoint(page->width() - 2, page->height() - 2)));
    EXPECT_TRUE(page->mask().contains(QPoint(page->width() / 2, 1)));
}

// The same page as an artifact from the factory, through the viewer: its policy refuses first, the
// view refuses what is left, and nothing reaches the outside server.
TEST_F(ArtifactViews, AnArtifactPageFromTheFactoryReachesNothing)
{
    const SandboxWitness witness;
    const std::string link = "/attachments/0a1b2c3d-0000-4000-8000-00000000abcd/hostile.html";
    factory.route("GET", link, tarvo::fake::Reply::text(200, hostilePage(witness).toStdString()));
    live();
    ArtifactViewer viewer(state(), artifact("a-hostile", Wire::ArtifactKind::html, link));
    viewer.resize(640, 520);
    viewer.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewer.data().has_value(); }, engineDeadline)) << status(viewer).toStdString();
    auto* page = viewer.findChild<SandboxedPage*>(QStringLiteral("artifact.page"));
    ASSERT_TRUE(page);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pageTitle(*page).contains(QStringLiteral("open:")); }, engineDeadline));
    EXPECT_EQ(pageTitle(*page), QStringLiteral("fetch:blocked socket:blocked open:null"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return loggedAbout(*page, QStringLiteral("/away")); }, engineDeadline))
        << page->refused().join(QLatin1Char('\n')).toStdString();
    runScript(*page, QStringLiteral("document.getElementById('form').submit(); true"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return loggedAbout(*page, QStringLiteral("/submitted")); }, engineDeadline)) << "the form goes nowhere";
    EXPECT_EQ(page->view().page()->url().scheme(), SandboxedPage::scheme());
    EXPECT_EQ(witness.reached(), 0);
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

QByteArray pngOfSize(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0x14, 0xa8, 0x66));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Images are scaled down to fit, never up: at most their own width and 460 points high, with 8
// points around them; a wide one never widens the page.
TEST_F(ArtifactViews, ImagesFitTheirBoxWithoutGrowing)
{
    const struct {
        const char* name;
        QSize image;
        int width;
        int height;
    } rows[] = {
        {"a small image keeps its size", {200, 100}, 600, 100 + 16},
        {"a tall image stops at 460", {300, 1000}, 600, 460 + 16},
        {"a wide image narrows to the box", {2000, 100}, 600, 30 + 16},
    };
    live();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string link = "/attachments/0a1b2c3d-0000-4000-8000-00000000abcd/" + std::to_string(row.image.width()) + ".png";
        const QByteArray png = pngOfSize(row.image);
        factory.route("GET", link, tarvo::fake::Reply::bytes(200, png.toStdString(), "image/png"));
        ArtifactViewer viewer(state(), artifact("img-" + std::to_string(row.image.width()), Wire::ArtifactKind::image, link, std::uint64_t(png.size())));
        ASSERT_TRUE(QTest::qWaitFor([&] { return viewer.data().has_value(); }, engineDeadline)) << status(viewer).toStdString();
        const QWidget* shown = viewer.findChild<QWidget*>(QStringLiteral("artifact.image"));
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->heightForWidth(row.width + 16), row.height);
        EXPECT_LE(viewer.minimumSizeHint().width(), row.width) << "the image never sets the page's width";
    }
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
    // A factory that announces a small file and sends a larger one: the download stops at the cap.
    const std::string understated = "/attachments/0a1b2c3d-0000-4000-8000-00000000abcd/understated.txt";
    factory.route("GET", understated, tarvo::fake::Reply::bytes(200, std::string(std::size_t(ArtifactFiles::sizeCap) + 1, 'x'), "text/plain"));
    ArtifactViewer overCap(state(), artifact("a-6", Wire::ArtifactKind::text, understated, 100));
    EXPECT_TRUE(QTest::qWaitFor([&] { return overCap.failed().has_value(); }, engineDeadline)) << status(overCap).toStdString();
    EXPECT_EQ(status(overCap), QString::fromStdString(*ArtifactFiles::refusal(ArtifactFiles::sizeCap + 1)));
    EXPECT_FALSE(overCap.data());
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

// A copies folder that someone else made, or a link to a folder elsewhere, is never written into.
TEST_F(ArtifactViews, OpenWritesOnlyIntoAFolderOfItsOwn)
{
    QTemporaryDir runtime;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QFile::link(elsewhere.path(), QDir(runtime.path()).filePath(QStringLiteral("tarvo-artifacts"))));
    const QByteArray was = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    const Wire::Artifact flow = ZezuzozData::seedArtifacts().at("ATL-152").at(1);
    ArtifactViewer viewer(state(), flow);
    bool opened = false;
    viewer.openWithDesktop = [&](const QString&) { return opened = true; };
    viewer.open();
    if (was.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", was);
    EXPECT_FALSE(opened);
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot)) << "nothing written through the link";
    ASSERT_TRUE(state().toast());
    EXPECT_TRUE(state().toast()->text.starts_with("Couldn't create the folder ")) << state().toast()->text;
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
    auto* chart = section.viewer()->findChild<SandboxedPage*>(QStringLiteral("artifact.page"));
    ASSERT_TRUE(chart);
    EXPECT_TRUE(chartDrawn(*chart));
    EXPECT_TRUE(pagesPainted(section));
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
        state().script().post("PageViewerView.demoPreset", QStringLiteral("Tablet"));
        EXPECT_EQ(viewer.viewport(), PageViewport::mobile) << "presets match a raw value exactly";
        EXPECT_TRUE(chartDrawn(viewer.page()));
        EXPECT_TRUE(pagesPainted(viewer));
        EXPECT_TRUE(drawInScheme(viewer, Scheme::dark).save(renderPath(QStringLiteral("page-viewer-mobile"))));
        // The phone's page is cut to its frame's 18-point corners, not drawn square over them.
        const auto* page = viewer.findChild<SandboxedPage*>();
        ASSERT_TRUE(page);
        const QRect shown = page->rect();
        EXPECT_FALSE(page->mask().contains(QPoint(3, 3)));
        EXPECT_FALSE(page->mask().contains(QPoint(shown.right() - 3, shown.bottom() - 3)));
        EXPECT_TRUE(page->mask().contains(shown.center()));
        EXPECT_TRUE(page->mask().contains(QPoint(shown.center().x(), 2)));
        state().script().post("PageViewerView.demoPreset", QStringLiteral("tablet"));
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

// The viewer for each kind the samples and the factory give, in both schemes.
TEST_F(ArtifactViews, ViewerRendersEachKind)
{
    live();
    const std::string textLink = "/attachments/0a1b2c3d-0000-4000-8000-00000000abcd/notes.txt";
    factory.route("GET", textLink, tarvo::fake::Reply::text(200, "max_attempts = 5\nwindow = 10m\nlockout = 15m\n"));
    const std::string imageLink = "/attachments/0a1b2c3d-0000-4000-8000-00000000abcd/chart.png";
    const QByteArray png = pngOfSize({320, 160});
    factory.route("GET", imageLink, tarvo::fake::Reply::bytes(200, png.toStdString(), "image/png"));
    const std::string goneLink = "/attachments/0a1b2c3d-0000-4000-8000-00000000abcd/gone.csv";
    factory.route("GET", goneLink, tarvo::fake::Reply::text(404, "missing"));
    const struct {
        const char* name;
        Wire::Artifact artifact;
    } rows[] = {
        {"html", ZezuzozData::seedArtifacts().at("ATL-152").at(0)},
        {"svg", ZezuzozData::seedArtifacts().at("ATL-152").at(1)},
        {"markdown", ZezuzozData::seedArtifacts().at("ATL-136").at(0)},
        {"text", artifact("r-text", Wire::ArtifactKind::text, textLink)},
        {"image", artifact("r-image", Wire::ArtifactKind::image, imageLink, std::uint64_t(png.size()))},
        {"gone", artifact("r-gone", Wire::ArtifactKind::data, goneLink)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
            ArtifactViewer viewer(state(), row.artifact);
            viewer.resize(640, 560);
            viewer.show();
            ASSERT_TRUE(QTest::qWaitFor([&] { return viewer.data() || viewer.failed(); }, engineDeadline));
            ASSERT_TRUE(pagesPainted(viewer));
            EXPECT_TRUE(drawInScheme(viewer, scheme).save(renderPath(QStringLiteral("artifact-viewer-") + QLatin1String(row.name) + QLatin1Char('-') + QLatin1String(schemeName(scheme)))));
        }
    }
}

// The page viewer at each width, in both schemes, once the chart's script has drawn.
TEST_F(ArtifactViews, PageViewerRendersEachWidth)
{
    const Wire::Artifact chart = ZezuzozData::seedArtifacts().at("ATL-152").front();
    const QString html = ArtifactFiles::page(ArtifactFiles::demoFiles().at(chart.file), chart.kind);
    for (const PageViewport viewport : allPageViewports) {
        const QString raw = QString::fromUtf8(PageViewports::rawValue(viewport).data());
        SCOPED_TRACE(raw.toStdString());
        state().appDefaults().setString(PageViewerView::defaultsKey, PageViewports::rawValue(viewport));
        for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
            PageViewerView viewer(state(), html.toStdString(), chart.title, true);
            viewer.resize(1100, 720);
            viewer.show();
            ASSERT_TRUE(chartDrawn(viewer.page()));
            ASSERT_TRUE(pagesPainted(viewer));
            EXPECT_TRUE(drawInScheme(viewer, scheme).save(renderPath(QStringLiteral("page-viewer-") + raw + QLatin1Char('-') + QLatin1String(schemeName(scheme)))));
        }
    }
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
