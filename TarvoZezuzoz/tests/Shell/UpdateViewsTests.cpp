// The app update's views in the window: the toast of the update demo with its install button and
// progress, the release-notes sheet with its page, its failures and its links, and the menu's check.

#include "ShellFixture.h"

#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/SelfUpdate.h>
#include <TarvoZezuzoz/Views/Settings/UpdateSettings.h>
#include <TarvoZezuzoz/Views/Shared/UpdateToast.h>
#include <TarvoZezuzoz/Views/Shell/ReleaseNotesSheet.h>
#include <TarvoZezuzoz/Views/Shell/WindowSheets.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>

#include <algorithm>

#include <QAbstractButton>
#include <QImage>
#include <QRect>
#include <QStringList>
#include <QTest>
#include <QPushButton>
#include <QStackedWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextBrowser>

namespace {

using namespace shelltest;
using Navigation = ReleaseNotesSheet::Navigation;

// Answers every request on loopback with one status and body, and counts the requests.
class PageServer {
public:
    PageServer(int status, QByteArray body) : m_status(status), m_body(std::move(body))
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(*socket); });
        });
    }
    QUrl url(const QString& path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }
    int requests = 0;

private:
    void answer(QTcpSocket& socket)
    {
        if (!socket.readAll().contains("\r\n\r\n"))
            return;
        ++requests;
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(m_status) + " X\r\nContent-Type: text/html\r\nContent-Length: " +
                           QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n" + m_body;
        socket.write(reply);
        socket.disconnectFromHost();
    }

    QTcpServer m_server;
    int m_status;
    QByteArray m_body;
};

class UpdateViewsTest : public ShellFixture {
protected:
    void TearDown() override
    {
        ShellFixture::TearDown();
        qunsetenv("TARVO_UPDATE_DEMO");
        qunsetenv("TARVO_UPDATES_URL");
    }
    // Plays the update demo to its offer.
    void offer()
    {
        qputenv("TARVO_UPDATE_DEMO", "1");
        state().updater().start();
        clock.advance(2s);
        settle();
    }
    QWidget* toast() { return find(QStringLiteral("updateToast")); }
    QDialog* releaseNotes() { return window().findChild<QDialog*>(QStringLiteral("ReleaseNotesSheet")); }
    QStackedWidget* content() { return releaseNotes()->findChild<QStackedWidget*>(); }
};

TEST_F(UpdateViewsTest, TheToastOffersTheUpdateThenFollowsItsProgressAndCanBePutAway)
{
    window();
    EXPECT_EQ(toast(), nullptr) << "no toast without an offer";
    offer();
    ASSERT_SOON(toast() != nullptr);
    EXPECT_EQ(labelText(QStringLiteral("update.title")), QStringLiteral("Tarvo Zezuzoz 0.2.0 is available"));
    EXPECT_TRUE(shows(QStringLiteral("update.whatsNew")));
    EXPECT_GE(toast()->width(), UpdateToastView::minimumWidth);
    EXPECT_EQ(toast()->height(), UpdateToastView::toastHeight);
    EXPECT_TRUE(shows(QStringLiteral("update.install")));
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("update-toast-offer"), [this] {
        return std::make_unique<UpdateToastView>(state().updater());
    }));

    find<QAbstractButton>(QStringLiteral("update.install"))->click();
    EXPECT_TRUE(state().updater().relaunchWhenReady());
    for (int step = 0; step < 30; ++step)
        clock.advance(100ms);
    settle();
    EXPECT_SOON(!shows(QStringLiteral("update.install")));
    EXPECT_SOON(labelText(QStringLiteral("update.progress")).startsWith(QStringLiteral("Downloading ")));
    auto* ring = find<UpdateRing>(QStringLiteral("update.ring"));
    ASSERT_NE(ring, nullptr);
    ASSERT_TRUE(ring->fraction().has_value());
    EXPECT_GT(*ring->fraction(), 0.4);
    EXPECT_FALSE(ring->isTransparent()) << "drawn while the download runs";
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("update-toast-downloading"), [this] {
        return std::make_unique<UpdateToastView>(state().updater());
    }));

    find<QAbstractButton>(QStringLiteral("update.close"))->click();
    settle();
    EXPECT_EQ_SOON(toast(), nullptr) << "put away for this version";
}

