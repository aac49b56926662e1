#pragma once

// The share popover's words: who is listed (members with their presence, online first, by login in
// code-point order), each one's status line, the organisation named, and the links it copies or
// opens. In demo mode the sample presence stands in for the members.

#include <TarvoZezuzoz/Models/Agent.h>
#include <TarvoZezuzoz/Models/LiveData.h>

#include <TarvoKit/Wire/Members.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct ShareRow {
    Agent person;
    // The row's identity in the list.
    std::string login;
    std::string role;
    bool online = false;
    std::optional<std::string> viewing;
    bool mobile = false;

    friend bool operator==(const ShareRow&, const ShareRow&) = default;
};

namespace ShareRules {

// The person shown for a login.
using PersonOf = std::function<Agent(const std::string& login)>;
std::vector<ShareRow> rows(const std::vector<Wire::Member>& members, const std::vector<Wire::Presence>& online, const PersonOf& personOf);
// One row per sample presence, in order, all online members; a person without a login gets the
// first word of the name in lower case.
std::vector<ShareRow> demoRows(const std::vector<Presence>& presence);

std::string status(const ShareRow& row);
// " (you)" belongs after the name: the login equals the signed-in member's exactly.
bool isMe(const ShareRow& row, const std::optional<std::string>& myLogin);
bool isAdmin(const ShareRow& row);

// Signed in: the organisation, else `workspace`; in demo mode "acme".
std::string org(bool signedIn, const std::string& githubOrg, const std::string& workspace);
std::string title(bool signedIn, const std::string& workspace);
std::string note(const std::string& org);
// The code host's people page of `org`, the organisation percent-encoded as one path segment.
std::string peoplePage(const std::string& host, const std::string& org);
std::string signInCopied(const std::string& org);

} // namespace ShareRules
