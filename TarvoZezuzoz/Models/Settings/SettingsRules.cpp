#include <TarvoZezuzoz/Models/Settings/SettingsRules.h>

#include <TarvoKit/Client/FeedState.h>

#include <QString>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace SettingsRules {

namespace settingsrulesparts {

std::string lower(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return result;
}

std::string trimmedOf(std::string_view text, std::string_view space)
{
    const auto first = text.find_first_not_of(space);
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(space);
    return std::string(text.substr(first, last - first + 1));
}

} // namespace settingsrulesparts

using namespace settingsrulesparts;

int snapshotWindowHeight(bool headless, const std::optional<std::string>& stored)
{
    if (!headless || !stored)
        return windowHeight;
    bool number = false;
    const double value = QString::fromStdString(*stored).trimmed().toDouble(&number);
    if (!number || !std::isfinite(value) || value <= windowHeight)
        return windowHeight;
    return int(std::min(value, 16384.0));
}

std::optional<std::string> secretProblem(std::string_view name, std::string_view value)
{
    const auto allowed = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; };
    if (!name.empty() && (!std::ranges::all_of(name, allowed) || (name.front() >= '0' && name.front() <= '9')))
        return "A name is capital letters, digits and _, and doesn't start with a digit.";
    if (value.size() > secretValueLimit)
        return "A value can be at most 32 KB.";
    return std::nullopt;
}

bool secretReady(std::string_view repo, std::string_view name, std::string_view value)
{
    return !repo.empty() && !name.empty() && !value.empty() && !secretProblem(name, value);
}

int characters(std::string_view text)
{
    const QString string = QString::fromUtf8(text.data(), qsizetype(text.size()));
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, string);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

std::string trimmed(std::string_view text)
{
    return trimmedOf(text, " \t\r\n");
}

std::string trimmedLine(std::string_view text)
{
    return trimmedOf(text, " \t");
}

std::string statusText(LiveConnection::Phase phase)
{
    switch (phase) {
    case LiveConnection::Phase::live:
        return "Connected";
    case LiveConnection::Phase::tooNew:
        return "Update needed";
    case LiveConnection::Phase::signInNeeded:
        return "Sign in again";
    default:
        return "Reconnecting\u2026";
    }
}

std::string capitalised(std::string_view role)
{
    std::string result;
    bool start = true;
    for (const char c : role) {
        const auto letter = static_cast<unsigned char>(c);
        result += start ? char(std::toupper(letter)) : char(std::tolower(letter));
        start = std::isspace(letter) != 0;
    }
    return result;
}

NameCard nameCard(std::string_view draft, const std::optional<std::string>& displayName, const std::string& orgName, bool isAdmin, bool busy)
{
    const std::string name = trimmed(draft);
    NameCard card;
    card.tooLong = characters(name) > nameLimit;
    card.unchanged = name == displayName.value_or("");
    card.canSave = isAdmin && !busy && !card.unchanged && !card.tooLong;
    if (!card.tooLong)
        card.caption = "Shown instead of " + orgName + ". Leave it blank to use the org's name.";
    return card;
}

std::string tooLongNote()
{
    return "The name can be up to " + std::to_string(nameLimit) + " characters.";
}

std::optional<std::string> iconProblem(std::int64_t bytes, std::optional<std::pair<int, int>> pixels)
{
    if (bytes > iconByteLimit)
        return "The icon can be up to 2 MB.";
    if (!pixels || pixels->first <= 0 || pixels->second <= 0)
        return "That isn't an image.";
    if (pixels->first > iconPixelLimit || pixels->second > iconPixelLimit)
        return "The icon can be up to 4096 \u00D7 4096 px.";
    return std::nullopt;
}

std::string adminBadge(const Wire::Member& member)
{
    if (member.role != "admin")
        return "Member";
    if (member.adminSource == std::optional<std::string>("github"))
        return "GitHub owner";
    if (member.adminGrantedBy)
        return "Admin \u00B7 added by @" + *member.adminGrantedBy;
    return "Admin";
}

bool showsAdminButtons(const Wire::Member& member, bool viewerIsAdmin, const std::optional<std::string>& meLogin)
{
    return viewerIsAdmin && member.adminSource != std::optional<std::string>("github") && member.login != meLogin;
}

std::string memberLine(const Wire::Member& member, const std::optional<std::string>& meLogin)
{
    return "@" + member.login + (member.login == meLogin ? " (you)" : "");
}

std::string revokeHelp(const std::string& login)
{
    return "Signs " + login + " out of every app and browser now and closes their terminals. They can sign in again while GitHub lets them.";
}

std::vector<Wire::Member> others(const std::vector<Wire::Member>& members, const std::optional<std::string>& meLogin)
{
    std::vector<Wire::Member> result;
    std::copy_if(members.begin(), members.end(), std::back_inserter(result), [&](const Wire::Member& member) { return member.login != meLogin; });
    return result;
}

std::string peopleCaption(bool picked)
{
    return picked ? "Only you see this. Everyone in the org can still be mentioned and assigned."
                  : "Until you pick, it shows people on your GitHub teams. Pick the ones you work with; only you see this.";
}

std::vector<std::string> picksAfter(const std::vector<Wire::Member>& sidebar, const std::optional<std::string>& meLogin,
                                    const std::string& login, bool on)
{
    std::vector<std::string> current;
    for (const Wire::Member& member : sidebar)
        if (member.login != meLogin)
            current.push_back(member.login);
    if (on) {
        current.insert(current.begin(), login);
        return current;
    }
    std::erase(current, login);
    return current;
}

bool shownInSidebar(const std::vector<Wire::Member>& sidebar, const std::string& login)
{
    return std::any_of(sidebar.begin(), sidebar.end(), [&](const Wire::Member& member) { return member.login == login; });
}