// The toast's shadow shows as far as its blur and drop reach, and the page beyond it keeps its clicks.
TEST_F(UpdateViewsTest, TheToastsShadowReachesAsFarAsItsBlurAndDrop)
{
    window();
    offer();
    ASSERT_SOON(toast() != nullptr);
    QWidget* stack = toast()->parentWidget();
    const QRect capsule = toast()->geometry();
    const int below = 6 + 14 - 1;
    EXPECT_SOON(stack->mask().contains(QPoint(capsule.center().x(), capsule.bottom() + below))) << "the shadow under the capsule shows";
    EXPECT_TRUE(stack->mask().contains(QPoint(capsule.left() - 10, capsule.center().y()))) << "and beside it";
    EXPECT_FALSE(stack->mask().contains(QPoint(capsule.center().x(), capsule.bottom() + 3 * below))) << "the page further down keeps its clicks";
}

TEST_F(UpdateViewsTest, TheToastNeverCoversTheInboxScope)
{
    window();
    state().setDestination(Destination(Destination::Kind::inbox));
    offer();
    ASSERT_SOON(toast() != nullptr);
    const auto placeOf = [this](QWidget* widget) { return QRect(widget->mapTo(&window(), QPoint(0, 0)), widget->size()); };
    for (const QSize size : {QSize(1400, 900), QSize(1180, 860), QSize(1000, 800), QSize(880, 760)}) {
        SCOPED_TRACE(size.width());
        window().resize(size);
        settle();
        QWidget* scope = find(QStringLiteral("inbox.scope"));
        ASSERT_NE(scope, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return scope->isVisible() && toast() && toast()->isVisible(); }, 5000));
        EXPECT_FALSE(placeOf(toast()).intersects(placeOf(scope))) << "the toast covers For you and Team";
    }
    const QImage picture = window().grab().toImage();
    EXPECT_TRUE(picture.save(renderPath(QStringLiteral("update-toast-over-inbox"))));
}

TEST_F(UpdateViewsTest, TheToastCoversNoInboxControlAtTheDefaultSize)
{
    window();
    state().setDestination(Destination(Destination::Kind::inbox));
    offer();
    window().resize(1600, 1000);
    settle();
    QWidget* inbox = find(QStringLiteral("InboxView"));
    ASSERT_NE(inbox, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return inbox->isVisible() && toast() && toast()->isVisible(); }, 5000));
    const auto placeOf = [this](QWidget* widget) { return QRect(widget->mapTo(&window(), QPoint(0, 0)), widget->size()); };
    const auto covered = [&] {
        QStringList names;
        for (QAbstractButton* control : inbox->findChildren<QAbstractButton*>())
            if (control->isVisible() && placeOf(toast()).intersects(placeOf(control)))
                names.append(control->objectName() + QLatin1Char(' ') + QLatin1String(control->metaObject()->className()));
        return names;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return covered().isEmpty(); }, 5000)) << covered().join(QStringLiteral(", ")).toStdString();
}

TEST_F(UpdateViewsTest, TheRingFillsClockwiseFromTwelveAndSpinsWhileTheShareIsUnknown)
{
    EXPECT_EQ(UpdateRing::arcSpan(-0.3), 0);
    EXPECT_EQ(UpdateRing::arcSpan(0.5), -180 * 16);
    EXPECT_EQ(UpdateRing::arcSpan(1.7), -360 * 16);
    UpdateRing ring(std::nullopt, 16, 2);
    EXPECT_FALSE(ring.isSpinning()) << "only on screen";
    ring.show();
    EXPECT_TRUE(ring.isSpinning());
    ring.setFraction(0.25);
    EXPECT_FALSE(ring.isSpinning());
    ring.setFraction(std::nullopt);
    ring.hide();
    EXPECT_FALSE(ring.isSpinning());
}

TEST_F(UpdateViewsTest, LinksOnTheNotesPageStayOnlyWhenTheyLeadToThePageItself)
{
    const QUrl page(QStringLiteral("https://updates.example.org/changelog.html?from=1&to=2"));
    const struct {
        const char* link;
        Navigation expected;
    } rows[] = {
        {"https://updates.example.org/changelog.html#fixes", Navigation::inSheet},
        {"https://updates.example.org/changelog.html?from=0", Navigation::inSheet},
        {"HTTPS://UPDATES.example.org/changelog.html", Navigation::inSheet},
        {"https://updates.example.org/Changelog.html", Navigation::external},
        {"https://updates.example.org/other.html", Navigation::external},
        {"https://elsewhere.example.org/changelog.html", Navigation::external},
        {"http://updates.example.org/changelog.html", Navigation::external},
        {"https://updates.example.org:443/changelog.html", Navigation::external},
        {"mailto:team@example.org", Navigation::blocked},
        {"javascript:alert(1)", Navigation::blocked},
        {"file:///etc/passwd", Navigation::blocked},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.link);
        EXPECT_EQ(ReleaseNotesSheet::releaseNotesNavigation(QUrl(QString::fromLatin1(row.link)), page), row.expected);
    }
}

