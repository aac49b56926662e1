// The doc page over the app state: the demo doc offline, a factory's doc against the fake factory
// (which serves the app's own editor page as its own), with the real web engine offscreen.

#include <TarvoZezuzoz/Components/ColorDot.h>
#include <TarvoZezuzoz/Components/EmptyState.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Docs/DocEditorRules.h>
#include <TarvoZezuzoz/Views/Docs/DocBadges.h>
#include <TarvoZezuzoz/Views/Docs/DocEditorView.h>
#include <TarvoZezuzoz/Views/Docs/DocPage.h>
#include <TarvoZezuzoz/Views/Docs/PeerAvatar.h>
#include <TarvoZezuzoz/tests/State/StateFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <testing/FakeFactory.h>
#include <TarvoZezuzoz/Platform/AvatarPhotos.h>
#include <TarvoZezuzoz/State/NotesAndDocs.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>

#include <QBuffer>
#include <QFile>
#include <QSslCertificate>
#include <QPushButton>
#include <QTest>

namespace docpagetest {

constexpr int engineDeadline = 30000;

class DocPageFixture : public statetest::StateFixture {
protected:
    DocPage& page(const std::string& id)
    {
        m_page = std::make_unique<DocPage>(state(), id);
        m_page->resize(1000, 640);
        m_page->setPalette(Theme::palette(Scheme::light));
        m_page->show();
        return *m_page;
    }

    bool synced()
    {
        return QTest::qWaitFor([this] { return m_page->status().synced(); }, engineDeadline);
    }

    QString text(const QString& name) { return m_page->findChild<QLabel*>(name)->text(); }
    bool shows(const QString& name) { return m_page->findChild<QWidget*>(name)->isVisibleTo(m_page.get()); }
    QString lightHelp() { return m_page->findChild<ColorDot*>(QStringLiteral("doc.sync"))->toolTip(); }

