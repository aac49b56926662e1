#pragma once
// Git remote addresses of repositories on GitHub: reading owner and name out of one, the address a task
// fetches from or pushes to, hiding credentials before an address is shown, and the wording of a refused push.
// They belong to the task work and keep its namespace, in a module of their own below it, so that the
// checkouts, the secrets and the project settings read remotes as the tasks do.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tasks {

inline constexpr std::string_view GITHUB_HOST = "github.com";

// GitHub's host, or it with "www." in front, in any letter case.
bool is_github(std::string_view host);
// 1 to 100 bytes of ASCII letters, digits, ".", "-" and "_", and neither "." nor "..".
bool valid_part(std::string_view text);
// (owner, name) as written when the trimmed text is a GitHub remote: an ssh, git, http, https or git+ssh URL,
// or the form [user@]host:owner/name; anything else gives nothing.
std::optional<std::pair<std::string, std::string>> parse_github(std::string_view url);

// The address a task fetches from: the template with "{owner}", "{repo}" and "{token}" filled when one is set
// (an address that then holds the token reaches git only through its environment, see tasks/Git.h), else the
// repository's plain https address on GitHub (the token travels in a header, never in the address).
std::string fetch_url(std::string_view owner, std::string_view repo, std::string_view token,
                      const std::optional<std::string>& url_template);
// The same for pushes; a push template's "{token}" is left as written.
std::string push_url(std::string_view owner, std::string_view repo, std::string_view token,
                     const std::optional<std::string>& url_template);
// The address with any user name and password in its authority shown as "***".
std::string redact_url(std::string_view url);

// base64 of "x-access-token:<token>", the credentials GitHub takes for an installation token.
std::string basic_credentials(std::string_view token);

// What a failed push of the branch reports; GitHub's refusal of a workflow change gets its own advice.
std::string app_push_error(std::string_view branch, std::string_view owner, std::string_view repo,
                           std::string_view git_error, const std::optional<std::string>& settings_url);

}  // namespace tasks
