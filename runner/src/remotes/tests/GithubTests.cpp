// GitHub remote addresses: reading owner and name, the fetch and push addresses, hiding credentials and
// the words of a refused push.
#include "remotes/Github.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

namespace {

using Pair = std::optional<std::pair<std::string, std::string>>;

TEST(GithubAddress, ReadsOwnerAndRepoAsWritten) {
    const std::pair<std::string, Pair> rows[] = {
        {"git@github.com:acme/app.git", Pair{{"acme", "app"}}},
        {"https://GitHub.COM/acme/app/", Pair{{"acme", "app"}}},
        {"ssh://git@github.com:22/acme/app.git", Pair{{"acme", "app"}}},
        {"HTTPS://user:pass@www.github.com/Acme/App", Pair{{"Acme", "App"}}},
        {"  git+ssh://git@github.com/acme/app  ", Pair{{"acme", "app"}}},
        {"https://github.com/acme/app.GIT", Pair{{"acme", "app.GIT"}}},
        {"git@github.com://acme/app", std::nullopt},
        {"git@github.com:/acme/app", Pair{{"acme", "app"}}},
        {"https://github.com/acme/-app", Pair{{"acme", "-app"}}},
        {"https://gitlab.com/x@github.com/acme/app", std::nullopt},
        {"https://github.com/acme", std::nullopt},
        {"https://github.com/acme/app/tree/main", std::nullopt},
        {"https://github.com//app", std::nullopt},
        {"file://github.com/acme/app", std::nullopt},
        {"github.com/acme/app", std::nullopt},
        {"https://github.com/acme/a+b", std::nullopt},
        {"https://github.com/acme/.git", std::nullopt},
        {"https://github.com", std::nullopt},
        {"git@evil.com:acme/app", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [url, want] : rows) EXPECT_EQ(tasks::parse_github(url), want) << url;
}

TEST(GithubAddress, HostsAndNameParts) {
    const std::pair<std::string, bool> hosts[] = {
        {"github.com", true}, {"WWW.GitHub.com", true}, {"api.github.com", false}, {"github.com.evil", false},
        {"www.", false},      {"", false},
    };
    for (const auto& [host, want] : hosts) EXPECT_EQ(tasks::is_github(host), want) << host;
    const std::pair<std::string, bool> parts[] = {
        {std::string(100, 'a'), true}, {std::string(101, 'a'), false}, {".", false}, {"..", false},
        {"...", true},                 {"-x", true},                    {"a_b.c-d", true}, {"", false},
        {"a/b", false},                {"é", false},
    };
    for (const auto& [part, want] : parts) EXPECT_EQ(tasks::valid_part(part), want) << part;
}

TEST(GithubAddress, FetchAndPushAddresses) {
    const std::optional<std::string> filled = "https://{token}@git.example/{owner}/{repo}/{owner}.git";
    EXPECT_EQ(tasks::fetch_url("acme", "app", "tok", filled), "https://tok@git.example/acme/app/acme.git");
    EXPECT_EQ(tasks::push_url("acme", "app", "tok", filled), "https://{token}@git.example/acme/app/acme.git");
    for (const std::optional<std::string>& none : {std::optional<std::string>(), std::optional<std::string>("")}) {
        EXPECT_EQ(tasks::fetch_url("acme", "app", "secret-token", none), "https://github.com/acme/app.git");
        EXPECT_EQ(tasks::push_url("acme", "app", "secret-token", none), "https://github.com/acme/app.git");
    }
}

TEST(GithubAddress, RedactsCredentialsInTheAuthority) {
    const std::pair<std::string, std::string> rows[] = {
        {"https://x-access-token:abc@github.com/acme/app.git", "https://***@github.com/acme/app.git"},
        {"https://user:p@ss@github.com/acme/app", "https://***@github.com/acme/app"},
        {"https://github.com/acme/app@v1", "https://github.com/acme/app@v1"},
        {"git@github.com:acme/app.git", "git@github.com:acme/app.git"},
        {"ssh://git@host", "ssh://***@host"},
        {"https://github.com", "https://github.com"},
    };
    for (const auto& [url, want] : rows) EXPECT_EQ(tasks::redact_url(url), want) << url;
}

TEST(GithubAddress, BasicCredentials) {
    EXPECT_EQ(tasks::basic_credentials("t"), "eC1hY2Nlc3MtdG9rZW46dA==");
    EXPECT_EQ(tasks::basic_credentials("tk"), "eC1hY2Nlc3MtdG9rZW46dGs=");
    EXPECT_EQ(tasks::basic_credentials("tok"), "eC1hY2Nlc3MtdG9rZW46dG9r");
}

TEST(GithubAddress, RefusedPushWording) {
    EXPECT_EQ(tasks::app_push_error("agent/x", "acme", "app", "remote: rejected", std::nullopt),
              "Couldn't push agent/x to acme/app: remote: rejected");
    const std::string workflows = "refusing to allow a GitHub App to create or update workflow without `workflows` "
                                  "permission";
    const std::string advice = "GitHub refused to push agent/x to acme/app because it changes .github/workflows and "
                               "the Tarvo GitHub App doesn't have the Workflows: write permission. Approve it in the "
                               "app's settings";
    EXPECT_EQ(tasks::app_push_error("agent/x", "acme", "app", workflows, std::nullopt),
              advice + " and on the installation, then retry.");
    EXPECT_EQ(tasks::app_push_error("agent/x", "acme", "app", workflows, std::optional<std::string>("https://s")),
              advice + " (https://s) and on the installation, then retry.");
}

}  // namespace
