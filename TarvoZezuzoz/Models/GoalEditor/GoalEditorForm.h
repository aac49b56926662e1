#pragma once

// The goal editor's form: what a person types to create or change a goal, how it is filled from a
// goal or a suggested idea, every rule that checks it, and the goal record a save sends.

#include <TarvoZezuzoz/Models/Goal/GoalColors.h>
#include <TarvoZezuzoz/Models/GoalEditor/PromptLayers.h>

#include <TarvoKit/Wire/Goals.h>
#include <TarvoKit/Wire/Members.h>
#include <TarvoKit/Wire/Planning.h>

#include <QDate>
#include <QString>
#include <QTimeZone>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace GoalEditor {

enum class Source { folder, repo };
// The parts of the form that problems are told for; `code` stands for the folder or the repositories.
enum class Field { name, prefix, code, due };
enum class Section { basics = 1, code = 2, team = 3, look = 4, prompts = 5 };

inline constexpr std::array<Section, 5> sections{Section::basics, Section::code, Section::team, Section::look, Section::prompts};

struct SectionText {
    std::string_view name;
    std::string_view title;
    std::string_view subtitle;
};
const SectionText& sectionText(Section section);
std::optional<Section> sectionNumbered(int number);
// The section whose name ("basics", "look", ...) is exactly the text.
std::optional<Section> sectionNamed(std::string_view name);
std::string_view sourceLabel(Source source);

struct Form {
    std::string name;
    std::string prefix;
    std::string summary;
    Source source = Source::folder;
    std::string folder;
    // "owner/name" entries separated by commas, spaces or line breaks; the first is the default.
    std::string repo;
    std::string base;
    GoalColors::Choice color = GoalColors::SwatchChoice{0};
    // What the custom colour cell holds, as "#RRGGBB".
    std::string customColor = "#6366F1";
    // Set once the prefix was typed: it then no longer follows the name.
    bool prefixEdited = false;
    std::string repoFilter;
    std::string team;
    // The lead chosen here; empty when none was.
    std::string lead;
    std::optional<QDate> due;
    std::set<Field> touched;
    // Save was pressed while there were problems: every problem shows from then on.
    bool attempted = false;
    Wire::PromptAdditions prompts;
    std::set<PromptLayers::Role> expandedOrg;

    friend bool operator==(const Form&, const Form&) = default;
};

// The form for a goal being edited, or else for a new goal from an idea, or else empty. `zone` is
// the person's time zone, in which a due moment is a day.
Form filled(const Wire::Goal* editing, const std::optional<Wire::NewGoalIdea>& prefill, const QTimeZone& zone);

// "Auth overhaul" gives "AO", "atlas" gives "ATL": upper-cased, the first letters of up to four
// words, or the first three of a single word, starting at a letter.
std::string derivedPrefix(std::string_view name);
std::vector<std::string> parseRepos(std::string_view text);
bool sameRepo(std::string_view one, std::string_view other);

// Typing the name: marks it touched and, until the prefix was typed, derives the prefix.
void setName(Form& form, std::string name);
// Typing the prefix: upper-cased, and it stops following the name.
void setPrefix(Form& form, std::string_view typed);
void setFolder(Form& form, std::string folder);
void setRepo(Form& form, std::string repo);
void setDue(Form& form, std::optional<QDate> due);

// The first day a due date can be: a due moment travels as milliseconds since 1970, and noon of
// 1 January 1970 is still before then in the zones east of UTC+12.
QDate earliestDue();

std::map<Field, std::string> problems(const Form& form);
// The problem shown under a field: only once it was touched or a save was attempted.
std::optional<std::string> problem(const Form& form, Field field);
bool finished(const Form& form, Section section);

// The signed-in member may change the lead and the agent instructions: an admin, or the goal's
// lead (for a new goal, always).
bool canEditPrompts(const Wire::Goal* editing, const std::optional<Wire::Member>& me);
std::string shownLead(const Form& form, const Wire::Goal* editing, const std::optional<Wire::Member>& me);
// The members offered as lead: the signed-in member first, then by name in the locale's order.
std::vector<Wire::Member> leadChoices(const std::vector<Wire::Member>& members, const std::optional<Wire::Member>& me);
std::string leadName(std::string_view login, const std::vector<Wire::Member>& members, const std::optional<Wire::Member>& me);
std::string leadItemText(const Wire::Member& member, const std::optional<Wire::Member>& me);

// User-perceived characters.
qsizetype characterCount(const QString& text);
// "#RRGGBB" of a colour text: "#" marks at either end dropped, six hexadecimal digits; none otherwise.
std::optional<std::string> readHex(std::string_view text);
// The colour texts of a choice: its hex and its name ("Custom" for a custom one).
std::string hexOf(const GoalColors::Choice& choice);
std::string colorName(const GoalColors::Choice& choice);

// 12:00 of the day in the zone, as milliseconds since 1970; none for days before 1970.
std::optional<std::uint64_t> noonMillis(QDate day, const QTimeZone& zone);
// The goal a save sends.
Wire::Goal builtGoal(const Form& form, const Wire::Goal* editing, const std::optional<Wire::Member>& me, const QTimeZone& zone);

// The saved goal among the factory's, once its update arrived: the edited goal by id; a new goal by
// its prefix and trimmed name, among goals that were not there when the save went out.
const Wire::Goal* savedGoal(const std::vector<Wire::Goal>& goals, const Wire::Goal& sent, const Wire::Goal* editing,
                            const std::set<std::string>& idsBefore);

// A save that went out: the goal it sent and the request id it carried.
struct SentSave {
    Wire::Goal goal;
    std::string requestID;
};
// The request id a save carries: a save that timed out gives its id to the same goal sent again, so
// a factory that did take it answers that save rather than making a second goal; any other save
// takes `fresh`.
std::string saveRequestID(const std::optional<SentSave>& timedOut, const Wire::Goal& goal, std::string fresh);

// The repository picker's rewrites of the repository text.
bool isChosen(const Form& form, std::string_view repoName);
bool isDefault(const Form& form, std::string_view repoName);
void toggleRepo(Form& form, const std::string& repoName);
void makeDefault(Form& form, const std::string& repoName);

// "Create goal", "Saving…", ...
std::string primaryLabel(bool creating, bool saving);
std::string title(const Wire::Goal* editing);
// The sidebar preview's name ("Untitled goal" while blank) and first task id ("—" without a prefix).
std::string previewName(const Form& form);
std::string previewTaskID(const Form& form);
// What the due menu's button reads.
std::string dueText(const std::optional<QDate>& due);

// The scripted demo's fill of one field. Returns what the editor does next.
enum class FillAction { none, save, jump };
struct FillResult {
    FillAction action = FillAction::none;
    std::optional<Section> jumpTo;
};
FillResult demoFill(Form& form, const std::string& field, const std::string& value);

// Texts the save shows on its failure line.
inline constexpr std::string_view offlineFailure = "You're offline: not sent";
inline constexpr std::string_view timeoutFailure = "The server didn't answer. Check your connection and try again.";

} // namespace GoalEditor
