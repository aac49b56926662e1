#pragma once

// One follow-up task made from review findings a person picked: the goal it goes to (the id of the
// goal most of the findings' tasks belong to), a title, and a Markdown body listing the findings and a "Done
// when" checklist with one item per finding. Pure functions of their inputs.

#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <TarvoKit/Wire/Statistics.h>

#include <optional>
#include <string>
#include <vector>

namespace FindingsTask {

using Row = Wire::StatsFindingRow;

// Each word's first letter upper case, the rest lower case.
std::string capitalised(std::string_view text);
// Blockers first, then majors, minors and any other severity, keeping the given order among equals.
std::vector<Row> ordered(std::vector<Row> rows);
// The first line of the finding, cut at a word to `limit` user-perceived characters with "…"; the
// severity and kind when the finding kept no text.
std::string shortText(const Row& row, int limit);
std::string source(const Row& row);
// The deepest folder all the rows' areas share; labels in parentheses take no part.
std::optional<std::string> commonArea(const std::vector<Row>& rows);
std::string title(const std::vector<Row>& rows);
std::optional<std::string> goal(const std::vector<Row>& rows, const std::vector<ZezuzozTask>& tasks);
std::string body(const std::vector<Row>& rows);

} // namespace FindingsTask
