#pragma once

// What the agents of one role are told for a goal, as a stack of three layers: the fixed built-in
// instructions, the organisation's addition, and the goal's own addition appended after it.

#include <TarvoKit/Wire/RiskPolicy.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct PromptLayers {
    enum class Role { planner, builder, reviewer };
    enum class Source { builtIn, org, goal };
    // What the goal adds for the role.
    enum class Status { addsToOrg, onlyAddition, notSet };

    struct Layer {
        Source source = Source::builtIn;
        // Absent when the layer adds nothing; never blank and never with white space at its ends.
        std::optional<std::string> text;

        friend bool operator==(const Layer&, const Layer&) = default;
    };

    Role role = Role::planner;
    std::vector<Layer> layers;

    static constexpr std::array<Role, 3> roles{Role::planner, Role::builder, Role::reviewer};

    // One entry per role in role order, each with its built-in, organisation and goal layers.
    static std::vector<PromptLayers> all(const std::optional<Wire::PromptAdditions>& org,
                                         const std::optional<Wire::PromptAdditions>& goal);

    std::optional<std::string> org() const { return textOf(Source::org); }
    std::optional<std::string> goal() const { return textOf(Source::goal); }
    Status status() const;

    friend bool operator==(const PromptLayers&, const PromptLayers&) = default;

private:
    std::optional<std::string> textOf(Source source) const;
};

// "planner", "builder", "reviewer": the keys of the additions record.
std::string_view rawValue(PromptLayers::Role role);
// Only the exact raw values name a role.
std::optional<PromptLayers::Role> roleNamed(std::string_view raw);
// The role's text in the record.
const std::string& roleText(const Wire::PromptAdditions& additions, PromptLayers::Role role);
std::string& roleText(Wire::PromptAdditions& additions, PromptLayers::Role role);

// The three texts without white space at their ends; none when all three are blank.
std::optional<Wire::PromptAdditions> trimmedPrompts(const Wire::PromptAdditions& additions);
// The text without spaces, tabs and line breaks at its ends.
std::string trimmedText(std::string_view text);

// The title and hint of each role's card, by role.
struct PromptRoleText {
    std::string_view title;
    std::string_view hint;
};
const PromptRoleText& promptRoleText(PromptLayers::Role role);