TEST_F(UpdateViewsTest, TheUpdatesPaneSaysWhyThisCopyDoesNotUpdateItself)
{
    const struct {
        const char* name;
        const char* program;
        const char* key;
        const char* caption;
    } rows[] = {
        {"package-managed", "/usr/bin/TarvoZezuzoz", "11qYAYKxCrfVS_7TyWQHOg7hcvPapiMlrwIaaPcHURo",
         "Tarvo Zezuzoz was installed with its package: updates come from the package manager."},
        {"no release key", "/opt/tarvo/TarvoZezuzoz", "", "This build has no release key, so it checks for no updates."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SelfUpdateSetup setup;
        setup.releases = "https://updates.example.org/releases/";
        setup.key = row.key;
        setup.running = "0.1.0";
        setup.program = row.program;
        state().updater().useReleases(setup);
        UpdateSettings pane(state());
        const auto labels = pane.findChildren<ThemedLabel*>();
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](const ThemedLabel* label) {
            return label->text() == QString::fromLatin1(row.caption);
        }));
        auto* check = pane.findChild<QWidget*>(QStringLiteral("updates.check"));
        ASSERT_NE(check, nullptr);
        ASSERT_NE(check->findChild<QPushButton*>(), nullptr);
        EXPECT_FALSE(check->findChild<QPushButton*>()->isEnabled()) << "nothing to check";
    }
}

TEST_F(UpdateViewsTest, TheSheetFetchesOnlyAnHttpsPageOrOneOnThisComputer)
{
    const struct {
        const char* page;
        bool loads;
    } rows[] = {
        {"https://updates.example.org/changelog.html", true},
        {"HTTPS://updates.example.org/changelog.html", true},
        {"http://127.0.0.1:8080/changelog.html", true},
        {"http://localhost/changelog.html", true},
        {"http://updates.example.org/changelog.html", false},
        {"ftp://updates.example.org/changelog.html", false},
        {"file:///etc/passwd", false},
        {"https:///changelog.html", false},
        {"", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.page);
        EXPECT_EQ(ReleaseNotesSheet::loadsInSheet(QUrl(QString::fromLatin1(row.page))), row.loads);
    }
}

TEST_F(UpdateViewsTest, APlainHttpPageElsewhereIsOfferedOnlyToTheBrowser)
{
    qputenv("TARVO_UPDATES_URL", "http://updates.example.org");
    offer();
    std::vector<QUrl> opened;
    ReleaseNotesSheet sheet(state().updater(), [&opened](const QUrl& url) { opened.push_back(url); });
    EXPECT_EQ(sheet.attempt(), 0) << "nothing fetched";
    ASSERT_NE(sheet.findChild<QStackedWidget*>(), nullptr);
    EXPECT_EQ(sheet.findChild<QStackedWidget*>()->currentIndex(), 0) << "the no-notes panel";
    auto* browser = sheet.findChild<QAbstractButton*>(QStringLiteral("releaseNotes.openInBrowser"));
    ASSERT_NE(browser, nullptr);
    browser->click();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.front().host(), QStringLiteral("updates.example.org"));
}