    // The factory serves the app's own editor page as its page.
    void serveEditorPage()
    {
        for (const char* name : {"embed.html", "embed.js", "embed.css"}) {
            QFile file(QStringLiteral(":/DocsEmbed/") + QLatin1String(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const std::string path = std::string(name) == "embed.html" ? "/app/docs/embed" : std::string("/app/docs/") + name;
            factory.route("GET", path,
                          tarvo::fake::Reply::bytes(200, file.readAll().toStdString(),
                                                    DocEditor::embedContentType(QLatin1String(name)).toStdString()));
        }
    }

    static std::size_t threadRequests(const livetest::FakeSocket& socket)
    {
        std::size_t count = 0;
        for (const auto& frame : sent(socket))
            if (frame.as_object().at("type") == "doc.threads")
                ++count;
        return count;
    }

    void TearDown() override { m_page.reset(); }

    std::unique_ptr<DocPage> m_page;
};

TEST_F(DocPageFixture, demoDocOpensOfflineWithItsTitleGoalAndEditor)
{
    DocPage& doc = page("demo");
    EXPECT_EQ(text(QStringLiteral("doc.title")), QStringLiteral("Docs in Tarvo Zezuzoz"));
    EXPECT_EQ(text(QStringLiteral("doc.goal")), QStringLiteral("Auth overhaul"));
    EXPECT_EQ(lightHelp(), QStringLiteral("Connecting"));
    ASSERT_TRUE(doc.editor());
    ASSERT_TRUE(synced());
    EXPECT_EQ(lightHelp(), QStringLiteral("Synced"));
    EXPECT_EQ(doc.editor()->inputs()->source.kind, DocEditor::Source::Kind::demo);
    EXPECT_FALSE(shows(QStringLiteral("doc.error")));
    for (Scheme scheme : {Scheme::light, Scheme::dark}) {
        doc.setPalette(Theme::palette(scheme));
        doc.flush();
        QTest::qWait(300);
        EXPECT_TRUE(doc.grab().save(renderPath(QStringLiteral("doc-page-demo-") + QLatin1String(schemeName(scheme)))));
    }
}

TEST_F(DocPageFixture, anotherDocOfflineIsNotFound)
{
    DocPage& doc = page("d42");
    EXPECT_FALSE(doc.editor());
    EXPECT_TRUE(shows(QStringLiteral("doc.notFound")));
    EXPECT_EQ(text(QStringLiteral("doc.title")), QStringLiteral("Doc"));
    EXPECT_TRUE(doc.grab().save(renderPath(QStringLiteral("doc-page-not-found-light"))));
}

TEST_F(DocPageFixture, demoPeersShowAsAvatarsUpToFive)
{
    DocPage& doc = page("demo");
    ASSERT_TRUE(synced());
    doc.addDemoPeer(QJsonObject{{QStringLiteral("name"), QStringLiteral("No login")}});
    EXPECT_TRUE(doc.status().peers().empty());
    for (const char* login : {"ann", "bo", "cy", "di", "ed", "fa", "gu"})
        doc.addDemoPeer(QJsonObject{{QStringLiteral("login"), QLatin1String(login)}, {QStringLiteral("name"), QLatin1String(login)},
                                    {QStringLiteral("color"), QStringLiteral("#3b82f6")}});
    EXPECT_EQ(doc.status().peers().size(), 7u);
    const auto avatars = doc.findChildren<PeerAvatar*>(QStringLiteral("doc.peer"));
    ASSERT_EQ(avatars.size(), 5);
    EXPECT_EQ(avatars[0]->toolTip(), QStringLiteral("ann is editing"));
    for (int index = 1; index < avatars.size(); ++index) {
        EXPECT_EQ(avatars[index - 1]->geometry().right() + 1 - avatars[index]->x(), 6) << "neighbours overlap by 6 points";
        EXPECT_TRUE(avatars[index]->isVisible());
    }
    EXPECT_EQ(avatars[0]->width(), 22);
    const QWidget* row = doc.findChild<QWidget*>(QStringLiteral("doc.peers"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->minimumWidth(), 22 + 4 * 16) << "five avatars, each 6 points over the one before";
    ASSERT_TRUE(livetest::waitUntil([&] { return row->width() == row->minimumWidth(); })) << "the title bar makes room for the row";
    EXPECT_TRUE(doc.grab().save(renderPath(QStringLiteral("doc-page-peers-light"))));
}

// The scripted demo's collaborator arrives as a notice; a photo comes only from an https address.
TEST_F(DocPageFixture, aDemoPeerNoticeAddsItsPeerWithItsPhoto)
{
    tarvo::fake::FakeFactory server{{.tls = true}};
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(Qt::darkMagenta);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    server.route("GET", "/zoe.png", tarvo::fake::Reply::bytes(200, png.toStdString(), "image/png"));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(QSslCertificate::fromPath(QString::fromStdString(server.caCertificateFile())));
    AvatarPhotos::shared().setTls(tls);
    AvatarPhotos::shared().setFetching(true);
    const QString base = QString::fromStdString(server.baseUrl());

    DocPage& doc = page("demo");
    ASSERT_TRUE(synced());
    state().script().post(DocPage::demoPeer, {}, {{QStringLiteral("name"), QStringLiteral("No login")}});
    state().script().post(DocPage::demoPeer, {},
                     {{QStringLiteral("login"), QStringLiteral("zoe")}, {QStringLiteral("name"), QStringLiteral("Zoe")},
                      {QStringLiteral("avatar"), base + QStringLiteral("/zoe.png")}});
    QString plain = base;
    plain.replace(QStringLiteral("https:"), QStringLiteral("http:"));
    state().script().post(DocPage::demoPeer, {},
                     {{QStringLiteral("login"), QStringLiteral("al")}, {QStringLiteral("name"), QStringLiteral("Al")},
                      {QStringLiteral("avatar"), plain + QStringLiteral("/zoe.png")}});
    ASSERT_EQ(doc.status().peers().size(), 2u);
    const auto avatars = doc.findChildren<PeerAvatar*>(QStringLiteral("doc.peer"));
    ASSERT_EQ(avatars.size(), 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return avatars[0]->hasPhoto(); }, 20000));
    EXPECT_FALSE(avatars[1]->hasPhoto()) << "a photo over plain http is never fetched";
    int fetches = 0;
    for (const auto& request : server.requests())
        fetches += request.path == "/zoe.png" ? 1 : 0;
    EXPECT_EQ(fetches, 1);
    EXPECT_TRUE(doc.grab().save(renderPath(QStringLiteral("doc-page-peer-photo-light"))));
    AvatarPhotos::shared().setFetching(false);
}

TEST_F(DocPageFixture, anErrorShowsTheStripAndRetryReloads)
{
    DocPage& doc = page("demo");
    ASSERT_TRUE(synced());
    doc.status().setError(QStringLiteral("The connection dropped."));
    EXPECT_TRUE(shows(QStringLiteral("doc.error")));
    EXPECT_EQ(text(QStringLiteral("doc.errorText")), QStringLiteral("The connection dropped."));
    EXPECT_TRUE(doc.grab().save(renderPath(QStringLiteral("doc-page-error-light"))));
    QTest::mouseClick(doc.findChild<QPushButton*>(QStringLiteral("doc.retry")), Qt::LeftButton);
    EXPECT_EQ(doc.reloadCount(), 1);
    EXPECT_EQ(doc.editor()->inputs()->reloadToken, 1);
    EXPECT_FALSE(shows(QStringLiteral("doc.error")));
    ASSERT_TRUE(synced());
}

TEST_F(DocPageFixture, focusHandOverClearsTheRequestOnceInStep)
{
    state().notesAndDocs().setFocusDoc(std::string("demo"));
    page("demo");
    ASSERT_TRUE(synced());
    EXPECT_EQ(state().notesAndDocs().focusDoc(), std::nullopt);
}

TEST_F(DocPageFixture, factoryDocOpensTheFactoryPageAndAsksForItsThreadsOnce)
{
    serveEditorPage();
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    Wire::Doc plan;
    plan.id = "d1";
    plan.title = "Launch plan";
    plan.goal = "g1";
    plan.openThreads = 3;
    first.docs = std::vector<Wire::Doc>{plan};
    livetest::FakeSocket socket = live(first);
    DocPage& doc = page("d1");
    doc.flush();
    EXPECT_EQ(text(QStringLiteral("doc.title")), QStringLiteral("Launch plan"));
    EXPECT_EQ(text(QStringLiteral("doc.goal")), QStringLiteral("Launch"));
    EXPECT_EQ(doc.findChild<ThreadBadge*>()->count(), 3);
    EXPECT_EQ(doc.findChild<ThreadBadge*>()->toolTip(), QStringLiteral("3 open comment threads"));
    ASSERT_TRUE(synced());
    EXPECT_EQ(doc.editor()->inputs()->source.kind, DocEditor::Source::Kind::live);
    EXPECT_EQ(doc.editor()->inputs()->docGoal, QStringLiteral("g1"));
    ASSERT_TRUE(livetest::waitUntil([&] { return threadRequests(socket) == 1; }));
    doc.flush();
    EXPECT_EQ(threadRequests(socket), 1u);

    DocPage& unknown = page("d9");
    unknown.flush();
    EXPECT_EQ(text(QStringLiteral("doc.title")), QStringLiteral("Doc"));
    EXPECT_FALSE(shows(QStringLiteral("doc.goal")));
    EXPECT_TRUE(unknown.editor());
}

} // namespace docpagetest
