#pragma once

// The factories a person has signed in to, remembered in the preferences under "factories" so
// the app can switch between them and fall back to another one at sign-out. Tokens are kept
// apart, in the Keychain, under the same identity (SavedZezuzoz::key).

#include <TarvoKit/Client/UserDefaults.h>

#include <boost/url/url.hpp>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SavedZezuzoz {
    boost::urls::url server;
    std::string org;
    // The name shown in the factory rail.
    std::string name;
    std::chrono::system_clock::time_point lastUsed;
    std::optional<std::string> icon;

    SavedZezuzoz(boost::urls::url server, std::string org, std::string name,
                 std::chrono::system_clock::time_point lastUsed, std::optional<std::string> icon = std::nullopt);

    // A factory's identity: lower-cased scheme and host, the port unless it is the scheme's
    // default, and the path without trailing "/". Saved entries and tokens both use it, so an
    // entry and its token can never name different factories, and an http and an https address
    // are never mistaken for one another.
    static std::string key(const boost::urls::url_view_base& url);
    std::string id() const { return key(server); }

    friend bool operator==(const SavedZezuzoz&, const SavedZezuzoz&) = default;
};

namespace SavedFactories {

inline constexpr std::string_view defaultsKey = "factories";

// The stored list, or none when nothing is stored or it does not read (one bad entry included).
std::optional<std::vector<SavedZezuzoz>> load(const UserDefaults& defaults);
void store(const std::vector<SavedZezuzoz>& list, UserDefaults& defaults);
// The list at first start: the stored one when there is one, else one entry built from the
// older single-factory preferences, else empty.
std::vector<SavedZezuzoz> migrate(std::optional<std::vector<SavedZezuzoz>> saved, std::optional<std::string_view> currentURL,
                                  std::optional<std::string_view> currentOrg, std::chrono::system_clock::time_point now);
std::vector<SavedZezuzoz> upsert(const SavedZezuzoz& entry, std::vector<SavedZezuzoz> list);
std::vector<SavedZezuzoz> remove(const boost::urls::url_view_base& url, std::vector<SavedZezuzoz> list);
// The most recently used entry; the first of equals.
std::optional<SavedZezuzoz> fallback(const std::vector<SavedZezuzoz>& list);
bool railShown(std::size_t count, std::optional<bool> preference);
// Shortcut n (from 1) gives the n-th entry.
std::optional<SavedZezuzoz> zezuzoz(std::int64_t forShortcut, const std::vector<SavedZezuzoz>& list);

} // namespace SavedFactories
