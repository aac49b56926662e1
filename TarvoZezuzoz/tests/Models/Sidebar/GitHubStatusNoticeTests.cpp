#include <TarvoZezuzoz/Models/Sidebar/GitHubStatusNotice.h>

#include <gtest/gtest.h>

namespace {

using Wire::GitHubIncident;
using Wire::GitHubStatus;

GitHubStatus status(std::vector<GitHubIncident> incidents, std::vector<std::string> components)
{
    GitHubStatus made;
    made.indicator = Wire::GitHubIndicator::minor;
    made.description = "Partial System Outage";
    made.incidents = std::move(incidents);
    made.components = std::move(components);
    return made;
}

GitHubIncident incident(std::string name, std::optional<std::string> url)
{
    return {std::move(name), "investigating", std::move(url)};
}

TEST(GitHubStatusNotice, DetailIsTheFirstIncidentElseTheComponentsElseTheDescription)
{
    const struct {
        const char* name;
        GitHubStatus status;
        std::string detail;
    } rows[] = {
        {"two incidents", status({incident("Actions delayed", std::nullopt), incident("Pages down", std::nullopt)}, {"Actions"}),
         "Actions delayed"},
        {"two components", status({}, {"Actions", "Pull Requests"}), "Actions, Pull Requests"},
        {"one component", status({}, {"Git Operations"}), "Git Operations"},
        {"neither", status({}, {}), "Partial System Outage"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(GitHubStatusNotice::detail(row.status), row.detail);
    }
}

TEST(GitHubStatusNotice, OnlyAnHttpsAddressOnTheStatusHostIsOpened)
{
    const std::string page(GitHubStatusNotice::statusPage);
    const struct {
        const char* name;
        std::optional<std::string> url;
        std::string opened;
    } rows[] = {
        {"an incident page", "https://www.githubstatus.com/incidents/abc123", "https://www.githubstatus.com/incidents/abc123"},
        {"the bare host", "https://githubstatus.com/incidents/abc123", "https://githubstatus.com/incidents/abc123"},
        {"upper-case host", "https://WWW.GITHUBSTATUS.COM/incidents/abc", "https://WWW.GITHUBSTATUS.COM/incidents/abc"},
        {"the default port", "https://www.githubstatus.com:443/incidents/abc", "https://www.githubstatus.com:443/incidents/abc"},
        {"no address", std::nullopt, page},
        {"empty", "", page},
        {"not an address", "not a url at all", page},
        {"plain http", "http://www.githubstatus.com/incidents/abc", page},
        {"a script", "javascript:alert(1)", page},
        {"a file", "file:///etc/passwd", page},
        {"a local program's scheme", "tarvofactory://task/T-1", page},
        {"another host", "https://evil.example/incidents/abc", page},
        {"a look-alike host", "https://www.githubstatus.com.evil.example/", page},
        {"a host ending like it", "https://notgithubstatus.com/", page},
        {"a login before the host", "https://www.githubstatus.com@evil.example/", page},
        {"a login on the host", "https://user:pw@www.githubstatus.com/", page},
        {"another port", "https://www.githubstatus.com:8443/", page},
        {"a space inside", "https://www.githubstatus.com/inc idents", page},
        {"a backslash trick", "https://evil.example\\@www.githubstatus.com/", page},
        {"a trailing dot", "https://www.githubstatus.com./", page},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(GitHubStatusNotice::link(status({incident("Outage", row.url)}, {})), row.opened);
    }
}

TEST(GitHubStatusNotice, OnlyTheFirstIncidentsAddressCounts)
{
    const GitHubStatus second = status({incident("First", std::nullopt), incident("Second", "https://www.githubstatus.com/incidents/2")}, {});
    EXPECT_EQ(GitHubStatusNotice::link(second), GitHubStatusNotice::statusPage);
    EXPECT_EQ(GitHubStatusNotice::link(status({}, {"Actions"})), GitHubStatusNotice::statusPage);
}

TEST(GitHubStatusNotice, HelpTextStartsWithTheDescriptionAndNamesTheHost)
{
    EXPECT_EQ(GitHubStatusNotice::helpText(status({}, {})), "Partial System Outage \u2014 open www.githubstatus.com");
}

} // namespace
