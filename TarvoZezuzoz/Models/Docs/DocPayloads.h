#pragma once

// The doc editor page's data as the doc page hands it over: people as {"login", "name", "avatar"},
// goals as {"id", "name"}, and tasks, threads and decisions as compact JSON texts that the bridge
// compares as texts. A payload that cannot be written is "[]".

#include <TarvoKit/Wire/Decisions.h>
#include <TarvoKit/Wire/Docs.h>
#include <TarvoKit/Wire/Goals.h>
#include <TarvoKit/Wire/Members.h>
#include <TarvoKit/Wire/Task.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <string>
#include <vector>

struct ZezuzozTask;

namespace DocPayloads {

// The signed-in person; without one, {"login": "you", "name": "You"}.
QJsonObject me(const std::optional<Wire::Member>& member);
QJsonArray members(const std::vector<Wire::Member>& members);
// The goals a doc can belong to: the ones not archived, in order.
QJsonArray goals(const std::vector<Wire::Goal>& goals);

// Every factory task, with its state, goal id and where in a doc it came from, so that every task a
// doc names can be linked however many tasks the factory holds.
QString liveTasks(const std::vector<const Wire::Task*>& tasks);
// The sample tasks, with only id and title.
QString demoTasks(const std::vector<ZezuzozTask>& tasks);
QString threads(const std::vector<Wire::DocThread>& threads);
// The decisions proposed in the doc, in order.
QString decisions(const std::vector<Wire::Decision>& decisions, const std::string& docId);

// The demo doc's starting text.
QString welcomeMarkdown();

} // namespace DocPayloads