const std::vector<PromptRole>& promptRoles()
{
    static const std::vector<PromptRole> roles{
        {"Planning", "How the planner should plan: conventions, what a plan must cover.", &Wire::PromptAdditions::planner},
        {"Building", "What the builder must do: test commands, style, what not to touch.", &Wire::PromptAdditions::builder},
        {"Review", "What the review agent should check for.", &Wire::PromptAdditions::reviewer},
    };
    return roles;
}

bool samePrompts(const Wire::PromptAdditions& one, const Wire::PromptAdditions& other)
{
    return one.planner == other.planner && one.builder == other.builder && one.reviewer == other.reviewer;
}

PromptEditing PromptEditing::start(const Wire::PromptAdditions& reference)
{
    return {reference, reference, std::nullopt, false};
}

void PromptEditing::takeReference(const Wire::PromptAdditions& next)
{
    const bool clean = samePrompts(draft, reference) || samePrompts(draft, next);
    if (clean)
        draft = next;
    changedElsewhere = !clean && !samePrompts(next, reference);
    reference = next;
}

void PromptEditing::revert()
{
    draft = reference;
    changedElsewhere = false;
}

bool PromptEditing::unchanged() const
{
    return samePrompts(draft, reference);
}

bool PromptEditing::saved() const
{
    return sent && samePrompts(*sent, reference) && unchanged();
}

std::optional<PromptCounter> promptCounter(std::string_view text)
{
    const int count = characters(text);
    if (count < 3501)
        return std::nullopt;
    return PromptCounter{std::to_string(count) + " / 4000", count > 4000};
}

std::string reposTitle(std::size_t count)
{
    return count == 0 ? "Repositories" : std::to_string(count) + " repositories";
}

std::string noReposDetail(bool isAdmin)
{
    return isAdmin ? "Install the GitHub App on your org, or add one below." : "An admin installs the GitHub App on the org, or adds them here.";
}

std::string sourceText(Wire::RepoSource source)
{
    return source == Wire::RepoSource::github ? "GitHub App" : "Added by hand";
}

bool removable(const Wire::OrgRepo& repo, bool isAdmin)
{
    return isAdmin && repo.source == Wire::RepoSource::manual;
}

const Wire::OrgRepo* selectedRepo(const std::vector<Wire::OrgRepo>& repos, const std::string& selected, bool signedIn)
{
    if (selected.empty() || !signedIn)
        return nullptr;
    const std::string wanted = lower(selected);
    const auto found = std::find_if(repos.begin(), repos.end(), [&](const Wire::OrgRepo& repo) { return lower(repo.name) == wanted; });
    return found == repos.end() ? nullptr : &*found;
}

std::string noOtherAccountsDetail(const std::string& org)
{
    return "Only " + (org.empty() ? std::string("the factory's own account") : org) + "'s installations add repos.";
}

std::string ownerRepoCount(const std::vector<Wire::OrgRepo>& repos, const std::string& login)
{
    const std::string prefix = lower(login) + "/";
    const auto count = std::count_if(repos.begin(), repos.end(), [&](const Wire::OrgRepo& repo) {
        return repo.source == Wire::RepoSource::github && lower(repo.name).starts_with(prefix);
    });
    return count == 1 ? "1 repo" : std::to_string(count) + " repos";
}

std::optional<std::vector<std::string>> approved(const std::vector<std::string>& owners, std::string_view typed)
{
    const std::string login = trimmedLine(typed);
    if (login.empty())
        return std::nullopt;
    if (std::any_of(owners.begin(), owners.end(), [&](const std::string& owner) { return lower(owner) == lower(login); }))
        return std::nullopt;
    std::vector<std::string> result = owners;
    result.push_back(login);
    return result;
}

std::vector<std::string> without(const std::vector<std::string>& owners, const std::string& login)
{
    std::vector<std::string> result = owners;
    std::erase(result, login);
    return result;
}

RunnerPage runnerPage(bool signedIn, bool thisMachine, bool enrolmentReadable)
{
    if (!signedIn)
        return RunnerPage::unavailable;
    if (thisMachine)
        return RunnerPage::thisComputer;
    return enrolmentReadable ? RunnerPage::enrolledElsewhere : RunnerPage::addThisComputer;
}

std::string nicknameFor(const Wire::Machine& machine)
{
    return machine.name == machine.id ? std::string() : machine.name;
}

std::optional<std::string> renameTo(const Wire::Machine& machine, std::string_view typed)
{
    std::string name = trimmedLine(typed);
    if (name == machine.name || (name.empty() && machine.name == machine.id))
        return std::nullopt;
    return name;
}

bool isOlder(const std::optional<std::string>& version, const std::optional<std::string>& latest)
{
    return version && latest && FeedState::version(*version, *latest);
}

CheckNote::Look checkLook(const std::string& answer, const std::string& machineName)
{
    if (answer.ends_with(" is available for " + machineName + "."))
        return CheckNote::Look::available;
    if (answer.find(" is on the latest runner (") != std::string::npos)
        return CheckNote::Look::latest;
    return CheckNote::Look::problem;
}

Wire::RiskPolicy withSwitch(Wire::RiskPolicy policy, std::optional<bool> Wire::RiskPolicy::*field, bool on)
{
    policy.*field = on;
    return policy;
}

Wire::RiskPolicy withScoutItems(Wire::RiskPolicy policy, int items)
{
    policy.scoutItems = static_cast<std::uint32_t>(std::clamp(items, scoutMinimum, scoutMaximum));
    return policy;
}

int scoutItems(const Wire::RiskPolicy& policy)
{
    return static_cast<int>(policy.scoutItems.value_or(3));
}

} // namespace SettingsRules
