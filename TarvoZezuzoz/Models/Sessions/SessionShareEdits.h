#pragma once

// Who may reach a live session and how: the grant list a share edit sends, the teammates that can
// still be added, the texts of the share panel, and the session's app link.

#include <TarvoKit/Wire/Members.h>
#include <TarvoKit/Wire/Sessions.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace SessionShareEdits {

// One change to a session's grants: give `login` access of this kind, or, without a kind, take
// its access away.
struct Edit {
    std::string login;
    std::optional<bool> canType;

    friend bool operator==(const Edit&, const Edit&) = default;
};

// The grants as the factory last told them, in its order; none when the list is absent.
std::vector<Wire::ShareGrant> grantsOf(const std::optional<std::vector<Wire::SessionShare>>& shares);
// The grants after the edit: a new login goes at the end, a known one changes its kind in place,
// a removal keeps the others in order.
std::vector<Wire::ShareGrant> applied(std::vector<Wire::ShareGrant> grants, const Edit& edit);
bool sameGrants(const std::vector<Wire::ShareGrant>& a, const std::vector<Wire::ShareGrant>& b);

// The members, in their order, who are neither the machine's owner nor already granted.
std::vector<Wire::Member> addable(const std::vector<Wire::Member>& members, std::string_view owner,
                                  const std::optional<std::vector<Wire::SessionShare>>& shares);
bool anyoneMayType(const std::optional<std::vector<Wire::SessionShare>>& shares);

// "You" for the signed-in owner, else the owner's login.
std::string ownerName(const std::optional<Wire::Member>& me, std::string_view owner);
// "Ann", or the login when no member of that login has a name.
std::string displayName(std::string_view login, const std::vector<Wire::Member>& members);
// "@ann · by you" or "@ann · by @mira".
std::string grantLine(const Wire::SessionShare& share, const std::optional<Wire::Member>& me);
// "Ann (@ann)", the login twice for a member without a name.
std::string addTitle(const Wire::Member& member);
std::string removeHelp(std::string_view login);
std::string warning(std::string_view machineName);

// "tarvofactory://session/<machine>/<id>" with each id percent-encoded, so an id holding "/", "?"
// or "#" still names that one session.
std::string sessionLink(std::string_view machine, std::string_view session);

} // namespace SessionShareEdits
