#pragma once

// Who is asked to review a task's change or approve its plan, and who has approved: what the
// reviewers popover offers and the reviewers row shows. A task in review asks for reviews and
// counts `reviews` as approved; in every other state it asks for plan approval and counts
// `approvals`. People are told apart by login.

#include <TarvoZezuzoz/Models/Agent.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <QString>

#include <string>
#include <vector>

struct ReviewerMatch {
    Agent person;
    // The person's login is among the task's requested reviewers.
    bool requested = false;

    friend bool operator==(const ReviewerMatch&, const ReviewerMatch&) = default;
};

// One face of the reviewers row.
struct ReviewerFace {
    Agent person;
    bool approved = false;
    // The row's key: the login, or the name for someone without one, each marked as which it is.
    std::string key;

    friend bool operator==(const ReviewerFace&, const ReviewerFace&) = default;
};

namespace ReviewerRules {

bool reviewMode(const ZezuzozTask& task);
// "Request review from" in review, "Request plan approval from" otherwise.
std::string title(const ZezuzozTask& task);
// `reviews` in review, else `approvals`.
const std::vector<Agent>& approvedList(const ZezuzozTask& task);
bool hasApproved(const ZezuzozTask& task, const Agent& person);

// People with a login (each login once) but the owner, requested ones first, each group by name (letter case aside);
// a query keeps those whose name or login holds it.
std::vector<ReviewerMatch> matches(const ZezuzozTask& task, const QString& query, const std::vector<Agent>& people);
// What a toggle sends: the login to add or to withdraw; nothing for a person without a login.
struct Toggle {
    std::vector<std::string> add;
    std::vector<std::string> remove;
    friend bool operator==(const Toggle&, const Toggle&) = default;
};
Toggle toggle(const ReviewerMatch& match);

// The row's faces: the requested people, then the approved ones, each once (by login, else name),
// at its first place; approved when the approved list holds the same key.
std::vector<ReviewerFace> faces(const ZezuzozTask& task);
// The name, ": ", then "approved" or "review requested".
std::string faceHelp(const ReviewerFace& face);
// The gear shows on a task that has not ended.
bool offersGear(const ZezuzozTask& task);

} // namespace ReviewerRules
