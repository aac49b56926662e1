#pragma once

// The rules of the settings panes, apart from their widgets: what each row says and whether it
// shows for a member or an admin, what a typed name, login or icon file must be before it is sent,
// the prompts editor's states, the sidebar's people picks, the repositories' list and the runner
// pane's page and update area.

#include <TarvoKit/Client/LiveConnection.h>
#include <TarvoKit/Wire/Machines.h>
#include <TarvoKit/Wire/Members.h>
#include <TarvoKit/Wire/OrgRepos.h>
#include <TarvoKit/Wire/RiskPolicy.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace SettingsRules {

// The window's height: 660, or in a headless snapshot run the stored "height" when it is a larger
// whole number of pixels.
inline constexpr int windowHeight = 660;
int snapshotWindowHeight(bool headless, const std::optional<std::string>& stored);

// Characters as a person counts them (grapheme clusters).
int characters(std::string_view text);
// Without spaces, tabs and line breaks at either end.
std::string trimmed(std::string_view text);
// Without spaces and tabs at either end; line breaks stay.
std::string trimmedLine(std::string_view text);

// Account ------------------------------------------------------------------------------------
std::string statusText(LiveConnection::Phase phase);
// "admin" reads "Admin": the first letter of each word upper case, the rest lower case.
std::string capitalised(std::string_view role);

// Name card ----------------------------------------------------------------------------------
inline constexpr int nameLimit = 60;
struct NameCard {
    bool tooLong = false;
    bool unchanged = true;
    // Save's (and Return's) rule: an admin, not busy, changed and not too long.
    bool canSave = false;
    std::optional<std::string> caption;
    friend bool operator==(const NameCard&, const NameCard&) = default;
};
NameCard nameCard(std::string_view draft, const std::optional<std::string>& displayName, const std::string& orgName, bool isAdmin, bool busy);
std::string tooLongNote();

// Icon upload --------------------------------------------------------------------------------
inline constexpr std::int64_t iconByteLimit = 2'097'152;
inline constexpr int iconPixelLimit = 4096;
// Why the file cannot be sent, in the order it is checked: its size (before it is read), then
// whether it decodes as an image of any format the image decoder reads (`pixels` is the decoded
// size, none when it does not decode), then its pixel size.
std::optional<std::string> iconProblem(std::int64_t bytes, std::optional<std::pair<int, int>> pixels);

// Admins card --------------------------------------------------------------------------------
std::string adminBadge(const Wire::Member& member);
// An admin viewer sees Make or Remove admin and Revoke access on anyone but an owner and themself.
bool showsAdminButtons(const Wire::Member& member, bool viewerIsAdmin, const std::optional<std::string>& meLogin);
std::string memberLine(const Wire::Member& member, const std::optional<std::string>& meLogin);
std::string revokeHelp(const std::string& login);

// People -------------------------------------------------------------------------------------
// The members without the signed-in one.
std::vector<Wire::Member> others(const std::vector<Wire::Member>& members, const std::optional<std::string>& meLogin);
std::string peopleCaption(bool picked);
// The picks after switching `login` on or off, made from what the sidebar shows now.
std::vector<std::string> picksAfter(const std::vector<Wire::Member>& sidebar, const std::optional<std::string>& meLogin,
                                    const std::string& login, bool on);
bool shownInSidebar(const std::vector<Wire::Member>& sidebar, const std::string& login);

// Prompts ------------------------------------------------------------------------------------
struct PromptRole {
    std::string_view label;
    std::string_view hint;
    std::string Wire::PromptAdditions::*field;
};
const std::vector<PromptRole>& promptRoles();
bool samePrompts(const Wire::PromptAdditions& one, const Wire::PromptAdditions& other);
// An admin's draft: typed text is never replaced by the factory's next prompts; a change that
// arrives under unsaved edits is flagged instead. "Saved" means the factory holds what was sent.
struct PromptEditing {
    Wire::PromptAdditions draft;
    Wire::PromptAdditions reference;
    std::optional<Wire::PromptAdditions> sent;
    bool changedElsewhere = false;

    static PromptEditing start(const Wire::PromptAdditions& reference);
    void takeReference(const Wire::PromptAdditions& next);
    void revert();
    bool unchanged() const;
    bool saved() const;
};
// "3501 / 4000" from 3501 characters on, flagged over the limit above 4000; none below.
struct PromptCounter {
    std::string text;
    bool over = false;
    friend bool operator==(const PromptCounter&, const PromptCounter&) = default;
};
std::optional<PromptCounter> promptCounter(std::string_view text);

// Repositories -------------------------------------------------------------------------------
std::string reposTitle(std::size_t count);
std::string noReposDetail(bool isAdmin);
std::string sourceText(Wire::RepoSource source);
bool removable(const Wire::OrgRepo& repo, bool isAdmin);
// The stored name of the repository whose worktree scripts are open, kept across launches.
inline constexpr std::string_view reposSelectedKey = "reposSelected";
const Wire::OrgRepo* selectedRepo(const std::vector<Wire::OrgRepo>& repos, const std::string& selected, bool signedIn);

// Secrets ------------------------------------------------------------------------------------
// A secret's name is the environment variable sessions get; its value travels once, to the
// factory, and is never shown again.
inline constexpr std::size_t secretValueLimit = 32768;
// What is wrong with a typed name or value; none for an empty name or a fine pair.
std::optional<std::string> secretProblem(std::string_view name, std::string_view value);
// A repository, a name and a value are given and fit the rules.
bool secretReady(std::string_view repo, std::string_view name, std::string_view value);

// Other GitHub accounts ----------------------------------------------------------------------
std::string noOtherAccountsDetail(const std::string& org);
std::string ownerRepoCount(const std::vector<Wire::OrgRepo>& repos, const std::string& login);
// The list to send for an approval; none when the login is empty or listed already.
std::optional<std::vector<std::string>> approved(const std::vector<std::string>& owners, std::string_view typed);
std::vector<std::string> without(const std::vector<std::string>& owners, const std::string& login);

// Runner -------------------------------------------------------------------------------------
enum class RunnerPage { unavailable, thisComputer, enrolledElsewhere, addThisComputer };
RunnerPage runnerPage(bool signedIn, bool thisMachine, bool enrolmentReadable);
std::string nicknameFor(const Wire::Machine& machine);
// The name to send, trimmed; none when it would not change the machine's name.
std::optional<std::string> renameTo(const Wire::Machine& machine, std::string_view typed);
bool isOlder(const std::optional<std::string>& version, const std::optional<std::string>& latest);
struct CheckNote {
    enum class Look { available, latest, problem };
    Look look = Look::problem;
    friend bool operator==(const CheckNote&, const CheckNote&) = default;
};
CheckNote::Look checkLook(const std::string& answer, const std::string& machineName);

// Merging and Scout --------------------------------------------------------------------------
inline constexpr int scoutMinimum = 1;
inline constexpr int scoutMaximum = 10;
// The policy with one switch changed, every other key as it was.
Wire::RiskPolicy withSwitch(Wire::RiskPolicy policy, std::optional<bool> Wire::RiskPolicy::*field, bool on);
// The policy with the Scout limit set, kept within 1 to 10.
Wire::RiskPolicy withScoutItems(Wire::RiskPolicy policy, int items);
int scoutItems(const Wire::RiskPolicy& policy);

} // namespace SettingsRules