TEST_F(UpdateViewsTest, TheSheetShowsTheNotesAndTakesOtherLinksToTheBrowser)
{
    PageServer server(200, "<h1>Faster boards</h1><p><a href=\"#fixes\">Fixes</a> <a href=\"/blog\">Blog</a> "
                           "<a href=\"mailto:x@example.org\">Mail</a></p><h2 id=\"fixes\">Fixes</h2>");
    qputenv("TARVO_UPDATES_URL", server.url(QString()).toString().toUtf8());
    window();
    offer();
    find<QAbstractButton>(QStringLiteral("update.whatsNew"))->click();
    settle();
    ASSERT_SOON(releaseNotes() != nullptr);
    auto* sheet = static_cast<ReleaseNotesSheet*>(releaseNotes());
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->load() == ReleaseNotesSheet::Load::loaded; }, 20000));
    EXPECT_EQ(server.requests, 1);
    auto* page = sheet->findChild<QTextBrowser*>(QStringLiteral("releaseNotes.page"));
    EXPECT_TRUE(page->toPlainText().contains(QStringLiteral("Faster boards")));
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("releaseNotes.versions"))->text(),
              QStringLiteral("0.1.22 \u2192 0.2.0"));
    EXPECT_EQ(sheet->findChild<QAbstractButton*>(QStringLiteral("releaseNotes.install"))->text(),
              QStringLiteral("Update & Restart"));
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("release-notes-sheet"), [this] {
        auto made = std::make_unique<ReleaseNotesSheet>(state().updater(), [](const QUrl&) {});
        EXPECT_TRUE(QTest::qWaitFor([&] { return made->load() != ReleaseNotesSheet::Load::loading; }, 20000));
        return made;
    }));

    emit page->anchorClicked(QUrl(QStringLiteral("#fixes")));
    emit page->anchorClicked(QUrl(QStringLiteral("mailto:x@example.org")));
    EXPECT_TRUE(opened.empty()) << "the notes' own anchor stays, a mail link goes nowhere";
    emit page->anchorClicked(QUrl(QStringLiteral("/blog")));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.back(), server.url(QStringLiteral("/blog")));

    sheet->findChild<QAbstractButton*>(QStringLiteral("releaseNotes.install"))->click();
    settle();
    EXPECT_SOON(state().updater().relaunchWhenReady());
    EXPECT_SOON(!state().updater().showsReleaseNotes()) << "closing the sheet clears its flag";
}

TEST_F(UpdateViewsTest, AFailedPageOffersTryAgainAndTheBrowser)
{
    PageServer server(404, "<p>missing</p>");
    qputenv("TARVO_UPDATES_URL", server.url(QString()).toString().toUtf8());
    window();
    offer();
    state().updater().setShowsReleaseNotes(true);
    settle();
    auto* sheet = static_cast<ReleaseNotesSheet*>(releaseNotes());
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->load() == ReleaseNotesSheet::Load::failed; }, 20000));
    EXPECT_FALSE(sheet->findChild<QTextBrowser*>(QStringLiteral("releaseNotes.page"))->isVisibleTo(sheet));
    auto buttons = content()->currentWidget()->findChildren<QAbstractButton*>();
    const auto button = [&](const QString& text) {
        for (QAbstractButton* candidate : buttons)
            if (candidate->text() == text)
                return candidate;
        return static_cast<QAbstractButton*>(nullptr);
    };
    ASSERT_NE(button(QStringLiteral("Try Again")), nullptr);
    button(QStringLiteral("Try Again"))->click();
    EXPECT_EQ(sheet->load(), ReleaseNotesSheet::Load::loading);
    EXPECT_EQ(sheet->attempt(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->load() == ReleaseNotesSheet::Load::failed; }, 20000));
    EXPECT_EQ(server.requests, 2);
    buttons = content()->currentWidget()->findChildren<QAbstractButton*>();
    button(QStringLiteral("Open in Browser"))->click();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.back().host(), QStringLiteral("127.0.0.1"));
}

TEST_F(UpdateViewsTest, WithoutAnAddressTheSheetSaysThereAreNoNotes)
{
    window();
    state().updater().setShowsReleaseNotes(true);
    settle();
    auto* sheet = static_cast<ReleaseNotesSheet*>(releaseNotes());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->findChild<QAbstractButton*>(QStringLiteral("releaseNotes.openInBrowser")), nullptr);
    EXPECT_EQ(sheet->findChild<QAbstractButton*>(QStringLiteral("releaseNotes.install")), nullptr);
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("releaseNotes.versions")), nullptr);
    EXPECT_EQ(sheet->attempt(), 0) << "nothing fetched";
    sheet->findChild<QAbstractButton*>(QStringLiteral("releaseNotes.later"))->click();
    settle();
    EXPECT_SOON(!state().updater().showsReleaseNotes());
}

TEST_F(UpdateViewsTest, TheMenusCheckPlaysTheDemoAndAFindingOfNothingIsToldAsAToast)
{
    qputenv("TARVO_UPDATE_DEMO", "uptodate");
    window();
    menu("menu.checkForUpdates").trigger();
    EXPECT_TRUE(opened.empty()) << "a demo checks instead of opening the site";
    EXPECT_FALSE(menu("menu.checkForUpdates").isEnabled()) << "off while the check runs";
    clock.advance(1500ms);
    settle();
    ASSERT_SOON(state().toast().has_value());
    EXPECT_EQ_SOON(state().toast()->text, "You're up to date \u2014 thanks for staying up to date");
    EXPECT_SOON(menu("menu.checkForUpdates").isEnabled());
}

} // namespace
