// The sidebar's GitHub status footer: present while the factory reports GitHub trouble, its detail
// and help text, and the page a click opens, with incident addresses from the factory checked.

#include <TarvoZezuzoz/Views/Sidebar/GitHubStatusFooter.h>
#include <TarvoZezuzoz/tests/Shell/ShellFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>

#include <QAbstractButton>

namespace githubfooter {
namespace {

using namespace shelltest;
using livetest::FakeSocket;
using Wire::GitHubIndicator;

Wire::GitHubStatus trouble(GitHubIndicator indicator, std::vector<Wire::GitHubIncident> incidents, std::vector<std::string> components)
{
    Wire::GitHubStatus status;
    status.indicator = indicator;
    status.description = "Partial System Outage";
    status.incidents = std::move(incidents);
    status.components = std::move(components);
    status.checkedAt = 1;
    return status;
}

Wire::GitHubIncident incident(std::string name, std::optional<std::string> url)
{
    return {std::move(name), "investigating", std::move(url)};
}

TEST(GitHubStatusFooterRules, TheDetailAndTheLinkOfAStatus)
{
    const QUrl page(QStringLiteral("https://www.githubstatus.com/"));
    const struct {
        const char* name;
        Wire::GitHubStatus status;
        QString detail;
        QUrl link;
    } rows[] = {
        {"two incidents", trouble(GitHubIndicator::major, {incident("Actions delayed", "https://www.githubstatus.com/incidents/a1"), incident("Pages", std::nullopt)}, {}),
         QStringLiteral("Actions delayed"), QUrl(QStringLiteral("https://www.githubstatus.com/incidents/a1"))},
        {"an incident without an address", trouble(GitHubIndicator::minor, {incident("Webhooks", std::nullopt)}, {}), QStringLiteral("Webhooks"), page},
        {"an unreadable address", trouble(GitHubIndicator::minor, {incident("Webhooks", "::not a url")}, {}), QStringLiteral("Webhooks"), page},
        {"a hostile host", trouble(GitHubIndicator::critical, {incident("Git", "https://githubstatus.com.evil.example/x")}, {}), QStringLiteral("Git"), page},
        {"plain http", trouble(GitHubIndicator::critical, {incident("Git", "http://www.githubstatus.com/incidents/x")}, {}), QStringLiteral("Git"), page},
        {"two components", trouble(GitHubIndicator::minor, {}, {"Actions", "Packages"}), QStringLiteral("Actions, Packages"), page},
        {"neither", trouble(GitHubIndicator::maintenance, {}, {}), QStringLiteral("Partial System Outage"), page},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(GitHubStatusFooter::detail(row.status), row.detail);
        EXPECT_EQ(GitHubStatusFooter::link(row.status), row.link);
    }
}

class GitHubStatusFooterTest : public ShellFixture {
protected:
    void send(FakeSocket& socket, std::optional<Wire::GitHubStatus> status)
    {
        const std::optional<Wire::GitHubStatus> shown = FeedState::githubNotice(status);
        deliver(socket, Wire::ServerToClient(Wire::ServerToClientGithubStatus{std::move(status)}),
                [&] { return client().feed().githubStatus() == shown; });
        settle();
    }

    QAbstractButton* row() { return find<QAbstractButton>(QStringLiteral("githubStatus.row")); }
};

TEST_F(GitHubStatusFooterTest, ShowsWhileGitHubIsInTroubleAndOpensTheIncident)
{
    FakeSocket socket = live();
    window({1400, 900});
    EXPECT_FALSE(shows(QStringLiteral("GitHubStatusFooter"))) << "GitHub reports no trouble";

    send(socket, trouble(GitHubIndicator::major,
                         {incident("Actions delayed", "https://www.githubstatus.com/incidents/a1"), incident("Pages down", std::nullopt)}, {}));
    ASSERT_TRUE(shows(QStringLiteral("GitHubStatusFooter")));
    EXPECT_EQ(labelText(QStringLiteral("githubStatus.title")), QStringLiteral("GitHub is having issues"));
    EXPECT_EQ(labelText(QStringLiteral("githubStatus.detail")), QStringLiteral("Actions delayed"));
    EXPECT_EQ(row()->toolTip(), QStringLiteral("Partial System Outage \u2014 open www.githubstatus.com"));
    for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
        window().setPalette(Theme::palette(scheme));
        settle();
        QString file = QStringLiteral("footer-github-status-");
        file += QLatin1String(schemeName(scheme));
        EXPECT_TRUE(find(QStringLiteral("sidebar.column"))->grab().toImage().save(renderPath(file)));
    }
    QTest::mouseClick(row(), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.back(), QUrl(QStringLiteral("https://www.githubstatus.com/incidents/a1")));

    send(socket, trouble(GitHubIndicator::major, {incident("Actions delayed", "javascript:alert(document.cookie)")}, {}));
    QTest::mouseClick(row(), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened.back(), QUrl(QStringLiteral("https://www.githubstatus.com/"))) << "an address that is not GitHub's status page";

    send(socket, trouble(GitHubIndicator::none, {}, {}));
    EXPECT_SOON(!shows(QStringLiteral("GitHubStatusFooter"))) << "all is well again";
}

TEST_F(GitHubStatusFooterTest, EveryIndicatorOfTroubleShowsIt)
{
    FakeSocket socket = live();
    window({1400, 900});
    const struct {
        const char* name;
        Wire::GitHubStatus status;
        bool shown;
        QString detail;
    } rows[] = {
        {"minor", trouble(GitHubIndicator::minor, {}, {}), true, QStringLiteral("Partial System Outage")},
        {"none", trouble(GitHubIndicator::none, {}, {}), false, QString()},
        {"major", trouble(GitHubIndicator::major, {}, {"Actions"}), true, QStringLiteral("Actions")},
        {"none with a component", trouble(GitHubIndicator::none, {}, {"Actions", "Codespaces"}), true, QStringLiteral("Actions, Codespaces")},
        {"critical", trouble(GitHubIndicator::critical, {}, {}), true, QStringLiteral("Partial System Outage")},
        {"none with an incident", trouble(GitHubIndicator::none, {incident("Copilot", std::nullopt)}, {}), true, QStringLiteral("Copilot")},
        {"maintenance", trouble(GitHubIndicator::maintenance, {}, {}), true, QStringLiteral("Partial System Outage")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        send(socket, row.status);
        EXPECT_EQ_SOON(shows(QStringLiteral("GitHubStatusFooter")), row.shown);
        if (row.shown)
            EXPECT_EQ(labelText(QStringLiteral("githubStatus.detail")), row.detail);
    }
}

TEST_F(GitHubStatusFooterTest, TheDemoShowsNoFooter)
{
    window({1400, 900});
    EXPECT_TRUE(shows(QStringLiteral("ZezuzozSidebar")));
    EXPECT_FALSE(shows(QStringLiteral("GitHubStatusFooter")));
}

} // namespace
} // namespace githubfooter
