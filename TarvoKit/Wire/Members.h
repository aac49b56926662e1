#pragma once

// The organisation's people: members with their admin standing, who is online and what they have
// open, the devices registered for push notifications, and the quiet hours during which no banner
// or ping reaches a member.

#include <TarvoKit/Wire/Coding.h>
#include <TarvoKit/Wire/Enums.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Wire {

struct Member {
    // The member's GitHub login: how other records name a person.
    std::string login;
    std::optional<std::string> name;
    std::optional<std::string> avatarUrl;
    // "admin" for an admin of the factory; any other text is an ordinary member.
    std::string role;
    std::vector<std::string> teams;
    // "github" for an owner of the GitHub organisation, "granted" for a member another admin made admin.
    std::optional<std::string> adminSource;
    std::optional<std::string> adminGrantedBy;
};
BOOST_DESCRIBE_STRUCT(Member, (), (login, name, avatarUrl, role, teams, adminSource, adminGrantedBy))

struct Presence {
    std::string login;
    // What the member has open, as the key the app groups a page's viewers by.
    std::optional<std::string> viewing;
    std::uint64_t since = 0;
    std::optional<bool> mobile;
};
BOOST_DESCRIBE_STRUCT(Presence, (), (login, viewing, since, mobile))

struct PushDevice {
    std::string id;
    PushPlatform platform = PushPlatform::apns;
    PushEnvironment environment = PushEnvironment::production;
    std::uint64_t createdAt = 0;
    std::uint64_t lastSeen = 0;
};
BOOST_DESCRIBE_STRUCT(PushDevice, (), (id, platform, environment, createdAt, lastSeen))

// One weekly quiet window. An `end` before `start` runs past midnight into the morning after a
// listed day; an `end` equal to `start` lasts a whole day.
struct QuietWindow {
    // Days the window starts on, 0 = Sunday to 6 = Saturday; none means it never applies.
    std::vector<std::uint16_t> days;
    // Minutes from midnight.
    std::uint16_t start = 0;
    std::uint16_t end = 0;
};
BOOST_DESCRIBE_STRUCT(QuietWindow, (), (days, start, end))

struct QuietHours {
    // The time zone every window is read in, wherever the member happens to be.
    std::string timeZone;
    std::vector<QuietWindow> windows;
};
BOOST_DESCRIBE_STRUCT(QuietHours, (), (timeZone, windows))

} // namespace Wire

WIRE_DEFAULTS(Wire::Member, teams)
WIRE_DEFAULTS(Wire::QuietWindow, days)
WIRE_DEFAULTS(Wire::QuietHours, windows)

WIRE_CODING(Wire::Member)
WIRE_CODING(Wire::Presence)
WIRE_CODING(Wire::PushDevice)
WIRE_CODING(Wire::QuietWindow)
WIRE_CODING(Wire::QuietHours)
