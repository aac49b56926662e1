#pragma once

// Whom the assign popover offers for a task, in its order: people with a login, each login once (only the person
// using the app when they may not hand the task to others), the owner first, then the person
// using the app, then everyone else by name; a query keeps those whose name or login holds it.

#include <TarvoZezuzoz/Models/Agent.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <QString>

#include <vector>

struct AssignMatch {
    Agent person;
    // The person owns the task (same login).
    bool current = false;

    friend bool operator==(const AssignMatch&, const AssignMatch&) = default;
};

namespace AssignRules {

// `everyone`: the person using the app may give the task to anyone. People are told apart by
// login only; a person without one is never offered.
std::vector<AssignMatch> matches(const ZezuzozTask& task, const QString& query, bool everyone, const std::vector<Agent>& people,
                                 const Agent& me);
// The name as a row shows it: " (you)" after it for the person using the app.
std::string rowName(const Agent& person, const Agent& me);
// "Assign " + id + " to".
std::string title(const std::string& taskID);
// "No one matches ‘" + the query as typed + "’".
QString noMatch(const QString& query);

} // namespace AssignRules
