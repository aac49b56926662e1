// What the app says about a GitHub problem, and which page it opens: only GitHub's status pages
// over https, whatever address the factory passes on.

#include <TarvoZezuzoz/Models/GitHubStatusText.h>

#include <gtest/gtest.h>

namespace {

Wire::GitHubStatus githubProblem(std::vector<Wire::GitHubIncident> incidents, std::vector<std::string> components = {})
{
    Wire::GitHubStatus shown;
    shown.indicator = Wire::GitHubIndicator::minor;
    shown.description = "Partial outage";
    shown.incidents = std::move(incidents);
    shown.components = std::move(components);
    return shown;
}

Wire::GitHubIncident githubIncident(std::optional<std::string> url)
{
    return Wire::GitHubIncident{"Actions delayed", "investigating", std::move(url)};
}

TEST(GitHubStatusText, DetailNamesTheIncidentElseTheComponentsElseTheDescription)
{
    EXPECT_EQ(GitHubStatusText::detail(githubProblem({githubIncident(std::nullopt)}, {"API"})), "Actions delayed");
    EXPECT_EQ(GitHubStatusText::detail(githubProblem({}, {"Actions", "Pages"})), "Actions, Pages");
    EXPECT_EQ(GitHubStatusText::detail(githubProblem({})), "Partial outage");
}

TEST(GitHubStatusText, OpensOnlyGitHubStatusPages)
{
    const std::string fallback = GitHubStatusText::publicStatusPage;
    struct Row {
        const char* name;
        std::optional<std::string> url;
        std::string opened;
    };
    const Row rows[] = {
        {"the incident page", "https://www.githubstatus.com/incidents/abc123", "https://www.githubstatus.com/incidents/abc123"},
        {"the bare host", "https://githubstatus.com/incidents/abc", "https://githubstatus.com/incidents/abc"},
        {"no address", std::nullopt, fallback},
        {"plain http", "http://www.githubstatus.com/incidents/abc", fallback},
        {"another host", "https://evil.example/incidents/abc", fallback},
        {"a look-alike host", "https://www.githubstatus.com.evil.example/x", fallback},
        {"a host ending like it", "https://notgithubstatus.com/x", fallback},
        {"user info before the host", "https://www.githubstatus.com@evil.example/x", fallback},
        {"credentials on the host", "https://user:pw@www.githubstatus.com/x", fallback},
        {"another port", "https://www.githubstatus.com:8443/x", fallback},
        {"https's own port", "https://www.githubstatus.com:443/x", "https://www.githubstatus.com:443/x"},
        {"the host in capitals", "https://WWW.GITHUBSTATUS.COM/x", "https://www.githubstatus.com/x"},
        {"a file", "file:///etc/passwd", fallback},
        {"a script", "javascript:alert(1)", fallback},
        {"a custom scheme", "tarvofactory://sign-in?token=x", fallback},
        {"not an address", "https://exa mple/%%", fallback},
        {"empty", "", fallback},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(GitHubStatusText::link(githubProblem({githubIncident(row.url)})).toString().toStdString(), row.opened);
    }
    EXPECT_EQ(GitHubStatusText::link(githubProblem({})).toString().toStdString(), fallback);
}

} // namespace
