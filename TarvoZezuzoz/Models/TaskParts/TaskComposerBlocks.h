#pragma once

// What the question block, the plan-approval card and the backlog card show for a task: the
// context above the answers, how the answers are laid out, the sign-off count and the pending
// line. Pure functions of the task and of who "you" are.

#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace QuestionRules {

// The chip that opens the free reply; answers are recognised by their text, and this one by this.
inline constexpr std::string_view replyLabel = "Reply…";
// Options longer than this many characters (as a person counts them) are shown as full rows.
inline constexpr int optionLengthLimit = 32;

// "<agent> is asking", "Agent" when the task has none.
std::string header(const ZezuzozTask& task);

// A reply that came from outside the app, or the note that an intake's question went to its thread.
struct IntakeNote {
    friend bool operator==(const IntakeNote&, const IntakeNote&) = default;
};
using Context = std::variant<std::monostate, Comment, IntakeNote>;
// The last comment that came from outside; else the intake note for an intake task; else nothing.
Context context(const ZezuzozTask& task);
// "<first name> replied in <via> · <when> ago", "just now" for a comment made now.
std::string byline(const Comment& comment);

// User-perceived characters, so an accented letter or a flag counts as one.
int characterCount(const std::string& text);
// Whether any option is too long for a chip, so that every option is a row.
bool usesRows(const std::vector<std::string>& options);

// The free reply as it is sent; none when only white space was typed.
std::optional<std::string> sendableReply(const std::string& reply);

} // namespace QuestionRules

namespace ApprovalRules {

// The approval card's count and what it offers.
struct Approvals {
    int done = 0;
    int needed = 0;
    // Whether `me` is among those who approved, by member id.
    bool signedByMe = false;
    // The pending row's text and whether it is highlighted; none when enough people approved. Once
    // `me` approved it states the real number still missing.
    std::optional<std::string> pending;
    bool pendingHighlighted = false;

    bool offersDecision() const { return !signedByMe; }

    friend bool operator==(const Approvals&, const Approvals&) = default;
};

// `riskApprovals` is what the task's risk assessment asks for, when it has one.
Approvals approvals(const ZezuzozTask& task, const Agent& me, std::optional<int> riskApprovals);
// "%d of %d".
std::string countText(int done, int needed);
// "approved v<plan version>".
std::string signOffText(const ZezuzozTask& task);

// Whether the plan has steps to approve.
bool hasPlan(const ZezuzozTask& task);
std::string backlogTitle();
std::string backlogDetail(const ZezuzozTask& task);

} // namespace ApprovalRules
