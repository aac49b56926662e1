#pragma once

// A repository's worktree scripts and prompt additions as the settings edit them: one text per
// script and per agent role, the time-out as typed, the message that saves them, and the draft's
// life beside the factory's copy (typed text is never replaced; a change under it is flagged).

#include <TarvoKit/Wire/ClientMessageSettings.h>
#include <TarvoKit/Wire/OrgRepos.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace RepoScriptsRules {

struct ScriptField {
    std::string_view label;
    std::string_view help;
    std::optional<std::string> Wire::WorktreeScripts::*member;
};
// The scripts in the order a task meets them.
const std::array<ScriptField, 8>& scriptFields();

struct Form {
    std::array<std::string, 8> scripts;
    std::string timeout;
    std::string planner;
    std::string builder;
    std::string reviewer;
    friend bool operator==(const Form&, const Form&) = default;
};

// The form of what the factory holds; empty texts for a repository without scripts.
Form formOf(const Wire::RepoWorktreeScripts* stored);
// The longest time-out a script may be given, in seconds (a day).
inline constexpr std::uint32_t maxTimeoutSecs = 86400;
// What keeps the form from being saved; none when it can be.
std::optional<std::string> problem(const Form& form);
// "repos.scripts.set" for the form: blank scripts are left out (the runner does that step), texts
// are sent as typed, the prompts always, empty ones included.
Wire::ClientMessageReposScriptsSet message(const std::string& repo, const Form& form);

// The editor's draft beside the factory's form.
struct Editing {
    Form draft;
    Form reference;
    std::optional<Form> sent;
    bool changedElsewhere = false;

    static Editing start(const Form& reference);
    void takeReference(const Form& next);
    void revert();
    bool unchanged() const { return draft == reference; }
    // The factory holds what was sent last.
    bool saved() const { return sent && *sent == reference; }
};

} // namespace RepoScriptsRules
