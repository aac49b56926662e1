#pragma once

// Anyone who can own, write, review or work on a task: a member of the organisation or an agent
// persona. Identified by its display name inside one list; a member's identity across lists is the
// GitHub login.

#include <TarvoZezuzoz/Models/ColorPair.h>

#include <optional>
#include <string>
#include <vector>

struct Agent {
    std::string name;
    ColorPair color;
    bool isHuman = false;
    std::optional<std::string> github;
    // Present on a phone right now.
    bool mobile = false;

    const std::string& id() const { return name; }
    std::string firstName() const;
    // Every word's first character for a person; the name's last character for an agent persona.
    std::string initials() const;
    std::optional<std::string> avatarURL() const;

    friend bool operator==(const Agent&, const Agent&) = default;
};

// Whether two records stand for the same member: both carry a GitHub login and the logins are equal.
// Display names never decide it, and two records without a login are never the same member.
bool isSameMember(const Agent& one, const Agent& other);

// Whether the member is in the list, by login (`isSameMember`): a member without a login is in none.
bool includesMember(const std::vector<Agent>& people, const Agent& member);
